/*
 * Checks how an annotation's canvas turns icons, text and GDI drawings into the annotation's
 * appearance, and how the annotation's rectangle follows. CanvasFixture builds a page with one
 * text note and keeps that note's canvas; the tests draw through the canvas and read the effect
 * back from the note. A GDI drawing has to be opened with BeginDraw and closed with EndDraw before
 * another can begin on that canvas. Two tests finish by saving the document, so that qpdf can
 * judge the file's structure.
 */
#include <gmock/gmock.h>
#include <mvpdf/Annotations.h>
#include <mvpdf/Canvas.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include <string>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using testing::HasSubstr;
using Testing::LibraryDocument;
using testing::Not;
using Testing::PdfBuilder;

/// A note on a page of 200 points, and its canvas.
struct CanvasFixture {
    // Create returns an index, which GetAnnotation turns into the note. The rectangle is given as
    // left, top, right, bottom, so the note starts 20 points wide and 20 high.
    CanvasFixture() {
        document.Open(PdfBuilder::OnePage().Build());
        annotations = document->GetPages()->GetPage(0)->GetAnnotations();
        note = annotations->GetAnnotation(annotations->Create(kAnnotText));
        note->SetRect({100, 80, 120, 100});
        canvas = note->GetCanvas();
    }
    /// Width and height, in points.
    std::pair<double, double> Size() const {
        // Bottom is the larger of the two vertical values, as y grows downwards here.
        const PDF_Rect rect = note->GetRect();
        return {rect.right - rect.left, rect.bottom - rect.top};
    }

    // The pointers below are borrowed from this document and are not released by the fixture.
    LibraryDocument document;
    IAnnotations* annotations = nullptr;
    IAnnotation* note = nullptr;
    IPDFCanvas* canvas = nullptr;
};

TEST(Canvas, IconsTakeTheirSizeAndKeepTheLowerCorner) {
    CanvasFixture fixture;
    // Ends the test here on a null canvas, since the lines below dereference it.
    ASSERT_NE(fixture.canvas, nullptr);
    EXPECT_EQ(fixture.note->GetCanvas(), fixture.canvas);
    // Red lies in the low byte of the value, as in a Windows COLORREF.
    const PDF_Color red{kColorRGB, 0x0000FF};
    fixture.canvas->SetColor(&red);
    fixture.canvas->SetStampIcon(1);
    // The note began with its left and its bottom at 100, and the stamp must keep both. Its height
    // of 40 therefore puts the top at 60.
    const PDF_Rect rect = fixture.note->GetRect();
    EXPECT_NEAR(rect.left, 100, 1e-4);
    EXPECT_NEAR(rect.bottom, 100, 1e-4);
    EXPECT_NEAR(rect.bottom - rect.top, 40, 1e-4);
    EXPECT_GT(rect.right - rect.left, 100);
    // The text icon brings its own size of 20 by 20 and does not inherit that of the wide stamp.
    fixture.canvas->SetTextIcon(3);
    EXPECT_NEAR(fixture.Size().first, 20, 1e-4);
    EXPECT_NEAR(fixture.Size().second, 20, 1e-4);
}

TEST(Canvas, TextDrawingsAndPicturesBecomeTheAppearance) {
    CanvasFixture fixture;
    fixture.canvas->SetFontStyle(1);
    fixture.canvas->SetText(L"Signed", L"Arial", 24);
    // The note was 20 points wide, so a width over 40 comes from the text. The bounds are loose
    // because glyph widths depend on the font that Arial resolves to.
    EXPECT_GT(fixture.Size().first, 40);
    EXPECT_GT(fixture.Size().second, 15);

    const HDC dc = fixture.canvas->BeginDraw(72, 36);
    ASSERT_NE(dc, nullptr);
    // A drawing is already open on this canvas, so a second one is refused until EndDraw.
    EXPECT_EQ(CodeOf([&] { fixture.canvas->BeginDraw(10, 10); }), IExceptionInvalidUse().GetCode());
    // A second note has no drawing open, so the refusals below come from the sizes alone.
    IPDFCanvas* other = fixture.annotations->GetAnnotation(fixture.annotations->Create(kAnnotText))->GetCanvas();
    EXPECT_EQ(CodeOf([&] { other->BeginDraw(1e300, 10); }), IExceptionInvalidUse().GetCode());
    EXPECT_EQ(CodeOf([&] { other->BeginDraw(10, -1); }), IExceptionInvalidUse().GetCode());
    // The rectangle is smaller than the drawing area. The note must still take the 72 by 36 given
    // to BeginDraw, not the extent of what was drawn.
    Rectangle(dc, 0, 0, 50, 25);
    fixture.canvas->EndDraw(nullptr);
    EXPECT_NEAR(fixture.Size().first, 72, 1);
    EXPECT_NEAR(fixture.Size().second, 36, 1);
    EXPECT_EQ(CodeOf([&] { fixture.canvas->EndDraw(nullptr); }), IExceptionInvalidUse().GetCode());

    // Null objects raise the bad pointer error, while a null GDI handle raises the bad handle
    // error.
    EXPECT_EQ(CodeOf([&] { fixture.canvas->SetBitmap(nullptr); }), IExceptionBadPtr().GetCode());
    EXPECT_EQ(CodeOf([&] { fixture.canvas->SetMetafile(nullptr); }), IExceptionBadPtr().GetCode());
    EXPECT_EQ(CodeOf([&] { fixture.canvas->SetHBITMAP(nullptr); }), IExceptionBadHandle().GetCode());

    const Testing::ScratchFolder folder;
    folder.Write("canvas.pdf", fixture.document.Save());
    EXPECT_EQ(folder.Run("qpdf --check canvas.pdf").exitCode, 0) << folder.Run("qpdf --check canvas.pdf").out;
}

TEST(Canvas, OddPicturesAndSizesGiveAnAppearanceOrTheDocumentedError) {
    CanvasFixture fixture;
    IPDFCanvas& canvas = *fixture.canvas;
    // The calls from here to SetEMF are expected to return without raising, whatever their
    // arguments; an exception would end the test as failed.
    canvas.SetText(L"", L"", 0);
    canvas.SetText(nullptr, L"No Such Face", -5);
    canvas.SetText(L"x", nullptr, 1e6);
    canvas.SetRotation(450);
    // An opacity beyond 255 is full opacity: the appearance sets none, rather than one beyond 1.
    canvas.SetOpacity(1000);
    canvas.SetText(L"Opaque", L"Arial", 12);
    canvas.SetStampIcon(-1);
    canvas.SetAttachmentIcon(99);
    canvas.SetWMF(nullptr);
    canvas.SetEMF(nullptr);
    // An arbitrary number, not a bitmap that GDI created.
    EXPECT_EQ(CodeOf([&] { canvas.SetHBITMAP(reinterpret_cast<HBITMAP>(0x1234)); }), IExceptionBadHandle().GetCode());
    // An empty area is accepted, unlike the negative height refused in the test above.
    const HDC empty = canvas.BeginDraw(0, 0);
    ASSERT_NE(empty, nullptr);
    canvas.EndDraw(nullptr);
    const Testing::ScratchFolder folder;
    folder.Write("odd.pdf", fixture.document.Save());
    EXPECT_EQ(folder.Run("qpdf --check odd.pdf").exitCode, 0) << folder.Run("qpdf --check odd.pdf").out;
    // An opacity of 1000 carried through unchecked would be 1000 / 255, about 3.92, and would show
    // up as "/CA 3". The qdf form is uncompressed, so the text can be searched.
    EXPECT_THAT(folder.Output("qpdf --qdf --object-streams=disable odd.pdf -"), Not(HasSubstr("/CA 3")));
}

}  // namespace
