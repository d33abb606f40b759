/*
 * Checks how annotation objects are created, read, edited, saved and drawn. Some tests make
 * annotations in an empty document, others parse a small PDF text with a ready-made /Annots array,
 * and both then compare the typed accessors with the raw dictionary entries behind them. Tests
 * that need the page work through the page's own calls for replies, states and popups. The saving
 * test writes a document to memory and opens it again, and the drawing test renders a page into a
 * bitmap and samples pixels. The tests share no state, so each builds its own document.
 */
#include <gtest/gtest.h>
#include <mvpdf/Exceptions.h>

#include <memory>
#include <string>

#include "document/FormatInfo.h"
#include "dom/annotations/Subtypes.h"
#include "objects/Objects.h"
#include "objects/Output.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Annotations;

// Resolves the raw array entry to its object and gives null when that object was not made as an
// annotation, which the type test relies on. The first page must have an /Annots array, since its
// result is used unchecked.
CPDFAnnotation* AnnotationAt(CPDFDocument& document, size_t index) {
    return ResolveAs<CPDFAnnotation>(document.GetPageAt(0)->GetArray("Annots")->GetRaw(index));
}

// Either a known /Subtype or /Type /Annot is enough to make an annotation. An unknown subtype with
// the type becomes a generic one (0x20000000), /3D without the type is still recognised (0x100),
// and an unknown subtype without the type stays a plain dictionary, so the lookup gives null.
TEST(Annotations, AreMadeByTheirSubtypeAndKeepTheFilesEntries) {
    auto document = OpenDocument(PageWithAnnotations({
        "<< /Type /Annot /Subtype /Highlight /Rect [0 0 10 10] >>",
        "<< /Type /Annot /Subtype /Squarish >>",
        "<< /Subtype /3D >>",
        "<< /Subtype /Squarish >>",
        "<< /Type /Annot /Subtype /Text /F 0 >>",
    }));
    ASSERT_NE(AnnotationAt(*document, 0), nullptr);
    EXPECT_EQ(AnnotationAt(*document, 0)->GetTypeCode(), 0x8000u);
    EXPECT_TRUE(AnnotationAt(*document, 0)->IsMarkup());
    EXPECT_EQ(AnnotationAt(*document, 1)->GetTypeCode(), 0x20000000u);
    EXPECT_EQ(AnnotationAt(*document, 2)->GetTypeCode(), 0x100u);
    EXPECT_FALSE(AnnotationAt(*document, 2)->IsMarkup());
    EXPECT_EQ(AnnotationAt(*document, 3), nullptr);
    // Nothing is added to what the file holds.
    EXPECT_FALSE(AnnotationAt(*document, 2)->HasKey("F"));
    EXPECT_FALSE(AnnotationAt(*document, 2)->HasKey("Type"));
    // The file says /F 0, yet a Text annotation reads 0x18, which is 8 (no zoom) plus 16 (no
    // rotate). The bits are added on reading only.
    EXPECT_EQ(AnnotationAt(*document, 4)->GetFlags(), 0x18u);
}

// Type codes are single bits, so shifting from 1 up to 0x8000000 visits 28 subtypes. The bit is
// streamed into the first assertion because a failure in a loop would otherwise not tell which
// subtype broke.
TEST(Annotations, NewOnesArePrintedAnnotsOfEverySubtype) {
    CPDFDocument document;
    for (uint32_t bit = 1; bit < 0x10000000; bit <<= 1) {
        CPDFAnnotation* annotation = CreateAnnotation(document, static_cast<AnnotationType>(bit));
        ASSERT_NE(annotation, nullptr) << bit;
        EXPECT_EQ(annotation->GetTypeCode(), bit);
        // The stored value is 4, the print bit alone, for Text and Popup too; their no-zoom and
        // no-rotate bits come in through GetFlags and SetFlags.
        EXPECT_EQ(annotation->GetNumberOr("F"), 4);
        EXPECT_EQ(annotation->GetTypeName(), "Annot");
        EXPECT_FALSE(SubtypeNameFromTypeCode(bit).empty());
    }
    // The generic type has no subtype name to write, so it cannot be created this way and its name
    // lookup comes back empty.
    EXPECT_EQ(CreateAnnotation(document, AnnotationType::Generic), nullptr);
    EXPECT_EQ(SubtypeNameFromTypeCode(0x20000000), "");
}

TEST(Annotations, ReadTheirRectangleFlagsAndBorder) {
    CPDFDocument document;
    CPDFAnnotation& text = *CreateAnnotation(document, AnnotationType::Text);
    CPDFAnnotation& widget = *CreateAnnotation(document, AnnotationType::Widget);
    CPDFAnnotation& popup = *CreateAnnotation(document, AnnotationType::Popup);
    CPDFAnnotation& square = *CreateAnnotation(document, AnnotationType::Square);

    // The corners are given in the wrong order on purpose. Reading sorts them into left 50, top
    // 200, right 100, bottom 20, and writing that back stores the sorted form, lower left corner
    // first.
    square.SetNumbers("Rect", {100, 200, 50, 20});
    EXPECT_EQ(square.GetAnnotRect(), (AnnotRect{50, 200, 100, 20}));
    square.SetAnnotRect(square.GetAnnotRect());
    EXPECT_EQ(square.GetNumbers("Rect"), (std::vector<double>{50, 20, 100, 200}));

    // A fractional flag value is cut, not rounded: 6.9 reads as 6.
    square.SetNumber("F", 6.9);
    EXPECT_EQ(square.GetFlags(), 6u);
    text.SetNumber("F", 0);
    EXPECT_EQ(text.GetFlags(), 24u);
    // SetFlags forces the bits a subtype requires and drops those it may not have. A popup given 0
    // stores 24 (8 + 16), while a widget given 0x1C (4 + 8 + 16) stores only 4.
    popup.SetFlags(0);
    EXPECT_EQ(popup.GetNumberOr("F"), 24);
    widget.SetFlags(0x1C);
    EXPECT_EQ(widget.GetNumberOr("F"), 4);

    // A Square with just /Border reports width 0, whether the entry is an array or a bare number.
    // Once an empty /BS exists, the defaults apply: width 1 and a dash of {3}.
    square.SetNumbers("Border", {0, 0, 2, 5});
    EXPECT_EQ(square.GetBorderWidth(), 0);
    square.SetNumber("Border", 2);
    EXPECT_EQ(square.GetBorderWidth(), 0);
    square.SetNewDictionary("BS");
    EXPECT_EQ(square.GetBorderWidth(), 1);
    EXPECT_EQ(square.GetBorder(), std::vector<double>{3});

    CPDFAnnotation& line = *CreateAnnotation(document, AnnotationType::Line);
    // On a Line the width goes to both places, as the third number of /Border and as /W in /BS, so
    // the two stay in step.
    line.SetBorderWidth(3);
    EXPECT_EQ(line.GetNumbers("Border"), (std::vector<double>{0, 0, 3}));
    EXPECT_EQ(line.GetDictionary("BS")->GetNumberOr("W"), 3);
    // The dash becomes a nested array in fourth place. Setting the width to 5 afterwards replaces
    // the third number only, giving four elements with 5 at index 2 and [4 2] at index 3; a
    // rewrite of the whole array would lose the dash.
    line.SetBorder({4, 2});
    EXPECT_EQ(line.GetBorder(), (std::vector<double>{4, 2}));
    line.SetBorderWidth(5);
    ASSERT_EQ(line.GetArray("Border")->GetCount(), 4u);
    EXPECT_EQ(line.GetArray("Border")->GetNumberOr(2), 5);
    EXPECT_EQ(line.GetArray("Border")->GetArray(3)->GetNumbers(), (std::vector<double>{4, 2}));
}

// One row of the colour test. The expected colour counts even when nothing is read, because
// GetColor then still delivers a default that depends on the subtype.
struct ColorCase {
    AnnotationType type;
    std::vector<double> c;  ///< Empty for no /C at all.
    // The result GetColor should return: whether a colour was found in the annotation.
    bool read;
    RGB expected;
};

class AnnotationColors : public testing::TestWithParam<ColorCase> {};

// The result and the colour are checked separately, so a failed read must still leave the right
// default in the output argument.
TEST_P(AnnotationColors, FollowTheNumberOfComponents) {
    CPDFDocument document;
    CPDFAnnotation& annotation = *CreateAnnotation(document, GetParam().type);
    if (!GetParam().c.empty()) annotation.SetNumbers("C", GetParam().c);
    RGB color;
    EXPECT_EQ(annotation.GetColor(color), GetParam().read);
    EXPECT_DOUBLE_EQ(color.red, GetParam().expected.red);
    EXPECT_DOUBLE_EQ(color.green, GetParam().expected.green);
    EXPECT_DOUBLE_EQ(color.blue, GetParam().expected.blue);
}

// One component is grey and three are RGB. Four are CMYK, so {0, 0, 0, 1} is black and {1, 0, 0,
// 0} is cyan, (0, 1, 1). Values are held to 0..1, which turns {2, -1, 0.25} into (1, 0, 0.25).
// Without /C a Text annotation falls back to white and a Line to black.
INSTANTIATE_TEST_SUITE_P(Annotations, AnnotationColors,
                         testing::Values(ColorCase{AnnotationType::Square, {0.5}, true, {0.5, 0.5, 0.5}},
                                         ColorCase{AnnotationType::Square, {0, 0, 0, 1}, true, {0, 0, 0}},
                                         ColorCase{AnnotationType::Square, {1, 0, 0, 0}, true, {0, 1, 1}},
                                         ColorCase{AnnotationType::Square, {2, -1, 0.25}, true, {1, 0, 0.25}},
                                         ColorCase{AnnotationType::Text, {}, false, {1, 1, 1}},
                                         ColorCase{AnnotationType::Line, {}, false, {0, 0, 0}}));

TEST(Annotations, KeepTextsAndRepliesAsTheirKindAllows) {
    CPDFDocument document;
    // The cast is unchecked, so the type given to CreateAnnotation must be one that is made as a
    // markup annotation. The same holds for the other downcasts in these tests.
    auto& note = static_cast<CPDFMarkupAnnotation&>(*CreateAnnotation(document, AnnotationType::Text));
    CPDFAnnotation& link = *CreateAnnotation(document, AnnotationType::Link);
    CPDFAnnotation& popup = *CreateAnnotation(document, AnnotationType::Popup);

    // Setting plain contents drops the rich text in /RC, since the two would otherwise disagree.
    note.SetText("RC", L"<body/>");
    note.SetContents(L"Plain");
    EXPECT_FALSE(note.HasKey("RC"));
    EXPECT_EQ(note.GetContents(), L"Plain");
    // A link is no markup annotation, so its title is silently ignored: no /T is written and
    // reading gives no value.
    link.SetTitle(L"Author");
    EXPECT_FALSE(link.GetTitle().has_value());
    EXPECT_FALSE(link.HasKey("T"));

    // The icon name has a default per subtype, "Note" for Text and "Draft" for Stamp, which an
    // explicit /Name overrides. A Line has no icon, so even a /Name entry reads as none.
    EXPECT_EQ(note.GetIconName(), "Note");
    note.SetName("Name", "Comment");
    EXPECT_EQ(note.GetIconName(), "Comment");
    CPDFAnnotation& line = *CreateAnnotation(document, AnnotationType::Line);
    line.SetName("Name", "Comment");
    EXPECT_EQ(line.GetIconName(), "");
    EXPECT_EQ(CreateAnnotation(document, AnnotationType::Stamp)->GetIconName(), "Draft");

    // Attaching a popup links both ways, /Popup on the note and /Parent on the popup. Detaching
    // removes only the note's side; the popup keeps its /Parent, so code that drops a popup must
    // not expect that link to be gone.
    note.SetPopup(&popup);
    EXPECT_EQ(note.GetPopup(), &popup);
    EXPECT_EQ(popup.Get("Parent"), &note);
    note.SetPopup(nullptr);
    EXPECT_FALSE(note.HasKey("Popup"));
    EXPECT_TRUE(popup.HasKey("Parent"));

    note.SetOpacity(0.5);
    EXPECT_EQ(note.GetOpacity(), 0.5);
    EXPECT_EQ(link.GetOpacity(), 1.0);
}

TEST(Annotations, RepliesAndHiddenOnesAreNeitherShownNorPrinted) {
    CPDFDocument document;
    auto& reply = static_cast<CPDFMarkupAnnotation&>(*CreateAnnotation(document, AnnotationType::Square));
    CPDFAnnotation& square = *CreateAnnotation(document, AnnotationType::Square);
    EXPECT_TRUE(square.IsVisible());
    EXPECT_TRUE(square.IsPrintable());
    // A reply is neither shown nor printed whatever its flags say: this square was created with
    // the print bit, just like the one it answers.
    reply.SetInReplyTo(&square);
    EXPECT_FALSE(reply.IsVisible());
    EXPECT_FALSE(reply.IsPrintable());
    // Text notes do not print even though they too are created with the print bit set.
    EXPECT_FALSE(CreateAnnotation(document, AnnotationType::Text)->IsPrintable());

    // The invisible flag only affects annotations of unknown subtype, so the square stays visible
    // while the generic one below disappears.
    square.SetFlags(static_cast<uint32_t>(AnnotationFlag::Invisible) | 4);
    EXPECT_TRUE(square.IsVisible());
    auto* generic = document.New<CPDFAnnotation>();
    generic->SetFlags(static_cast<uint32_t>(AnnotationFlag::Invisible));
    EXPECT_FALSE(generic->IsVisible());
    // No-view hides the annotation on screen but not on paper, because the print bit (4) is set
    // along with it.
    square.SetFlags(static_cast<uint32_t>(AnnotationFlag::NoView) | 4);
    EXPECT_FALSE(square.IsVisible());
    EXPECT_TRUE(square.IsPrintable());
}

TEST(Annotations, FindAndMakeTheirAppearanceStreams) {
    CPDFDocument document;
    CPDFAnnotation& square = *CreateAnnotation(document, AnnotationType::Square);
    // Width 40 - 10 and height 50 - 20 are both 30, hence the box [0 0 30 30] of the new stream,
    // which starts at the origin and not at the annotation's place on the page.
    square.SetAnnotRect({10, 50, 40, 20});
    EXPECT_EQ(square.GetAppearanceStream(), nullptr);
    square.CreateAppearanceStream("N", false);
    CPDFStream* normal = square.GetAppearanceStream();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->GetDictionary().GetNumbers("BBox"), (std::vector<double>{0, 0, 30, 30}));
    // Creating a second time keeps the stream that is there, so content already drawn into it is
    // not lost.
    square.CreateAppearanceStream("N", false);
    EXPECT_EQ(square.GetAppearanceStream(), normal);

    CPDFAnnotation& box = *CreateAnnotation(document, AnnotationType::Widget);
    // Here /N is a dictionary of states. With no state chosen there is no stream to return, and
    // creating one with the second argument true puts it inside that dictionary instead of
    // replacing it.
    box.SetNewDictionary("AP")->SetNewDictionary("N")->SetNumber("Yes", 1);
    EXPECT_EQ(box.GetAppearanceStream(), nullptr);
    box.CreateAppearanceStream("N", true);
    EXPECT_NE(box.GetDictionary("AP")->GetDictionary("N")->GetStream(""), nullptr);
    box.SetAppearanceState("Yes");
    EXPECT_EQ(box.GetAppearanceStream(), nullptr);  // a number is no appearance

    // A mode outside the enumeration falls back to the normal appearance. The stream then takes
    // the place of the whole state dictionary under /N.
    box.SetAppearance(normal, static_cast<AppearanceMode>(7));
    EXPECT_EQ(box.GetDictionary("AP")->GetStream("N"), normal);
    box.SetAppearance(normal, AppearanceMode::Rollover);
    // Passing null removes the entry for that mode rather than storing a null.
    box.SetAppearance(nullptr, AppearanceMode::Rollover);
    EXPECT_FALSE(box.GetDictionary("AP")->HasKey("R"));
    EXPECT_EQ(box.GetAppearanceStates().size(), 1u);

    box.SetAppearanceState("Off");
    // Pointers are compared, not values: setting the state that is already set must leave the
    // existing name object in place.
    const CPDFObject* before = box.Get("AS");
    box.SetAppearanceState("Off");
    EXPECT_EQ(box.Get("AS"), before);
}

TEST(Annotations, TurnTheirDisplayRectangleAsTheirFlagsSay) {
    CPDFDocument document;
    CPDFAnnotation& popup = *CreateAnnotation(document, AnnotationType::Popup);
    // Popups ignore the zoom, so at scale 2 their size in page units is halved from 200 x 100 to
    // 100 x 50 while the top left corner stays at (100, 500). SetFromDisplayRect undoes this
    // exactly.
    const AnnotRect shown = popup.ToDisplayRect({100, 500, 300, 400}, nullptr, 2, 0);
    EXPECT_EQ(shown, (AnnotRect{100, 500, 200, 450}));
    popup.SetFromDisplayRect(shown, nullptr, 2, 0);
    EXPECT_EQ(popup.GetAnnotRect(), (AnnotRect{100, 500, 300, 400}));

    CPDFAnnotation& note = *CreateAnnotation(document, AnnotationType::Text);
    // Notes stay upright, so their rectangle turns against the page about its top left corner (10,
    // 100). The opposite corner lies at offset (20, -20), which a quarter turn makes (20, 20), so
    // the box now reaches up to 120 instead of down to 80.
    const AnnotRect turned = note.ToDisplayRect({10, 100, 30, 80}, nullptr, 1, 90);
    EXPECT_NEAR(turned.left, 10, 1e-4);
    EXPECT_NEAR(turned.top, 120, 1e-4);
    EXPECT_NEAR(turned.right, 30, 1e-4);
    EXPECT_NEAR(turned.bottom, 100, 1e-4);
    note.SetFromDisplayRect(turned, nullptr, 1, 90);
    const AnnotRect back = note.GetAnnotRect();
    EXPECT_NEAR(back.right, 30, 1e-4);
    EXPECT_NEAR(back.bottom, 80, 1e-4);
    // An angle that is no multiple of 90 leaves the rectangle untouched, so an exact comparison
    // works here. A full turn back is compared with a tolerance, as are the other rotations.
    EXPECT_EQ(note.ToDisplayRect({10, 100, 30, 80}, nullptr, 1, 45), (AnnotRect{10, 100, 30, 80}));
    const AnnotRect whole = note.ToDisplayRect({10, 100, 30, 80}, nullptr, 1, -360);
    EXPECT_NEAR(whole.right, 30, 1e-4);
    EXPECT_NEAR(whole.bottom, 80, 1e-4);

    // The other turns swing the far corner about the top left one as well, and come back from any corner.
    const struct {
        double rotation;
        AnnotRect shown;
    } turns[] = {{180, {-10, 120, 10, 100}}, {270, {-10, 100, 10, 80}}, {-90, {-10, 100, 10, 80}}};
    // For 180 the offset (20, -20) becomes (-20, 20), and for 270 or -90 it becomes (-20, -20), so
    // the fixed corner is no longer the top left of the result. Going back must therefore work out
    // which corner was the pivot from the angle.
    for (const auto& turn : turns) {
        const AnnotRect display = note.ToDisplayRect({10, 100, 30, 80}, nullptr, 1, turn.rotation);
        EXPECT_NEAR(display.left, turn.shown.left, 1e-4) << turn.rotation;
        EXPECT_NEAR(display.top, turn.shown.top, 1e-4) << turn.rotation;
        EXPECT_NEAR(display.right, turn.shown.right, 1e-4) << turn.rotation;
        EXPECT_NEAR(display.bottom, turn.shown.bottom, 1e-4) << turn.rotation;
        note.SetFromDisplayRect(display, nullptr, 1, turn.rotation);
        const AnnotRect restored = note.GetAnnotRect();
        EXPECT_NEAR(restored.left, 10, 1e-4) << turn.rotation;
        EXPECT_NEAR(restored.top, 100, 1e-4) << turn.rotation;
        EXPECT_NEAR(restored.right, 30, 1e-4) << turn.rotation;
        EXPECT_NEAR(restored.bottom, 80, 1e-4) << turn.rotation;
    }
}

// Callers always see the points running round the quadrilateral, but text markup stores them in
// another order: fourth, third, first, second. A generic annotation stores them as given. Reading
// must undo what writing did, so both kinds return the same points.
TEST(Annotations, KeepTextMarkupQuadrilateralsInTheirOwnOrder) {
    CPDFDocument document;
    const MV_PDF_LIB::PDF_Quad quad{{{0, 0}, {10, 0}, {10, 5}, {0, 5}}};
    CPDFAnnotation& highlight = *CreateAnnotation(document, AnnotationType::Highlight);
    CPDFAnnotation& generic = *document.New<CPDFAnnotation>();
    for (CPDFAnnotation* annotation : {&highlight, &generic}) {
        annotation->InsertQuad(0, quad);
        const MV_PDF_LIB::PDF_Quad read = annotation->GetQuad(0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(read.points[i].x, quad.points[i].x);
            EXPECT_EQ(read.points[i].y, quad.points[i].y);
        }
    }
    EXPECT_EQ(highlight.GetNumbers("QuadPoints"), (std::vector<double>{0, 5, 10, 5, 0, 0, 10, 0}));
    EXPECT_EQ(generic.GetNumbers("QuadPoints"), (std::vector<double>{0, 0, 10, 0, 10, 5, 0, 5}));
    // One quadrilateral is stored, so index 1 is already out of range, and so is removing two from
    // index 0. Both throw instead of being cut to fit.
    EXPECT_THROW(highlight.GetQuad(1), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(highlight.RemoveQuads(0, 2), MV_PDF_LIB::IExceptionOutOfRange);

    // Twelve numbers hold one full set of eight; the other four do not count as a quadrilateral,
    // yet edits have to leave them alone.
    highlight.SetNumbers("QuadPoints", {0, 5, 10, 5, 0, 0, 10, 0, 1, 2, 3, 4});
    EXPECT_EQ(highlight.GetQuadCount(), 1u);
    // Replacing and removing a quadrilateral touch its own eight numbers only, in the order of the subtype.
    const MV_PDF_LIB::PDF_Quad wider{{{0, 0}, {20, 0}, {20, 5}, {0, 5}}};
    highlight.SetQuad(0, wider);
    EXPECT_EQ(highlight.GetNumbers("QuadPoints"), (std::vector<double>{0, 5, 20, 5, 0, 0, 20, 0, 1, 2, 3, 4}));
    EXPECT_THROW(highlight.SetQuad(1, wider), MV_PDF_LIB::IExceptionOutOfRange);
    highlight.RemoveQuads(0, 1);
    EXPECT_EQ(highlight.GetNumbers("QuadPoints"), (std::vector<double>{1, 2, 3, 4}));
    highlight.SetNumbers("QuadPoints", {0, 5, 10, 5, 0, 0, 10, 0, 1, 2, 3, 4});

    // Moving the annotation moves what it marks.
    highlight.Transform(Matrix::Translation(100, 50));
    EXPECT_EQ(highlight.GetQuadBounds(), (Rect{100, 50, 110, 55}));
    // Without quadrilaterals there are no bounds at all, rather than an empty rectangle at the
    // origin.
    highlight.ClearQuads();
    EXPECT_FALSE(highlight.GetQuadBounds().has_value());
}

// The caret is never given a rectangle here, yet its written form must carry one, so a zero
// rectangle appears in the output.
TEST(Annotations, WriteASubtypeAndRectangleWhenTheyHaveNone) {
    CPDFDocument document;
    CPDFAnnotation& caret = *CreateAnnotation(document, AnnotationType::Caret);
    BufferOutput output;
    caret.Write(output, 1, 0);
    const std::string text(output.GetText());
    EXPECT_NE(text.find("/Rect[0 0 0 0]"), std::string::npos) << text;
    EXPECT_NE(text.find("/Subtype/Caret"), std::string::npos) << text;
}

/// The document saved in PDF/A-1 mode and opened again.
std::unique_ptr<CPDFDocument> SavedAsPdfA1(CPDFDocument& document) {
    // The mode is set on the caller's document and stays there after saving.
    document.GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::PdfA1b);
    DOM::Tools::CMemoryStream output;
    document.SaveDocument(output, nullptr, FileKind::Pdf);
    const ByteSpan bytes = output.GetBytes();
    return OpenDocument(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The conversion happens only in what is written. Flags 1 (invisible), 2 (hidden) and 32 (no view)
// are cleared and 4 (print) is set, so 35 becomes 4, while 192 keeps its 64 and 128 and becomes
// 196. A Text note gets 4 + 8 + 16 = 28.
TEST(Annotations, AreSavedForPdfA1ShownAndPrintedWithTheNormalAppearanceOfTheirState) {
    struct Case {
        std::string_view dictionary;
        int flags;
    };
    const Case cases[] = {
        // Without /F, and hidden, invisible and never shown: every one is written shown and printed.
        {"<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] >>", 4},
        {"<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /F 35 /AS /On >>", 4},
        {"<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /F 192 >>", 196},
        // Notes also keep their size and stay upright.
        {"<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] >>", 28},
    };
    for (const Case& item : cases) {
        auto document = OpenDocument(PageWithAnnotations({item.dictionary}));
        auto saved = SavedAsPdfA1(*document);
        const CPDFAnnotation& annotation = *AnnotationAt(*saved, 0);
        // The fallback of -1 tells a missing /F from any of the expected values.
        EXPECT_EQ(annotation.GetIntOr("F", -1), item.flags) << item.dictionary;
        EXPECT_FALSE(annotation.HasKey("AS")) << item.dictionary;
        // The document keeps what it holds.
        EXPECT_EQ(AnnotationAt(*document, 0)->HasKey("F"), item.dictionary.find("/F") != std::string_view::npos);
    }

    // The annotation is object 5, so its streams take 6 and 7. Their boxes differ in size only to
    // show which one survives: the state /On picks stream 6, which becomes /N directly, and the /D
    // entry is dropped.
    auto states = OpenDocument(PageWithAnnotations({"<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /AS /On /AP << "
                                                    "/N << /On 6 0 R /Off 7 0 R >> /D 7 0 R >> >>"})
                                   .Stream(6, "/Type /XObject /Subtype /Form /BBox [0 0 9 9]", "")
                                   .Stream(7, "/Type /XObject /Subtype /Form /BBox [0 0 1 1]", ""));
    auto saved = SavedAsPdfA1(*states);
    const CPDFDictionary* appearances = AnnotationAt(*saved, 0)->GetDictionary("AP");
    ASSERT_NE(appearances, nullptr);
    EXPECT_EQ(appearances->GetCount(), 1u);
    const CPDFStream* normal = appearances->GetStream("N");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->GetDictionary().GetRect("BBox"), (Rect{0, 0, 9, 9}));
}

TEST(GeometryAnnotations, ReadAndWriteLineEndingsInteriorColoursAndInsets) {
    CPDFDocument document;
    auto& line = static_cast<CPDFGeometryAnnotation&>(*CreateAnnotation(document, AnnotationType::Line));
    // Starting from 1 proves that a failed read still writes 0 to the output argument.
    uint32_t packed = 1;
    EXPECT_FALSE(line.GetInteriorColorRGB(packed));
    EXPECT_EQ(packed, 0u);
    // A channel of 0.5 is 127.5 on the 0..255 scale and is rounded up to 0x80.
    line.SetNumbers("IC", {0.5, 0.5, 0.5});
    EXPECT_TRUE(line.GetInteriorColorRGB(packed));
    EXPECT_EQ(packed, 0x808080u);

    EXPECT_EQ(line.GetLineEndingStart(), LineEnding::None);
    // The array needs two names, so setting only the end also writes a start.
    line.SetLineEndingEnd(LineEnding::ClosedArrow);
    // The start is padded with a real ending, never an empty name.
    EXPECT_EQ(line.GetArray("LE")->GetNameOr(0), "None");
    EXPECT_EQ(line.GetLineEndingStart(), LineEnding::None);
    EXPECT_EQ(line.GetLineEndingEnd(), LineEnding::ClosedArrow);
    // A number that names no ending leaves the start reading as None.
    line.SetLineEndingStart(static_cast<LineEnding>(12));
    EXPECT_EQ(line.GetLineEndingStart(), LineEnding::None);
    line.SetLineEndingStart(LineEnding::Slash);
    EXPECT_EQ(line.GetArray("LE")->GetCount(), 2u);
    EXPECT_EQ(line.GetLineEndingStart(), LineEnding::Slash);
    // An unknown name is reported as Unknown, apart from the None of a missing entry, and does not
    // affect the reading of the other end.
    line.SetNewArray("LE")->AddName("Foo");
    line.GetArray("LE")->AddName("Circle");
    EXPECT_EQ(line.GetLineEndingStart(), LineEnding::Unknown);
    EXPECT_EQ(line.GetLineEndingEnd(), LineEnding::Circle);

    auto& square = static_cast<CPDFGeometryAnnotation&>(*CreateAnnotation(document, AnnotationType::Square));
    square.SetAnnotRect({0, 100, 100, 0});
    square.SetRectDifferences({1, 2, 3, 4});
    // The insets are scaled along with the rectangle, so the inner shape keeps its proportions:
    // {1, 2, 3, 4} doubles to {2, 4, 6, 8}.
    square.Transform(Matrix::Scaling(2, 2));
    EXPECT_EQ(square.GetRectDifferences(), (RectDifferences{2, 4, 6, 8}));
    square.SetAnnotRect({0, 50, 100, 0});
    square.SetRectDifferences({5, 5, 5, 5});
    // A quarter turn takes (x, y) to (-y, x), so x covers -50..0 and y covers 0..100. Equal insets
    // stay equal whichever side they end up on.
    square.Transform(Matrix::Rotation(90));
    EXPECT_EQ(square.GetAnnotRect(), (AnnotRect{-50, 100, 0, 0}));
    EXPECT_EQ(square.GetRectDifferences(), (RectDifferences{5, 5, 5, 5}));
    // An effect style that is not recognised gives -1.
    square.SetNewDictionary("BE")->SetName("S", "X");
    EXPECT_EQ(square.GetBorderEffectStyle(), -1);
}

TEST(GeometryAnnotations, EditAndMoveTheVerticesOfPolygons) {
    CPDFDocument document;
    auto& polygon = static_cast<CPDFPolygonPolyLineAnnotation&>(*CreateAnnotation(document, AnnotationType::Polygon));
    // Five numbers make two whole vertices. The odd one can still be read as vertex 2 with y taken
    // as 0, and anything beyond reads as the origin.
    polygon.SetNumbers("Vertices", {1, 2, 3, 4, 5});
    EXPECT_EQ(polygon.GetVertexCount(), 2u);
    EXPECT_EQ(polygon.GetVertex(2), (Point{5, 0}));
    EXPECT_EQ(polygon.GetVertex(3), (Point{0, 0}));
    // Removing index 2 deletes the lone fifth number. Setting index 3 then does nothing, as that
    // vertex does not exist, while inserting at 10 is taken as appending.
    polygon.RemoveVertex(2);
    polygon.SetVertex(3, {9, 9});
    EXPECT_EQ(polygon.GetNumbers("Vertices"), (std::vector<double>{1, 2, 3, 4}));
    polygon.InsertVertex(10, {7, 8});
    EXPECT_EQ(polygon.GetNumbers("Vertices"), (std::vector<double>{1, 2, 3, 4, 7, 8}));
    polygon.SetAnnotRect({0, 10, 10, 0});
    // The vertices and the rectangle move together, (1, 2) to (11, 22) and left 0 to 10, so the
    // outline stays inside its box.
    polygon.Transform(Matrix::Translation(10, 20));
    EXPECT_EQ(polygon.GetNumbers("Vertices"), (std::vector<double>{11, 22, 13, 24, 17, 28}));
    EXPECT_EQ(polygon.GetAnnotRect(), (AnnotRect{10, 30, 20, 20}));
}

TEST(InkAnnotations, KeepTheirStrokesThroughEditsAndTransforms) {
    CPDFDocument document;
    auto& ink = static_cast<CPDFInkAnnotation&>(*CreateAnnotation(document, AnnotationType::Ink));
    CPDFArray* list = ink.SetNewArray("InkList");
    CPDFArray* first = list->AddNewArray();
    for (double value : {1, 2, 3, 4})
        first->AddNumber(value);
    CPDFArray* second = list->AddNewArray();
    for (double value : {5, 6, 7})
        second->AddNumber(value);
    // A bare number among the strokes is malformed but still counts as one, so indexes match
    // positions in /InkList.
    list->AddNumber(9);
    EXPECT_EQ(ink.GetStrokeCount(), 3u);
    EXPECT_EQ(ink.GetStrokePointCount(1), 1u);
    EXPECT_EQ(ink.GetPoint(1, 1), (Point{7, 0}));

    // Transforming also repairs the list. The lone 7 is moved as the point (7, 0) and comes back
    // as the full pair 17, 10, and the bare number turns into an empty stroke.
    ink.Transform(Matrix::Translation(10, 10));
    EXPECT_EQ(ink.GetArray("InkList")->GetArray(1)->GetNumbers(), (std::vector<double>{15, 16, 17, 10}));
    ASSERT_NE(ink.GetArray("InkList")->GetArray(2), nullptr);
    EXPECT_TRUE(ink.GetArray("InkList")->GetArray(2)->IsEmpty());

    // The new stroke has no points, whatever number is passed. SetPoint only replaces existing
    // points and is ignored here; InsertPoint is what makes the stroke grow.
    ink.AddStroke(10);
    ink.SetPoint(3, 0, {1, 1});
    EXPECT_EQ(ink.GetStrokePointCount(3), 0u);
    ink.InsertPoint(3, 0, {1, 1});
    EXPECT_EQ(ink.GetStrokePointCount(3), 1u);
    ink.RemoveStroke(0);
    EXPECT_EQ(ink.GetStrokeCount(), 3u);
}

TEST(CaretAnnotations, ReadTheirSymbol) {
    CPDFDocument document;
    auto& caret = static_cast<CPDFCaretAnnotation&>(*CreateAnnotation(document, AnnotationType::Caret));
    EXPECT_EQ(caret.GetSymbol(), 0);
    caret.SetSymbol(5);
    EXPECT_EQ(caret.GetName("Sy")->GetValue(), "");
    caret.SetSymbol(1);
    EXPECT_EQ(caret.GetSymbol(), 1);
    caret.SetNumbers("RD", {1, 2, 3, 4});
    EXPECT_EQ(caret.GetRectDifferences(), (RectDifferences{1, 2, 3, 4}));
}

TEST(PageAnnotations, RemoveRepliesEvenWhenTheyReplyInARing) {
    // 5 is a note with popup 6; 7 is its plain reply, 8 its state reply; 9 and 10 reply to each other.
    auto document = OpenDocument(PageWithAnnotations({
        "<< /Type /Annot /Subtype /Text /Popup 6 0 R >>",
        "<< /Type /Annot /Subtype /Popup /Parent 5 0 R >>",
        "<< /Type /Annot /Subtype /Text /IRT 5 0 R >>",
        "<< /Type /Annot /Subtype /Text /IRT 5 0 R /State (Accepted) /StateModel (Review) >>",
        "<< /Type /Annot /Subtype /Square /IRT 10 0 R >>",
        "<< /Type /Annot /Subtype /Square /IRT 9 0 R >>",
    }));
    CPDFPage& page = *document->GetPageAt(0);
    CPDFAnnotation* note = page.GetAnnotation(0);
    CPDFAnnotation* plainReply = page.GetAnnotation(2);
    std::vector<CPDFAnnotation*> replies;
    // Only the plain reply is reported. The reply that carries a review state is left out,
    // although it points to the note in the same way.
    page.EnumReplies(*note, [&replies](CPDFAnnotation& reply) {
        replies.push_back(&reply);
        return true;
    });
    EXPECT_EQ(replies, std::vector<CPDFAnnotation*>{plainReply});

    // Without its replies being asked for, the note still takes its popup and its state reply
    // along, so three of six remain. The plain reply survives and loses its /IRT, which would
    // otherwise point to a removed annotation.
    page.RemoveAnnotation(note, false);
    ASSERT_EQ(page.GetAnnotationCount(), 3u);
    EXPECT_EQ(page.GetAnnotation(0), plainReply);
    EXPECT_FALSE(plainReply->HasKey("IRT"));

    // Objects 9 and 10 answer each other, so following replies must stop at one already visited.
    // Both go in a single call.
    page.RemoveAnnotation(page.GetAnnotation(1), true);
    EXPECT_EQ(page.GetAnnotationCount(), 1u);
    // Removing the last annotation deletes the /Annots entry too, instead of leaving an empty
    // array.
    page.RemoveAnnotation(plainReply, true);
    EXPECT_FALSE(page.HasKey("Annots"));
}

TEST(PageAnnotations, ChainReviewStatesAndChangeMarksInPlace) {
    auto document = OpenDocument(PageWithAnnotations({"<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>"}));
    CPDFPage& page = *document->GetPageAt(0);
    CPDFAnnotation* square = page.GetAnnotation(0);
    // States come in two groups, chosen by the masks 0xFF00 and 0xF. Another mask such as 0x10 is
    // refused, and so is a value like 3 that combines two states.
    EXPECT_THROW(page.GetState(square, L"Ann", 0x10), MV_PDF_LIB::IExceptionInvalidUse);
    EXPECT_THROW(page.SetState(square, L"Ann", 3), MV_PDF_LIB::IExceptionInvalidUse);
    EXPECT_EQ(page.GetState(square, L"Ann", 0xFF00), 0u);

    page.SetState(square, L"Ann", 512);
    // Review states form a chain: Bob's note answers Ann's, not the square. Each state adds a note
    // and its popup, so the notes sit at 1 and 3 and the count is 1 + 2 + 2 = 5.
    page.SetState(square, L"Bob", 1024);
    ASSERT_EQ(page.GetAnnotationCount(), 5u);  // two notes, each with its popup
    auto* first = static_cast<CPDFTextAnnotation*>(page.GetAnnotation(1));
    auto* second = static_cast<CPDFTextAnnotation*>(page.GetAnnotation(3));
    EXPECT_EQ(first->GetInReplyTo(), square);
    EXPECT_EQ(second->GetInReplyTo(), first);
    EXPECT_EQ(second->GetTitle(), L"Bob");
    EXPECT_EQ(page.GetState(square, L"Ann", 0xFF00), 512u);
    EXPECT_EQ(page.GetState(square, L"Bob", 0xFF00), 0u);  // Bob replied to Ann's note, not to the square

    // Marks are handled differently from reviews. The first one adds a note with its popup, making
    // 7, and the next by the same author changes that note in place.
    page.SetState(square, L"Ann", 2);
    page.SetState(square, L"Ann", 1);
    EXPECT_EQ(page.GetAnnotationCount(), 7u);
    EXPECT_EQ(page.GetState(square, L"Ann", 0xF), 1u);

    // Notes that reply to each other in a ring end the search.
    second->SetInReplyTo(square);
    first->SetInReplyTo(second);
    EXPECT_NE(page.GetState(square, L"Ann", 0xFF00), 7u);

    page.RemoveReplies(*square, L"Ann", 0xF);
    EXPECT_EQ(page.GetState(square, L"Ann", 0xF), 0u);
}

TEST(TextAnnotations, ReadTheirStateByModel) {
    CPDFDocument document;
    auto& note = static_cast<CPDFTextAnnotation&>(*CreateAnnotation(document, AnnotationType::Text));
    // A review model without a state reads as 256, its starting value. State names are matched by
    // case, so "accepted" is unknown and gives 0.
    note.SetText("StateModel", L"Review");
    EXPECT_EQ(note.GetState(), 256u);
    note.SetText("State", L"accepted");
    EXPECT_EQ(note.GetState(), 0u);
    note.SetState(2);
    EXPECT_EQ(note.GetText("StateModel"), L"Marked");
    EXPECT_EQ(note.GetText("State"), L"Marked");
    // Unlike the page's SetState, the note ignores an invalid value and keeps the old state
    // without throwing.
    note.SetState(3);
    EXPECT_EQ(note.GetState(), 2u);
    note.SetState(0);
    EXPECT_FALSE(note.HasKey("StateModel") || note.HasKey("State"));
    // The model must be a text string; the same word stored as a name is not accepted.
    note.SetName("StateModel", "Review");
    EXPECT_EQ(note.GetState(), 0u);
}

TEST(PageAnnotations, AddPopupsAfterTheirNotes) {
    auto document = OpenDocument(PageWithAnnotations({"<< /Type /Annot /Subtype /Square >>"}));
    CPDFPage& page = *document->GetPageAt(0);
    CPDFAnnotation* square = page.GetAnnotation(0);
    auto& note = static_cast<CPDFMarkupAnnotation&>(*CreateAnnotation(*document, AnnotationType::Text));
    CPDFAnnotation& popup = *CreateAnnotation(*document, AnnotationType::Popup);
    note.SetPopup(&popup);
    // The second argument is the annotation to insert in front of. The popup is added along with
    // its note but goes to the end, which gives the order note, square, popup.
    page.AddAnnotation(&note, square);
    ASSERT_EQ(page.GetAnnotationCount(), 3u);
    EXPECT_EQ(page.IndexOfAnnotation(&note), 0);
    EXPECT_EQ(page.IndexOfAnnotation(square), 1);
    EXPECT_EQ(page.IndexOfAnnotation(&popup), 2);
    CPDFAnnotation& screen = *CreateAnnotation(*document, AnnotationType::Screen);
    page.AddAnnotation(&screen, nullptr);
    EXPECT_EQ(screen.Get("P"), &page);
    EXPECT_EQ(page.GetAnnotation(9), nullptr);
}

/// Draws the first page of `file` with every annotation at one pixel per point.
class DrawnPage {
public:
    // The mask holds the type codes to draw. The matrix maps y to 200 - y because PDF counts
    // upwards from the bottom and the bitmap downwards from the top. The graphics object is local,
    // so it is gone before any pixel is read.
    DrawnPage(const PdfBuilder& file, uint32_t mask, uint32_t flags = 0) {
        m_document = OpenDocument(file);
        m_bitmap = std::make_unique<Gdiplus::Bitmap>(200, 200, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(m_bitmap.get());
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 200);
        graphics.SetTransform(&flip);
        DrawPage(*m_document->GetPageAt(0), &graphics, mask, flags, 0, 1, nullptr);
    }
    // Takes page coordinates and turns y over again to find the bitmap row, so y must lie in
    // 1..200 and x in 0..199. The alpha byte is masked off, leaving 0xRRGGBB to compare.
    uint32_t At(int x, int y) const {
        Gdiplus::Color color;
        m_bitmap->GetPixel(x, 200 - y, &color);
        return color.GetValue() & 0xFFFFFF;
    }

private:
    // Must stay the first member: members are built in order and destroyed in reverse, and the
    // bitmap may only exist while GDI+ is running.
    Win::GdiPlusSession m_gdiPlus;
    std::unique_ptr<CPDFDocument> m_document;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
};

PdfBuilder PageWithAppearances() {
    PdfBuilder file = PageWithAnnotations({
        "<< /Type /Annot /Subtype /Square /Rect [20 20 60 60] /AP << /N 9 0 R >> >>",
        "<< /Type /Annot /Subtype /Square /F 2 /Rect [100 20 140 60] /AP << /N 9 0 R >> >>",
        "<< /Type /Annot /Subtype /Circle /F 32 /Rect [20 100 60 140] /AP << /N 9 0 R >> >>",
        "<< /Type /Annot /Subtype /Widget /Rect [100 100 180 140] /AS /On /AP << /N << /On 10 0 R >> >> >>",
    });
    // The four annotations are objects 5 to 8, so the streams start at 9. This one paints red
    // inside its box and blue to the right of it, where only clipping keeps the blue off the page.
    file.Stream(9, "/Subtype /Form /BBox [0 0 10 10]", "1 0 0 rg 0 0 10 10 re f 0 0 1 rg 10 0 90 90 re f");
    // The matrix shifts the box to 5..25 by 5..15, and that shifted box is what gets fitted to the
    // rectangle, at scale 80 / 20 = 40 / 10 = 4.
    file.Stream(10, "/Subtype /Form /BBox [0 0 20 10] /Matrix [1 0 0 1 5 5]", "0 1 0 rg 5 5 20 10 re f");
    return file;
}

TEST(AnnotationDrawing, FitsAppearancesToTheRectangleAndLeavesOutWhatIsNotShown) {
    const DrawnPage shown(PageWithAppearances(), 0xFFFFFFFF);
    EXPECT_EQ(shown.At(40, 40), 0xFF0000u);  // scaled by four, and clipped to its box
    // Five units past the right edge, x = 65 is (65 - 20) / 4 = 11.25 in the stream's space, where
    // blue is painted. White here shows that the box clips.
    EXPECT_EQ(shown.At(65, 40), 0xFFFFFFu);
    EXPECT_EQ(shown.At(120, 40), 0xFFFFFFu);   // hidden
    EXPECT_EQ(shown.At(40, 120), 0xFFFFFFu);   // not for viewing
    EXPECT_EQ(shown.At(150, 130), 0x00FF00u);  // the state's stream, placed by its matrix

    const DrawnPage printed(PageWithAppearances(), 0xFFFFFFFF, static_cast<uint32_t>(PageDrawFlag::ForPrint));
    // Printing needs the print bit, which neither the plain square nor the circle with flag 32
    // has.
    EXPECT_EQ(printed.At(40, 40), 0xFFFFFFu);  // no print flag
    EXPECT_EQ(printed.At(40, 120), 0xFFFFFFu);

    // Mask 0x800 lets the squares through but not the widget, and a mask of 0 draws no annotation.
    const DrawnPage squaresOnly(PageWithAppearances(), 0x800);
    EXPECT_EQ(squaresOnly.At(40, 40), 0xFF0000u);
    EXPECT_EQ(squaresOnly.At(150, 130), 0xFFFFFFu);
    EXPECT_EQ(DrawnPage(PageWithAppearances(), 0).At(40, 40), 0xFFFFFFu);
}

}  // namespace
}  // namespace Testing
