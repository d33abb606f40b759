/*
 * Takes annotations of 28 subtypes through a save and a reload and compares two renderings of the
 * result. A table gives each subtype one function that fills a new annotation and one that checks
 * it after the reload; the test walks the table in the same order both times, so an index in the
 * table is also the annotation's index on the page. In between, qpdf checks the saved file and
 * poppler's pdftoppm draws it, so both command-line tools must be available. GDI+ then draws the
 * reloaded page, and the two pictures are compared around the subtypes in kDrawnHere.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/FormatInfo.h"
#include "dom/annotations/DefaultAppearance.h"
#include "dom/annotations/Subtypes.h"
#include "objects/Objects.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"

// One page that carries an annotation of every subtype, each with the entries of its own, written and read again.
namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Annotations;
using enum AnnotationType;

// `set` runs once the annotation has its rectangle and is on the page, so it may read both the
// rectangle and the document. `check` gets the annotation of the reloaded document, a different
// object, so nothing may be carried over from `set` by pointer.
struct SubtypeEntries {
    AnnotationType type;
    std::function<void(CPDFAnnotation&)> set;
    std::function<void(CPDFAnnotation&)> check;
};

// Turns a function on a concrete annotation class into one on the base class, so that functions
// for different classes fit in one table. T has to be written out at the call, because it can't be
// deduced from a lambda.
template <class T>
std::function<void(CPDFAnnotation&)> As(std::function<void(T&)> use) {
    // Captures `use` by value, since the returned function lives on in the table after this call
    // has ended.
    return [use](CPDFAnnotation& annotation) {
        T* typed = AsSubtype<T>(&annotation);
        // A failed ASSERT returns from this lambda only: `use` is not called with null, and the
        // test goes on with the next subtype.
        ASSERT_NE(typed, nullptr) << annotation.GetTypeCode();
        use(*typed);
    };
}

std::vector<SubtypeEntries> EntriesOfEverySubtype() {
    const auto nothing = [](CPDFAnnotation&) {};
    std::vector<SubtypeEntries> entries = {
        {Line, As<CPDFLineAnnotation>([](CPDFLineAnnotation& line) {
             // These are page coordinates, not offsets. They lie inside the first cell of the grid
             // that the test lays out, from (20, 160) to (40, 190), so this entry has to stay
             // first in the table.
             line.SetLinePoints({22, 162, 38, 188});
             line.SetLineEndingEnd(LineEnding::ClosedArrow);
             line.SetInteriorColor({0, 0, 1}, false);
         }),
         As<CPDFLineAnnotation>([](CPDFLineAnnotation& line) {
             EXPECT_EQ(line.GetEndPoint(), (Point{38, 188}));
             // The start was not set, so this also shows that setting the end leaves it alone.
             EXPECT_EQ(line.GetLineEndingStart(), LineEnding::None);
             EXPECT_EQ(line.GetLineEndingEnd(), LineEnding::ClosedArrow);
             uint32_t interior = 0;
             EXPECT_TRUE(line.GetInteriorColorRGB(interior));
             // The packed value holds red in its lowest byte and blue in its third, so pure blue
             // reads as 0xFF0000.
             EXPECT_EQ(interior, 0xFF0000u);
         })},
        {FreeText, As<CPDFFreeTextAnnotation>([](CPDFFreeTextAnnotation& text) {
             text.SetKey("DA", text.GetDocument().New<CPDFString>(std::string_view("/Helv 10 Tf 0 g")));
             text.SetColor({1, 0, 0}, false);
             text.SetQuadding(2);
             text.SetCalloutKnee({20, 20});
             text.SetContents(L"free text");
         }),
         As<CPDFFreeTextAnnotation>([](CPDFFreeTextAnnotation& text) {
             EXPECT_EQ(text.GetColorRGB(), 0x0000FFu);
             // The size was not set by a call of its own; it has to be read out of the /DA string,
             // from "10 Tf".
             EXPECT_EQ(text.GetFontSize(), 10);
             EXPECT_EQ(text.GetQuadding(), Quadding::Right);
             EXPECT_TRUE(text.HasCalloutKnee());
             EXPECT_EQ(text.GetCalloutKnee(), (Point{20, 20}));
             // The style follows the colour set by SetColor, not the "0 g" in /DA. It is written
             // red first, unlike the packed value above, where the same red is 0x0000FF.
             EXPECT_EQ(text.GetDefaultStyle(), L"color:#FF0000");
         })},
        {Link, As<CPDFLinkAnnotation>([](CPDFLinkAnnotation& link) { link.SetHighlightMode(2); }),
         As<CPDFLinkAnnotation>(
             [](CPDFLinkAnnotation& link) { EXPECT_EQ(link.GetHighlightMode(), LinkHighlight::Outline); })},
        {ThreeD, As<CPDF3DAnnotation>([](CPDF3DAnnotation& model) {
             // Called for its effect: the result is dropped here, and the check looks for the
             // stream after the reload.
             model.GetArtworkStream(true);
             model.GetView(true).SetRenderMode(7);
             // An AnnotRect lists left, top, right and bottom, so this box is centred on the
             // origin, with its top at 5 and its bottom at -5.
             model.SetViewBox({-5, 5, 5, -5});
         }),
         As<CPDF3DAnnotation>([](CPDF3DAnnotation& model) {
             EXPECT_EQ(model.GetArtworkStream(false)->GetDictionary().GetNameOr("Subtype"), "U3D");
             EXPECT_EQ(model.GetView(false).GetRenderMode(), 7);
             EXPECT_EQ(model.GetViewBox(), (AnnotRect{-5, 5, 5, -5}));
         })},
        {Watermark, As<CPDFWatermarkAnnotation>([](CPDFWatermarkAnnotation& mark) {
             mark.SetFixedPrint({false, Matrix{}, 0.5, 0.25});
         }),
         As<CPDFWatermarkAnnotation>(
             [](CPDFWatermarkAnnotation& mark) { EXPECT_EQ(mark.GetFixedPrint().vertical, 0.25); })},
        {Screen, As<CPDFScreenAnnotation>([](CPDFScreenAnnotation& screen) {
             FileSpec file;
             file.fileName = L"clip.mp4";
             screen.SetMedia(file);
             screen.SetScreenTitle(L"Clip");
         }),
         As<CPDFScreenAnnotation>([](CPDFScreenAnnotation& screen) {
             EXPECT_EQ(screen.GetMediaFileSpec().fileName, L"clip.mp4");
             EXPECT_EQ(screen.GetScreenTitle(), L"Clip");
         })},
        {RichMedia, As<CPDFRichMediaAnnotation>([](CPDFRichMediaAnnotation& media) {
             // An entry with no meaning of its own, which shows that the assets dictionary is
             // saved with whatever it holds.
             media.GetAssets().SetName("Marker", "Kept");
         }),
         As<CPDFRichMediaAnnotation>(
             [](CPDFRichMediaAnnotation& media) { EXPECT_EQ(media.GetAssets().GetNameOr("Marker"), "Kept"); })},
        {Ink, As<CPDFInkAnnotation>([](CPDFInkAnnotation& ink) {
             // The strokes are the two diagonals of the rectangle, drawn 2 units inside it. They
             // are derived from the rectangle, so the entry can move to another cell.
             const AnnotRect r = ink.GetAnnotRect();
             ink.SetStrokes({{{r.left + 2, r.bottom + 2}, {r.right - 2, r.top - 2}},
                             {{r.left + 2, r.top - 2}, {r.right - 2, r.bottom + 2}}});
         }),
         As<CPDFInkAnnotation>([](CPDFInkAnnotation& ink) {
             EXPECT_EQ(ink.GetStrokeCount(), 2u);
             EXPECT_EQ(ink.GetStrokePointCount(1), 2u);
         })},
        {Polygon, As<CPDFPolygonPolyLineAnnotation>([](CPDFPolygonPolyLineAnnotation& polygon) {
             const AnnotRect r = polygon.GetAnnotRect();
             polygon.AppendVertices(
                 {{r.left + 2, r.bottom + 2}, {r.right - 2, r.bottom + 2}, {r.left + 10, r.top - 2}});
             polygon.SetBorderEffectStyle(1);
             polygon.SetBorderEffectIntensity(2);
         }),
         As<CPDFPolygonPolyLineAnnotation>([](CPDFPolygonPolyLineAnnotation& polygon) {
             EXPECT_EQ(polygon.GetVertexCount(), 3u);
             EXPECT_EQ(polygon.GetBorderEffectStyle(), 1);
             EXPECT_EQ(polygon.GetBorderEffectIntensity(), 2);
         })},
        {Caret, As<CPDFCaretAnnotation>([](CPDFCaretAnnotation& caret) {
             caret.SetSymbol(1);
             // Four different values, so that two sides swapped on the way out or back would show.
             caret.SetRectDifferences({1, 2, 3, 4});
         }),
         As<CPDFCaretAnnotation>([](CPDFCaretAnnotation& caret) {
             EXPECT_EQ(caret.GetSymbol(), 1);
             EXPECT_EQ(caret.GetRectDifferences(), (RectDifferences{1, 2, 3, 4}));
         })},
        {Square, As<CPDFGeometryAnnotation>([](CPDFGeometryAnnotation& square) {
             square.SetRectDifferences({2, 2, 2, 2});
         }),
         As<CPDFGeometryAnnotation>([](CPDFGeometryAnnotation& square) {
             EXPECT_EQ(square.GetRectDifferences(), (RectDifferences{2, 2, 2, 2}));
         })},
        {Text, As<CPDFTextAnnotation>([](CPDFTextAnnotation& note) { note.SetState(512); }),
         As<CPDFTextAnnotation>([](CPDFTextAnnotation& note) { EXPECT_EQ(note.GetState(), 512u); })},
        {Movie, As<CPDFMovieAnnotation>([](CPDFMovieAnnotation& movie) {
             FileSpec file;
             file.fileName = L"movie.avi";
             movie.SetFileSpec(file);
         }),
         As<CPDFMovieAnnotation>([](CPDFMovieAnnotation& movie) {
             FileSpec file;
             movie.GetFileSpec(file);
             EXPECT_EQ(file.fileName, L"movie.avi");
         })},
        {FileAttachment, As<CPDFFileAttachmentAnnotation>([](CPDFFileAttachmentAnnotation& attachment) {
             FileSpec file;
             file.fileName = L"notes.txt";
             attachment.SetFileSpec(file);
         }),
         As<CPDFFileAttachmentAnnotation>([](CPDFFileAttachmentAnnotation& attachment) {
             FileSpec file;
             attachment.GetFileSpec(file);
             EXPECT_EQ(file.fileName, L"notes.txt");
         })},
        {Sound, As<CPDFSoundAnnotation>([](CPDFSoundAnnotation& sound) {
             sound.GetSound().GetDictionary().SetNumber("R", 8000);
         }),
         As<CPDFSoundAnnotation>(
             [](CPDFSoundAnnotation& sound) { EXPECT_EQ(sound.GetSound().GetDictionary().GetNumberOr("R"), 8000); })},
        {Widget,
         [](CPDFAnnotation& widget) {
             // Not wrapped in As, since it needs nothing beyond the base class. The annotation is
             // also its own form field, so it gets a field type and a name and is listed in the
             // form's /Fields.
             widget.SetName("FT", "Tx");
             widget.SetText("T", L"field");
             CPDFDictionary* form = widget.GetDocument().GetCatalog(true)->GetOrCreateDictionary("AcroForm");
             form->GetOrCreateArray("Fields")->AddReference(&widget);
         },
         [](CPDFAnnotation& widget) { EXPECT_EQ(widget.GetText("T"), L"field"); }},
    };
    for (const AnnotationType type : {PolyLine}) {
        entries.push_back({type, As<CPDFPolygonPolyLineAnnotation>([](CPDFPolygonPolyLineAnnotation& line) {
                               // Two vertices are enough for an open line, which runs here from
                               // the lower left to the upper right corner.
                               const AnnotRect r = line.GetAnnotRect();
                               line.AppendVertices({{r.left + 2, r.bottom + 2}, {r.right - 2, r.top - 2}});
                           }),
                           As<CPDFPolygonPolyLineAnnotation>(
                               [](CPDFPolygonPolyLineAnnotation& line) { EXPECT_EQ(line.GetVertexCount(), 2u); })});
    }
    for (const AnnotationType type : {Highlight, Underline, Squiggly, StrikeOut}) {
        entries.push_back(
            {type,
             [](CPDFAnnotation& markup) {
                 const AnnotRect r = markup.GetAnnotRect();
                 const double bottom = r.bottom + 5;
                 const double top = r.bottom + 20;
                 // The corners run from the lower left round to the upper left. Point 2 is
                 // therefore an upper corner and point 0 a lower one, and the check gets 20 - 5 =
                 // 15 only if that order survives the save.
                 markup.InsertQuad(0, {{{r.left, bottom}, {r.right, bottom}, {r.right, top}, {r.left, top}}});
             },
             [](CPDFAnnotation& markup) {
                 ASSERT_EQ(markup.GetQuadCount(), 1u);
                 const MV_PDF_LIB::PDF_Quad quad = markup.GetQuad(0);
                 EXPECT_EQ(quad.points[2].y - quad.points[0].y, 15);
             }});
    }
    // The others carry only what every annotation has.
    for (uint32_t bit = 1; bit < 0x10000000; bit <<= 1) {
        // Each type is one bit, and the loop covers 28 of them. The 21 already in the table are
        // skipped and the other seven are added with functions that do nothing, behind the entries
        // above, whose indexes stay as they were.
        const auto type = static_cast<AnnotationType>(bit);
        if (!std::ranges::any_of(entries, [type](const SubtypeEntries& e) { return e.type == type; }))
            entries.push_back({type, nothing, nothing});
    }
    return entries;
}

/// The pixels of a binary PPM file that poppler wrote, as 0x00RRGGBB, row by row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    // Does no range check, so callers must keep x and y inside the picture. In a picture 200 wide,
    // (3, 2) is pixel 403.
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads the header as text and the pixels by index, because formatted extraction would skip pixel
// bytes that happen to be white space. A file cut short gives fewer pixels than its width and
// height promise, so the caller has to check the count.
Picture ReadPpm(const std::string& file) {
    Picture picture;
    std::istringstream header(file);
    std::string magic;
    int maximum = 0;
    header >> magic >> picture.width >> picture.height >> maximum;
    // A single white-space byte separates the maximum value from the first pixel.
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    for (size_t i = start; i + 2 < file.size() + 0 && picture.pixels.size() < size_t(picture.width) * picture.height;
         i += 3) {
        // Goes through uint8_t because char may be signed: a byte of 0xFF would otherwise widen to
        // 0xFFFFFFFF and spill into the other channels.
        const auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(file[at])); };
        picture.pixels.push_back(byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2));
    }
    return picture;
}

Picture DrawOurs(CPDFPage& page) {
    // Declared first so that it is destroyed last, after the bitmap and the other GDI+ objects
    // that depend on it.
    const Win::GdiPlusSession session;
    Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
    {
        // The inner scope ends the drawing object before the pixels are read from the bitmap.
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        // PDF counts y upwards from the bottom and the bitmap counts down from the top. This maps
        // y to 200 - y, so a point at y 190 lands in row 10.
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 200);
        graphics.SetTransform(&flip);
        DrawPage(page, &graphics, 0xFFFFFFFF, 0, 0, 1, nullptr);
    }
    Picture picture{200, 200, {}};
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            Gdiplus::Color color;
            bitmap.GetPixel(x, y, &color);
            // Drops the alpha byte, which leaves the same 0x00RRGGBB form that ReadPpm gives.
            picture.pixels.push_back(color.GetValue() & 0xFFFFFF);
        }
    }
    return picture;
}

// One channel below 200 is enough, so pure yellow counts through its blue of 0, while the faint
// edge pixels of smoothed lines count as paper.
bool IsInk(uint32_t pixel) {
    return (pixel >> 16 & 0xFF) < 200 || (pixel >> 8 & 0xFF) < 200 || (pixel & 0xFF) < 200;
}

// Looks at the pixel and its eight neighbours. Those outside the picture are skipped, since At
// would read past the row or the pixels.
bool HasInkNear(const Picture& picture, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px >= 0 && py >= 0 && px < picture.width && py < picture.height && IsInk(picture.At(px, py)))
                return true;
        }
    }
    return false;
}

/// The share of the ink pixels that `first` draws in the rectangle next to which `second` draws ink too, a pixel
/// either way allowed for the rounding of thin lines; 1 when `first` draws nothing there.
double InkFoundInOther(const Picture& first, const Picture& second, const AnnotRect& rect) {
    size_t ink = 0;
    size_t found = 0;
    // Turns page heights into rows and clamps them to the picture. For top 192 and bottom 158 the
    // rows are 8 to 41, the lower end being excluded.
    for (int y = std::max(0, 200 - static_cast<int>(rect.top)); y < std::min(200, 200 - static_cast<int>(rect.bottom));
         ++y) {
        for (int x = std::max(0, static_cast<int>(rect.left)); x < std::min(200, static_cast<int>(rect.right)); ++x) {
            if (!IsInk(first.At(x, y))) continue;
            ++ink;
            found += HasInkNear(second, x, y);
        }
    }
    // Returning 1 avoids a division by zero. A drawing missing on one side still shows when the
    // two pictures change places: the blank one gives 1, but the other finds none of its ink there
    // and gives 0.
    return ink ? static_cast<double>(found) / static_cast<double>(ink) : 1;
}

/// The subtypes whose appearance the library draws itself.
constexpr AnnotationType kDrawnHere[] = {Line,      Square,    Circle,   Polygon,   PolyLine, Ink,
                                         Highlight, Underline, Squiggly, StrikeOut, Caret};

class EverySubtype : public testing::TestWithParam<bool> {};

TEST_P(EverySubtype, KeepsItsEntriesThroughASaveThatQpdfAccepts) {
    const std::vector<SubtypeEntries> entries = EntriesOfEverySubtype();
    // 16 entries are listed, PolyLine makes 17, the four text markups 21 and the fill-up loop 28.
    ASSERT_EQ(entries.size(), 28u);
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/CropBox [20 30 200 200]"));
    CPDFPage& page = *document->GetPageAt(0);
    // Seven to a row, in the page's crop box.
    for (size_t i = 0; i < entries.size(); ++i) {
        const SubtypeEntries& subtype = entries[i];
        // Cells are 25 wide and 40 high and hold rectangles of 20 by 30. Entry 8, for example, is
        // in column 1 of row 1, with its left side at 45 and its top at 150.
        const double left = 20 + static_cast<double>(i % 7) * 25;
        const double top = 190 - static_cast<double>(i / 7) * 40;
        CPDFAnnotation* annotation = CreateAnnotation(*document, subtype.type);
        // The order matters from here on: `set` reads the rectangle, and the appearance can show
        // the entries only if it is updated after them.
        annotation->SetAnnotRect({left, top, left + 20, top - 30});
        page.AddAnnotation(annotation, nullptr);
        subtype.set(*annotation);
        annotation->UpdateAppearance();
    }
    const auto popupAt =
        static_cast<size_t>(std::ranges::find(entries, Popup, &SubtypeEntries::type) - entries.begin());
    auto& popup = *AsSubtype<CPDFPopupAnnotation>(page.GetAnnotation(popupAt));
    // Annotation 0 is the line, a markup annotation, which is what can own a popup. The table
    // index finds the popup on the page because the annotations were added in table order.
    AsMarkup(page.GetAnnotation(0))->SetPopup(&popup);
    popup.SetOpen(true);

    document->GetFormat().SetCompress(GetParam());
    DOM::Tools::CMemoryStream output;
    document->SaveDocument(output, nullptr, FileKind::Pdf);
    const std::string saved = TextOf(output);
    ScratchFolder folder;
    folder.Write("out.pdf", saved);
    const CommandResult check = folder.Run("qpdf --check out.pdf");
    // qpdf also returns a non-zero code for mere warnings, so the file has to pass without one.
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // This picture is not looked at. The run shows that poppler reads the page without a word on
    // its error output.
    const CommandResult drawn = folder.Run("pdftoppm -r 36 -png out.pdf page");
    EXPECT_EQ(drawn.exitCode, 0);
    EXPECT_EQ(drawn.err, "");

    auto reread = OpenDocument(saved);
    CPDFPage& again = *reread->GetPageAt(0);
    // Ends the test on a mismatch, because the loops below use table indexes on the reloaded page.
    ASSERT_EQ(again.GetAnnotationCount(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        CPDFAnnotation* annotation = again.GetAnnotation(i);
        ASSERT_NE(annotation, nullptr) << i;
        EXPECT_EQ(annotation->GetAnnotationType(), entries[i].type);
        entries[i].check(*annotation);
    }
    // What the library drew for itself, poppler draws alike.
    ASSERT_EQ(folder.Run("pdftoppm -r 72 -singlefile out.pdf page").exitCode, 0);
    // With -singlefile the name carries no page number. At 72 dots per inch one unit of the page
    // is one pixel, the same scale that DrawOurs uses.
    const Picture theirs = ReadPpm(folder.Read("page.ppm"));
    // At and InkFoundInOther rely on a full picture of 200 by 200.
    ASSERT_EQ(theirs.pixels.size(), 200u * 200u);
    const Picture ours = DrawOurs(again);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!std::ranges::count(kDrawnHere, entries[i].type)) continue;
        AnnotRect rect = again.GetAnnotation(i)->GetAnnotRect();
        // Takes in ink just outside the rectangle. Neighbours in a row are 5 units apart, so two
        // rectangles widened by 2 each still don't meet.
        rect = {rect.left - 2, rect.top + 2, rect.right + 2, rect.bottom - 2};
        const std::string_view name = SubtypeNameFromTypeCode(ToMask(entries[i].type));
        // Both directions are needed: this one finds ink that poppler lacks, the next one ink that
        // we lack. A tenth of the pixels may differ.
        EXPECT_GT(InkFoundInOther(ours, theirs, rect), 0.9) << name << " as we draw it";
        EXPECT_GT(InkFoundInOther(theirs, ours, rect), 0.9) << name << " as poppler draws it";
    }

    auto* popupAgain = AsSubtype<CPDFPopupAnnotation>(again.GetAnnotation(popupAt));
    ASSERT_NE(popupAgain, nullptr);
    EXPECT_TRUE(popupAgain->GetOpen());
    // The test linked the two from the line's side, so this shows that the popup finds its way
    // back to the same object after the reload.
    EXPECT_EQ(popupAgain->GetParentAnnotation(), again.GetAnnotation(0));
}

// Runs the whole test twice, with the compression setting off and on, and names the runs for the
// test output.
INSTANTIATE_TEST_SUITE_P(Layouts, EverySubtype, testing::Bool(),
                         [](const auto& info) { return info.param ? "Compressed" : "Classic"; });

}  // namespace
}  // namespace Testing
