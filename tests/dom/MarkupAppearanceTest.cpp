/*
 * Builds appearances for highlight, underline, strike-out, squiggly and caret annotations and
 * checks them in two ways. The first tests call BuiltAppearance, search the content text it
 * returns and then read the dictionary that NormalAppearance gives for the same annotation. The
 * later ones render a page, once with pdftoppm and once with DrawPage into a GDI+ bitmap, and look
 * at single pixels. Building also replaces the rectangle of an annotation that has quadrilaterals,
 * so the tests build first and read the rectangle or box afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "content/Page.h"
#include "dom/annotations/Subtypes.h"
#include "dom/tools/MarkupAppearance.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"
#include "support/WrittenContent.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Annotations;
using namespace PDF::DOM::Tools;

bool Has(const std::string& content, std::string_view part) {
    return content.find(part) != std::string::npos;
}

// The rectangle deliberately disagrees with the quadrilateral, which is 100 wide and 16 high, so a
// test can tell that building replaced it.
CPDFAnnotation& NewMarkup(CPDFDocument& document, AnnotationType type) {
    CPDFAnnotation& annotation = *CreateAnnotation(document, type);
    annotation.SetRect("Rect", {1, 2, 3, 4});
    annotation.InsertQuad(0, {{{0, 0}, {100, 0}, {100, 16}, {0, 16}}});
    return annotation;
}

TEST(MarkupAppearance, LinesLieNearTheBottomOrThroughTheMiddle) {
    CPDFDocument document;
    CPDFAnnotation& underline = NewMarkup(document, AnnotationType::Underline);
    EXPECT_TRUE(Has(BuiltAppearance(underline), "1 w 0 1.44 m 100 1.44 l S")) << BuiltAppearance(underline);
    // AnnotRect lists left, top, right, bottom, while Rect lists left, bottom, right, top. The
    // quadrilateral from (0, 0) to (100, 16) therefore reads {0, 16, 100, 0}.
    EXPECT_EQ(underline.GetAnnotRect(), (AnnotRect{0, 16, 100, 0}));
    CPDFAnnotation& strikeOut = NewMarkup(document, AnnotationType::StrikeOut);
    EXPECT_TRUE(Has(BuiltAppearance(strikeOut), "1 w 0 6.84 m 100 6.84 l S")) << BuiltAppearance(strikeOut);
    CPDFAnnotation& squiggly = NewMarkup(document, AnnotationType::Squiggly);
    const std::string wave = BuiltAppearance(squiggly);
    EXPECT_TRUE(Has(wave, "0 1.44 m")) << wave;
    EXPECT_TRUE(Has(wave, "100 1.44 l S")) << wave;

    for (CPDFAnnotation* mark : {&underline, &strikeOut, &squiggly}) {
        const CPDFDictionary* states =
            NormalAppearance(*mark).GetDictionary().GetDictionary("Resources")->GetDictionary("ExtGState");
        // Asserted rather than expected, because the next line dereferences begin().
        ASSERT_EQ(states->GetCount(), 1u);
        EXPECT_EQ(As<CPDFDictionary>(CPDFObject::Resolve((*states->begin()).value))->GetNameOr("BM"), "Multiply");
    }
}

TEST(MarkupAppearance, AHighlightsBoxHoldsTheEndsThatBulgeOutOfItsQuadrilateral) {
    // The ends curve out by 0.2357 of the quadrilateral's height at their control points, here 3.7712.
    CPDFDocument document;
    CPDFAnnotation& highlight = NewMarkup(document, AnnotationType::Highlight);
    BuiltAppearance(highlight);
    const Rect box = NormalAppearance(highlight).GetDictionary().GetRect("BBox");
    // The bulge is sideways: the box runs from 0 - 3.7712 to 100 + 3.7712, while bottom and top
    // stay at 0 and 16.
    EXPECT_NEAR(box.left, -3.7712, 1e-3);
    EXPECT_NEAR(box.right, 103.7712, 1e-3);
    EXPECT_NEAR(box.bottom, 0, 1e-3);
    EXPECT_NEAR(box.top, 16, 1e-3);
    const AnnotRect rect = highlight.GetAnnotRect();
    EXPECT_NEAR(rect.left, box.left, 1e-3);
    EXPECT_NEAR(rect.right, box.right, 1e-3);
}

TEST(MarkupAppearance, WithoutQuadrilateralsTheRectangleStays) {
    CPDFDocument document;
    CPDFAnnotation& highlight = *CreateAnnotation(document, AnnotationType::Highlight);
    highlight.SetRect("Rect", {10, 20, 30, 40});
    BuiltAppearance(highlight);
    EXPECT_EQ(highlight.GetAnnotRect(), (AnnotRect{10, 40, 30, 20}));
    EXPECT_EQ(NormalAppearance(highlight).GetDictionary().GetRect("BBox"), (Rect{10, 20, 30, 40}));
}

TEST(MarkupAppearance, CaretsCurveInToANarrowTopAndTurnWithRotate) {
    CPDFDocument document;
    auto& caret = static_cast<CPDFCaretAnnotation&>(*CreateAnnotation(document, AnnotationType::Caret));
    caret.SetRect("Rect", {0, 0, 20, 20});
    caret.SetRectDifferences({1, 2, 3, 4});
    const std::string content = BuiltAppearance(caret);
    // The differences are taken off left, top, right and bottom, which leaves x from 1 to 17 and y
    // from 4 to 18. The middle is x = 9, so the narrow top runs from 8.99 to 9.01, and the curve's
    // middle control point lies at y = (4 + 18) / 2 = 11.
    EXPECT_TRUE(Has(content, ".99 4 m 1 4 l 8.99 4 8.99 11 8.99 18 c 9.01 18 l ")) << content;
    EXPECT_FALSE(NormalAppearance(caret).GetDictionary().HasKey("Matrix"));
    // Rotation goes into the form's Matrix and leaves BBox unrotated; an annotation without Rotate
    // gets no Matrix at all.
    caret.SetNumber("Rotate", 90.7);
    BuiltAppearance(caret);
    EXPECT_EQ(NormalAppearance(caret).GetDictionary().GetRect("BBox"), (Rect{0, 0, 20, 20}));
    EXPECT_EQ(NormalAppearance(caret).GetDictionary().GetNumbers("Matrix").size(), 6u);
}

/// A page with black text under a half-opaque yellow highlight, as another reader draws it.
TEST(MarkupAppearance, AHalfOpaqueHighlightKeepsItsTextDark) {
    // The text is stood in for by a black bar from (20, 20) to (80, 40). The quadrilateral below
    // reaches ten points beyond it on each side, so one pixel can test the bar and another the
    // bare paper.
    auto document = OpenDocument(PdfBuilder::OnePage("0 0 0 rg 20 20 60 20 re f", "", "/MediaBox [0 0 100 60]"));
    CPDFPage& page = *document->GetPageAt(0);
    CPDFAnnotation& highlight = *CreateAnnotation(*document, AnnotationType::Highlight);
    highlight.SetColor({1, 1, 0}, false);
    highlight.SetOpacity(0.5);
    highlight.InsertQuad(0, {{{10, 10}, {90, 10}, {90, 50}, {10, 50}}});
    page.AddAnnotation(&highlight, nullptr);
    highlight.UpdateAppearance();

    ScratchFolder folder;
    ASSERT_TRUE(document->SaveToFile(folder.Path("marked.pdf").c_str(), nullptr));
    EXPECT_EQ(folder.Run("qpdf --check marked.pdf").exitCode, 0) << folder.Run("qpdf --check marked.pdf").out;
    // At 72 dots per inch one pixel is one point, and without anti-aliasing no edge blends into
    // the colours that are read.
    folder.Output("pdftoppm -r 72 -singlefile -aa no -aaVector no marked.pdf picture");
    const std::string picture = folder.Read("picture.ppm");
    unsigned width = 0, height = 0, maximum = 0;
    int header = 0;
    // %n stores how many characters were read and does not count as a conversion, so three is the
    // full result.
    ASSERT_EQ(std::sscanf(picture.c_str(), "P6 %u %u %u%n", &width, &height, &maximum, &header), 3);
    const auto pixel = [&](unsigned x, unsigned y) {
        // One white-space byte follows the header, hence the + 1. Rows run from the top: on this
        // 100 by 60 page, (50, 30) is row 30 and starts at byte (30 * 100 + 50) * 3 = 9150 of the
        // pixels. y must be from 1 to the height, since 0 would be the row after the last.
        const auto* at = reinterpret_cast<const uint8_t*>(picture.data()) + header + 1 + ((height - y) * width + x) * 3;
        return std::array<int, 3>{at[0], at[1], at[2]};
    };
    EXPECT_EQ(pixel(50, 30), (std::array<int, 3>{0, 0, 0}));  // the text stays black
    const std::array<int, 3> paper = pixel(50, 45);           // yellow at half strength over white
    EXPECT_GE(paper[0], 250);
    EXPECT_GE(paper[1], 250);
    // Yellow multiplied with white leaves no blue; half of that over white paper is 255 / 2, about
    // 128.
    EXPECT_NEAR(paper[2], 128, 3);
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

// A file's rectangle may be far from the marks; the appearance made for drawing puts the mark where its
// quadrilateral is.
TEST(MarkupAppearance, MarksWithoutAppearanceAreDrawnWhereTheirQuadrilateralsAre) {
    // Declared first so that it is destroyed last, after the bitmap that needs GDI+ running.
    const Win::GdiPlusSession session;
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/Annots [5 0 R]")
                                     .Object(5,
                                             "<< /Type /Annot /Subtype /Highlight /C [1 1 0] "
                                             "/QuadPoints [20 60 80 60 20 40 80 40] /Rect [150 150 190 190] >>"));
    Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics object before the bitmap's pixels are read.
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        // Maps page y to bitmap row 200 - y. The middle of the quadrilateral, (50, 50), lands on
        // pixel (50, 150), and the middle of the far-off /Rect, (170, 170), on (170, 30).
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 200);
        graphics.SetTransform(&flip);
        DrawPage(*document->GetPageAt(0), &graphics, 0xFFFFFFFF, 0, 0, 1, nullptr);
    }
    Gdiplus::Color mark, elsewhere;
    bitmap.GetPixel(50, 150, &mark);
    bitmap.GetPixel(170, 30, &elsewhere);
    // Yellow, multiplied with the white of the page.
    EXPECT_EQ(mark.GetValue() & 0xFFFF00, 0xFFFF00u);
    EXPECT_LT(mark.GetB(), 0xC0);
    EXPECT_EQ(elsewhere.GetValue() & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace Testing
