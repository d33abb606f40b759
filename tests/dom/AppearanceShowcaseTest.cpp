/*
 * Fills a page with annotations, then passes if two independent renderers put ink in nearly the
 * same places. A fill function populates a Sheet, whose document is saved to a scratch folder; the
 * command line tools work on that file, and our renderer draws a document reopened from the same
 * bytes, so both see what was written and not the objects in memory. Each picture is reduced to a
 * grid of inked or blank blocks, and the two grids are compared. The pixel buffers share one fixed
 * size, which the page's MediaBox has to match.
 */
#include <gtest/gtest.h>
#include <mvpdf/Drawing.h>

#include <cstdio>
#include <memory>
#include <string>

#include "dom/annotations/FreeText.h"
#include "dom/annotations/Subtypes.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"

// Whole pages of generated appearances, saved, checked by qpdf and drawn by poppler and by our renderer.
namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Annotations;

// The page size in points, which is also the picture size in pixels at 72 dots per inch. The
// MediaBox text in Sheet repeats these numbers and has to change with them. Both divide by the
// block size of 8.
constexpr int kWidth = 600;
constexpr int kHeight = 800;

// A one-page document with an interactive form whose default resources name object 5 as Helv, the
// font that the default appearance strings of the free texts ask for. It holds the document for as
// long as the references from Add are in use.
struct Sheet {
    explicit Sheet(std::string_view content)
        : document(OpenDocument(
              PdfBuilder::OnePage(content, "", "/MediaBox [0 0 600 800]",
                                  "/AcroForm << /Fields [] /DR << /Font << /Helv 5 0 R >> >> >>")
                  .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"))) {}

    // The cast is unchecked, so Class has to be the one that CreateAnnotation makes for the type.
    // The colour is a default that callers may replace before the appearance is built.
    template <class Class = CPDFAnnotation>
    Class& Add(AnnotationType type, const Rect& rect) {
        auto& annotation = static_cast<Class&>(*CreateAnnotation(*document, type));
        annotation.SetRect("Rect", rect);
        annotation.SetColor({0.1, 0.25, 0.6}, false);
        document->GetPageAt(0)->AddAnnotation(&annotation, nullptr);
        return annotation;
    }

    std::unique_ptr<CPDFDocument> document;
};

/// The ten line endings at both ends of a line, callouts, cloudy borders, markup and ink.
void FillGeometrySheet(Sheet& sheet) {
    for (int code = 0; code <= 9; ++code) {
        // Rows go down from 760 to 472 in steps of 32, and the right end sits 8 lower than the
        // left, so the endings are also tested on a slope.
        const double y = 760 - code * 32;
        // The unit rectangle is only a placeholder, here and for the other shapes whose place
        // comes from their own points.
        auto& line = sheet.Add<CPDFLineAnnotation>(AnnotationType::Line, {0, 0, 1, 1});
        line.SetNumbers("L", {60, y, 260, y - 8});
        line.SetLineEndingStart(static_cast<LineEnding>(code));
        line.SetLineEndingEnd(static_cast<LineEnding>(code));
        line.SetBorderWidth(1.5);
        line.SetInteriorColor({0.95, 0.75, 0.2}, false);
        // The appearance is built last, once the points, endings, width and colours it draws from
        // are set.
        line.UpdateAppearance();
    }
    auto& leader = sheet.Add<CPDFLineAnnotation>(AnnotationType::Line, {0, 0, 1, 1});
    leader.SetNumbers("L", {60, 420, 260, 420});
    leader.SetNumber("LL", 20);
    leader.SetNumber("LLE", 6);
    leader.SetLineEndingStart(LineEnding::ClosedArrow);
    leader.SetLineEndingEnd(LineEnding::ClosedArrow);
    leader.UpdateAppearance();

    auto& cloudySquare = sheet.Add<CPDFGeometryAnnotation>(AnnotationType::Square, {320, 660, 450, 760});
    cloudySquare.SetBorderEffectStyle(1);
    cloudySquare.SetBorderEffectIntensity(1);
    // Insets of 8 shrink the box to 328 to 442 across and 668 to 752 up, which leaves the cloud's
    // bulges room inside the rectangle.
    cloudySquare.SetRectDifferences({8, 8, 8, 8});
    cloudySquare.SetInteriorColor({0.85, 0.9, 1}, false);
    cloudySquare.UpdateAppearance();
    auto& cloudyCircle = sheet.Add<CPDFGeometryAnnotation>(AnnotationType::Circle, {470, 660, 580, 760});
    cloudyCircle.SetBorderEffectStyle(1);
    cloudyCircle.SetBorderEffectIntensity(2);
    cloudyCircle.SetRectDifferences({10, 10, 10, 10});
    cloudyCircle.UpdateAppearance();
    auto& cloudyPolygon = sheet.Add<CPDFPolygonPolyLineAnnotation>(AnnotationType::Polygon, {0, 0, 1, 1});
    cloudyPolygon.AppendVertices({{330, 520}, {420, 630}, {500, 560}, {570, 620}, {560, 510}});
    cloudyPolygon.SetBorderEffectStyle(1);
    cloudyPolygon.SetBorderEffectIntensity(1);
    cloudyPolygon.UpdateAppearance();
    auto& polyline = sheet.Add<CPDFPolygonPolyLineAnnotation>(AnnotationType::PolyLine, {0, 0, 1, 1});
    polyline.AppendVertices({{330, 400}, {380, 470}, {430, 420}, {480, 480}});
    polyline.SetLineEndingStart(LineEnding::Circle);
    polyline.SetLineEndingEnd(LineEnding::OpenArrow);
    polyline.UpdateAppearance();
    auto& ink = sheet.Add<CPDFInkAnnotation>(AnnotationType::Ink, {0, 0, 1, 1});
    ink.SetStrokes({{{500, 400}, {520, 440}, {540, 410}, {560, 460}}, {{500, 380}, {570, 380}}});
    ink.SetBorderWidth(3);
    ink.UpdateAppearance();

    // The quad reaches 5 points past the sides and 4 past the top and bottom of the black bar in
    // the page content. Half-opaque yellow on white leaves blue near 128, so the highlight counts
    // as ink of its own.
    CPDFAnnotation& highlight = sheet.Add(AnnotationType::Highlight, {0, 0, 1, 1});
    highlight.SetColor({1, 0.9, 0}, false);
    highlight.SetOpacity(0.5);
    highlight.InsertQuad(0, {{{325, 314}, {485, 314}, {485, 336}, {325, 336}}});
    highlight.UpdateAppearance();
    // The first element spells out std::pair because the list's type is deduced from it; with bare
    // braces throughout there would be nothing to deduce from.
    for (const auto& [type, y] : {std::pair{AnnotationType::Underline, 290.0},
                                  {AnnotationType::StrikeOut, 265.0},
                                  {AnnotationType::Squiggly, 240.0}}) {
        CPDFAnnotation& mark = sheet.Add(type, {0, 0, 1, 1});
        mark.SetColor({0.8, 0.1, 0.1}, false);
        mark.InsertQuad(0, {{{330, y}, {480, y}, {480, y + 16}, {330, y + 16}}});
        mark.UpdateAppearance();
    }
    auto& caret = sheet.Add<CPDFCaretAnnotation>(AnnotationType::Caret, {500, 240, 520, 262});
    caret.UpdateAppearance();

    // The rectangle takes in the callout; the insets leave the box.
    auto& note = sheet.Add<CPDFFreeTextAnnotation>(AnnotationType::FreeText, {60, 60, 310, 210});
    // The third inset moves the right edge of the text box from 310 to 260, the x where the
    // callout ends.
    note.SetRectDifferences({0, 70, 50, 0});
    // Helv has to match the key in the form's default resources.
    note.SetString("DA", "/Helv 11 Tf 0.1 0.1 0.3 rg");
    note.SetInteriorColor({1, 1, 0.85}, false);
    note.SetContents(L"A free text with a callout, broken into lines where its words reach the box.");
    note.SetCalloutStart({300, 200});
    note.SetCalloutKnee({280, 160});
    note.SetCalloutEnd({260, 120});
    note.SetLineEndingStart(LineEnding::OpenArrow);
    note.UpdateAppearance();
    auto& cloudyNote = sheet.Add<CPDFFreeTextAnnotation>(AnnotationType::FreeText, {330, 60, 560, 160});
    cloudyNote.SetString("DA", "/Helv 11 Tf 0.5 0 0 rg");
    cloudyNote.SetBorderEffectStyle(1);
    cloudyNote.SetBorderEffectIntensity(1);
    cloudyNote.SetRectDifferences({8, 8, 8, 8});
    cloudyNote.SetQuadding(1);
    cloudyNote.SetContents(L"Centred in a cloudy box");
    cloudyNote.UpdateAppearance();
}

/// The icons of notes, stamps, attachments and sounds, as annotations would show them.
void FillIconSheet(Sheet& sheet) {
    const char* notes[] = {"Comment",   "Key",        "Note",    "Help",        "NewParagraph",
                           "Paragraph", "Insert",     "Check",   "Circle",      "Cross",
                           "Star",      "RightArrow", "UpArrow", "UpLeftArrow", "RightPointer"};
    // Fifteen icons, 20 wide and 34 apart, run from 40 to 536 and so stay on the page.
    double x = 40;
    for (const char* name : notes) {
        CPDFAnnotation& note = sheet.Add(AnnotationType::Text, {x, 740, x + 20, 760});
        note.SetColor({1, 0.85, 0.3}, false);
        note.SetIconName(name);
        x += 34;
    }
    const char* stamps[] = {"APPROVED",
                            "AS IS",
                            "COMPLETED",
                            "CONFIDENTIAL",
                            "DEPARTMENTAL",
                            "DRAFT",
                            "EXPERIMENTAL",
                            "EXPIRED",
                            "FINAL",
                            "FOR COMMENT",
                            "FOR PUBLIC RELEASE",
                            "INFORMATION ONLY",
                            "NOT APPROVED",
                            "NOT FOR PUBLIC RELEASE",
                            "PRELIMINARY RESULTS",
                            "SOLD",
                            "TOP SECRET",
                            "VOID"};
    for (size_t i = 0; i < std::size(stamps); ++i) {
        const double left = i % 2 ? 300 : 20;
        // Integer division pairs the stamps into rows: 16 and 17 both give row 8, with top 700 -
        // 416 = 284 and bottom 244, clear of the icons below that end at 170.
        const double top = 700 - static_cast<double>(i / 2) * 52;
        CPDFAnnotation& stamp = sheet.Add(AnnotationType::Stamp, {left, top - 40, left + 240, top});
        stamp.SetIconName(stamps[i]);
        // Comes after the name, since the rectangle is fitted to the appearance that the name
        // selects.
        stamp.FitRectToAppearance();
    }
    x = 40;
    for (const char* name : {"Graph", "PushPin", "Paperclip", "Tag"}) {
        auto& attachment =
            sheet.Add<CPDFFileAttachmentAnnotation>(AnnotationType::FileAttachment, {x, 150, x + 20, 170});
        FileSpec spec;
        spec.fileName = L"notes.txt";
        attachment.SetFileSpec(spec);
        attachment.SetIconName(name);
        x += 40;
    }
    // x carries on from the attachments, so the sounds stand at 200, 240 and 280 in the same row.
    for (const char* name : {"Speaker", "Mic", "Ear"}) {
        auto& sound = sheet.Add<CPDFSoundAnnotation>(AnnotationType::Sound, {x, 150, x + 20, 170});
        CPDFDictionary& stream = sound.GetSound().GetDictionary();
        stream.SetNumber("R", 8000);
        sound.SetIconName(name);
        x += 40;
    }
}

/// Pixels at 72 dots per inch, top row first, three bytes each.
std::string DrawOurs(CPDFPage& page) {
    // Declared first so that it is destroyed last: GDI+ objects must be gone before the library
    // shuts down.
    const Win::GdiPlusSession session;
    Gdiplus::Bitmap bitmap(kWidth, kHeight, PixelFormat24bppRGB);
    {
        // The inner scope ends the graphics object before the pixels are read, so no drawing is
        // still pending on the bitmap.
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        // PDF's y grows upwards and the bitmap's downwards. The matrix sends y to 800 - y, so a
        // point at 760 lands on row 40.
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, kHeight);
        graphics.SetTransform(&flip);
        DrawPage(page, &graphics, MV_PDF_LIB::kAllAnnotations, 0, 0, 1, nullptr);
    }
    std::string pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Gdiplus::Color color;
            bitmap.GetPixel(x, y, &color);
            // Red, green, blue is the order of a PPM file, so the result can be compared with
            // poppler's bytes and written out behind a header.
            pixels += static_cast<char>(color.GetR());
            pixels += static_cast<char>(color.GetG());
            pixels += static_cast<char>(color.GetB());
        }
    }
    return pixels;
}

/// Whether the pixels of a block of the page are all paper, block by block.
std::vector<bool> InkedBlocks(std::string_view pixels) {
    constexpr int kBlock = 8;
    std::vector<bool> blocks((kWidth / kBlock) * (kHeight / kBlock));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Pixel (17, 9) starts at byte (9 * 600 + 17) * 3 = 16251 and belongs to block 1 * 75
            // + 2 = 77.
            const size_t at = (static_cast<size_t>(y) * kWidth + x) * 3;
            // One dark channel is enough, so strong yellow counts as ink, while pale fills such as
            // 0.85, 0.9, 1 pass for paper. Without the casts a signed char would turn white's 255
            // into -1 and make it ink.
            const bool inked = static_cast<uint8_t>(pixels[at]) < 200 || static_cast<uint8_t>(pixels[at + 1]) < 200 ||
                               static_cast<uint8_t>(pixels[at + 2]) < 200;
            if (inked) blocks[(y / kBlock) * (kWidth / kBlock) + x / kBlock] = true;
        }
    }
    return blocks;
}

// Returns void because the ASSERT macros leave the function with a plain return. They end only
// this helper, not the calling test.
void ExpectSameInPopplerAndOurs(void (*fill)(Sheet&), const char* name, std::string_view content = "") {
    Sheet sheet(content);
    fill(sheet);
    const ScratchFolder folder;
    const std::string file = std::string(name) + ".pdf";
    ASSERT_TRUE(sheet.document->SaveToFile(folder.Path(file).c_str(), nullptr));
    // qpdf exits with a nonzero code for warnings as well as for errors, so either one fails the
    // test.
    const CommandResult check = folder.Run("qpdf --check " + file);
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // At 72 dots per inch a point is a pixel, and -singlefile keeps the page number out of the
    // name, giving poppler.ppm. Anything poppler prints to its error stream fails the test, even
    // if a picture comes out.
    const CommandResult drawn = folder.Run("pdftoppm -r 72 -singlefile -aa no -aaVector no " + file + " poppler");
    EXPECT_EQ(drawn.err, "");
    const std::string picture = folder.Read("poppler.ppm");
    unsigned width = 0, height = 0, maximum = 0;
    int header = 0;
    // %n stores how many characters were read and isn't counted in the result, hence 3. For a
    // header of "P6", "600 800" and "255" on three lines it gives 14.
    ASSERT_EQ(std::sscanf(picture.c_str(), "P6 %u %u %u%n", &width, &height, &maximum, &header), 3);
    // The sizes are asserted before the pixels are used, since InkedBlocks indexes by the
    // constants.
    ASSERT_EQ(width, static_cast<unsigned>(kWidth));
    ASSERT_EQ(height, static_cast<unsigned>(kHeight));
    // Skips exactly one separator after the maximum. Skipping all whitespace could swallow pixel
    // bytes that happen to look like it.
    const std::string theirs = picture.substr(static_cast<size_t>(header) + 1);

    const auto saved = OpenDocument(folder.Read(file));
    const std::string ours = DrawOurs(*saved->GetPageAt(0));
    // Beside poppler's picture, for whoever looks at a failure.
    folder.Write("ours.ppm", "P6 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 255\n" + ours);
    // Pixels of curves, thin lines and glyph edges fall differently without anti-aliasing; shapes agree by block.
    const std::vector<bool> theirBlocks = InkedBlocks(theirs);
    const std::vector<bool> ourBlocks = InkedBlocks(ours);
    size_t inked = 0, different = 0;
    for (size_t i = 0; i < theirBlocks.size(); ++i) {
        inked += theirBlocks[i];
        different += theirBlocks[i] != ourBlocks[i];
    }
    // Of 7500 blocks more than 400 must be inked in poppler's picture, so a nearly blank page
    // can't pass by agreeing with another one. The limit below is strict: with 800 inked, up to 99
    // may differ.
    EXPECT_GT(inked, 400u) << name;
    EXPECT_LT(different, inked / 8) << name << ": " << different << " of " << inked << " blocks";
}

TEST(AppearanceShowcase, GeometryDrawsAlikeInPopplerAndOurs) {
    // The content paints the black bar, 330 to 480 across and 318 to 332 up, that the sheet's
    // highlight covers.
    ExpectSameInPopplerAndOurs(FillGeometrySheet, "geometry", "0 0 0 rg 330 318 150 14 re f");
}

TEST(AppearanceShowcase, IconsDrawAlikeInPopplerAndOurs) {
    ExpectSameInPopplerAndOurs(FillIconSheet, "icons");
}

}  // namespace
}  // namespace Testing
