/*
 * Drives an editable document of pages through its interfaces: the library creates a page, the
 * document takes it at an index, and the page is then measured, scaled, drawn, searched for
 * pictures or exchanged with a PDF document. The fixture gives each test an empty document of its
 * own, so no pages carry over from one test to the next. Expected numbers are worked out by hand
 * from the page's size, box and matrix, and drawing is checked through a pixel.
 */
#include <gtest/gtest.h>
#include <mvpdf/Callbacks.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/DrawableDocument.h>

#include <array>
#include <vector>

#include "document/Document.h"
#include "platform/GdiPlus.h"
#include "richedit/Bitmap.h"
#include "richedit/DrawState.h"
#include "richedit/EditorDocument.h"
#include "richedit/Library.h"
#include "richedit/Page.h"
#include "support/Documents.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

using Testing::PdfBuilder;

// Keeps the percentages in the order they arrive, repeats included, so a test can compare the
// whole sequence.
struct Percentages final : MV_PDF_LIB::IProgress {
    void SetProgress(int percent) override { reported.push_back(percent); }
    std::vector<int> reported;
};

class EditorDocument : public ::testing::Test {
protected:
    // Declared before the document so that GDI+ starts first and, as members are destroyed in
    // reverse order, shuts down only after the document has let go of its pages.
    Win::GdiPlusSession m_gdiplus;
    CDocument m_document;
};

TEST_F(EditorDocument, PagesReportTheirTurnedAndScaledSize) {
    IPage* page = CRELibrary::Get().CreatePage(200, 100);
    page->SetRotation(90);
    page->SetUserUnit(2);
    m_document.InsertPage(0, page);
    const PDF_Size size = m_document.GetPageSize(0);
    // The quarter turn swaps 200 x 100 into 100 x 200, and the user unit of 2 doubles both sides
    // to 200 x 400.
    EXPECT_EQ(size.width, 200);
    EXPECT_EQ(size.height, 400);
    // The box's corner at its origin lands where the turned page shows it.
    const PDF::Point corner = m_document.PageMatrix(0).Apply(PDF::Point{0, 0});
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
    EXPECT_THROW(m_document.GetPageSize(1), IExceptionOutOfRange);
}

TEST_F(EditorDocument, PagesAreInsertedAtTheCountAndNoFurther) {
    IPage* first = CRELibrary::Get().CreatePage(10, 10);
    IPage* second = CRELibrary::Get().CreatePage(20, 20);
    m_document.InsertPage(0, first);
    m_document.InsertPage(1, second);
    IPage* stray = CRELibrary::Get().CreatePage(30, 30);
    // With two pages the valid positions are 0 to 2, where 2 appends, so 3 would leave a gap.
    EXPECT_THROW(m_document.InsertPage(3, stray), IExceptionOutOfRange);
    EXPECT_THROW(m_document.InsertPage(0, nullptr), IExceptionBadPtr);
    // The refused page never entered the document, so the test has to dispose of it itself.
    stray->DeleteIfUnreferenced();
    // Neither failed insertion may disturb the pages already there.
    EXPECT_EQ(m_document.GetPage(1), second);
    m_document.RemovePage(0);
    EXPECT_EQ(m_document.GetPageCount(), 1u);
    // Pages behind a removed one move down by one index.
    EXPECT_EQ(m_document.GetPage(0), second);
    EXPECT_THROW(m_document.RemovePage(1), IExceptionOutOfRange);
    // A page without text gives a result code here, not an exception.
    EXPECT_EQ(m_document.ReplaceText(0, 0, 1, L"x"), PDFQUORVEL::ReplaceTextResult::NotFound);
    // The document answers generation 3 to the viewer, and its content provider its own version.
    EXPECT_EQ(static_cast<QuickViewer::IDocument&>(m_document).GetVersion(), QuickViewer::kDocumentG3);
    EXPECT_EQ(m_document.GetContentProvider()->GetVersion(), 1);
}

TEST_F(EditorDocument, ImportAndExportReportProgressAndKeepThePages) {
    const auto source = Testing::OpenDocument(PdfBuilder::Pages(3));
    Percentages progress;
    m_document.ImportPages(source.get(), &progress);
    // For three pages the page index times 100 / 3, rounded down, gives 0, 33 and 66, after one
    // opening 0. No closing 100 is sent.
    EXPECT_EQ(progress.reported, (std::vector<int>{0, 0, 33, 66}));
    ASSERT_EQ(m_document.GetPageCount(), 3u);
    EXPECT_EQ(m_document.GetPageSize(2).width, 202);
    // Page indexes start at 0 while the text on the pages counts from 1, so index 1 holds "Page
    // 2". The caller owns the returned string and frees it with SysFreeString.
    wchar_t* text = m_document.GetPageText(1, 0, PDFQUORVEL::IContentProvider::kEndOfPage, {});
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::wstring(text).find(L"Page 2"), std::wstring::npos);
    SysFreeString(text);

    // Written into the pages of another document: as new pages, or into those it has.
    const auto target = Testing::OpenDocument(PdfBuilder::OnePage());
    // True appends new pages: the target's one page plus three makes four. A null progress is
    // accepted.
    m_document.ExportPages(target.get(), true, nullptr);
    EXPECT_EQ(target->GetPageCount(), 4u);
    const auto shorter = Testing::OpenDocument(PdfBuilder::Pages(2));
    // False writes into existing pages, and three pages do not fit into two.
    EXPECT_THROW(m_document.ExportPages(shorter.get(), false, nullptr), IExceptionOutOfRange);
    EXPECT_THROW(m_document.ImportPages(nullptr, nullptr), IExceptionBadHandle);
}

TEST_F(EditorDocument, TheSelectionIsDrawnOnlyWhenAsked) {
    IPage* page = CRELibrary::Get().CreatePage(20, 20);
    m_document.InsertPage(0, page);
    ISelection* selection = m_document.GetPageSelection(0);
    // Red sits in the low byte, so 0x0000FF is pure red, and full opacity keeps the background
    // from showing through.
    selection->SetColor(PDF_Color{kColorRGB, 0x0000FF});
    selection->SetOpacity(255);
    // The quad covers the whole page, so the pixel sampled at its centre lies inside the
    // selection.
    const PDF_Quad quad{{{0, 0}, {20, 0}, {20, 20}, {0, 20}}};
    selection->InsertQuad(0, &quad);
    for (const bool asked : {false, true}) {
        Gdiplus::Bitmap bitmap(20, 20, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        m_document.DrawPageEx(0, &graphics, 0, asked ? uint32_t{kDrawSelection} : 0u);
        Gdiplus::Color colour;
        bitmap.GetPixel(10, 10, &colour);
        // White also has red at 255, so it is the blue channel that tells the selection from the
        // bare background. Comparing with the flag checks both cases: drawn when asked, absent
        // when not.
        EXPECT_EQ(colour.GetR() == 255 && colour.GetB() == 0, asked) << asked;
    }
}

TEST_F(EditorDocument, ScalingAPageMovesItsObjectsWithTheBox) {
    // Scale(-1, 1) of the box (10, 0, 100, 50) gives (-110, 0, 100, 50).
    IPage* page = CRELibrary::Get().CreatePage(100, 50);
    m_document.InsertPage(0, page);
    const RectF box{10, 0, 100, 50};
    page->SetBounds(&box);
    auto& pageEx = dynamic_cast<IPageEx&>(*page);
    // Mirroring sends the right edge, 10 + 100 = 110, to -110, which becomes the new left edge.
    // The width stays positive.
    pageEx.Scale(-1, 1);
    RectF scaled{};
    page->GetBounds(&scaled, nullptr);
    EXPECT_EQ((std::array{scaled.x, scaled.y, scaled.width, scaled.height}), (std::array{-110.f, 0.f, 100.f, 50.f}));

    // An object placed at (30, 20) lies at (60, 60) once the page is twice as wide and three times as tall.
    IContentObject* object = CRELibrary::Get().CreateContentObject(kContentGroup, page->GetObjects());
    // The object is created after the mirroring, so only the later Scale(2, 3) affects it.
    const Gdiplus::Matrix placed(1, 0, 0, 1, 30, 20);
    object->SetMatrix(&placed);
    pageEx.Scale(2, 3);
    Gdiplus::Matrix matrix;
    object->GetMatrix(&matrix);
    // The object's own origin maps to its placement, so (30, 20) becomes (30 * 2, 20 * 3).
    Gdiplus::PointF corner(0, 0);
    matrix.TransformPoints(&corner, 1);
    EXPECT_EQ(corner.X, 60);
    EXPECT_EQ(corner.Y, 60);
}

TEST_F(EditorDocument, PicturesAreReportedWhereThePageMatrixPutsThem) {
    IPage* page = CRELibrary::Get().CreatePage(100, 100);
    m_document.InsertPage(0, page);
    auto* image =
        static_cast<IBitmapImage*>(CRELibrary::Get().CreateContentObject(kContentBitmapImage, page->GetObjects()));
    IBitmap* bitmap = CRELibrary::Get().CreateBitmap();
    // The 2 x 2 pixel size differs from the 30 x 40 rectangle, so the outline can match only if it
    // comes from the rectangle.
    Gdiplus::Bitmap pixels(2, 2, PixelFormat32bppARGB);
    dynamic_cast<IBitmapEx*>(bitmap)->SetGdiplusBitmap(&pixels);
    image->SetBitmap(bitmap);
    const RectF rect{10, 20, 30, 40};
    image->SetRect(&rect);
    const Gdiplus::Matrix shifted(1, 0, 0, 1, 5, 7);
    page->SetMatrix(&shifted);
    struct Outlines final : PDFQUORVEL::IEnumPicturesCallback {
        bool OnPicture(void*, const PDF_Quad* outline) override {
            // Copies the quad, so the checks after the enumeration do not depend on the pointer
            // passed in.
            quads.push_back(*outline);
            return true;
        }
        std::vector<PDF_Quad> quads;
    } outlines;
    m_document.EnumPictures(0, &outlines);
    ASSERT_EQ(outlines.quads.size(), 1u);
    // The first row of the image is its top edge, at y 20 + 40, moved by the page's matrix.
    EXPECT_EQ(outlines.quads[0].points[0].x, 15);
    // Points 0 and 2 are opposite corners. Shifted by (5, 7), the left edge is 10 + 5 = 15 and the
    // top 60 + 7 = 67, while the right edge is 40 + 5 = 45 and the bottom 20 + 7 = 27.
    EXPECT_EQ(outlines.quads[0].points[0].y, 67);
    EXPECT_EQ(outlines.quads[0].points[2].x, 45);
    EXPECT_EQ(outlines.quads[0].points[2].y, 27);
}

}  // namespace
}  // namespace MV_PDF_LIB::RichEdit
