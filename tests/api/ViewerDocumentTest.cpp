#include <gmock/gmock.h>
#include <windows.h>

#include <gdiplus.h>
#include <mvpdf/Pages.h>
#include <mvpdf/engine/Annotation.h>
#include <mvpdf/engine/Document.h>
#include <mvpdf/engine/Pages.h>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

TEST(ViewerDocument, TheEngineDocumentShowsItsPagesAsTheyAreDisplayed) {
    LibraryDocument document;
    document.Open(
        PdfBuilder::OnePage("", "", "/MediaBox [0 0 300 500] /CropBox [10 20 210 420] /Rotate 90 /UserUnit 2").Build());
    PDFQUORVEL::IPages& pages = *document->GetEngineDocument(0)->GetPages();
    QuickViewer::IDocumentG4& viewed = pages;
    ASSERT_EQ(viewed.GetVersion(), QuickViewer::kDocumentG4);
    EXPECT_EQ(viewed.GetPageCount(), 1u);
    EXPECT_EQ(viewed.GetDocument(), document->GetEngineDocument(0));

    // Cropped, turned and scaled by the user unit.
    const PDF_Size size = viewed.GetPageSize(0);
    EXPECT_EQ(size.width, 800);
    EXPECT_EQ(size.height, 400);

    PDFQUORVEL::IDrawableDocument& drawable = *viewed.GetDrawableDocument();
    const PDF_Rect box = drawable.GetPageBox(0);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 420);
    EXPECT_EQ(box.right, 210);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_EQ(drawable.GetPageRotation(0), 90);
    EXPECT_EQ(drawable.GetPageUserUnit(0), 2);

    EXPECT_EQ(CodeOf([&] { viewed.GetPageSize(1); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { drawable.GetPageBox(1); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { viewed.DrawPageEx(0, nullptr, 0, 0); }), kErrorBadPtr);
}

TEST(ViewerDocument, HandsOutEachPagesAnnotations) {
    LibraryDocument document;
    document.Open(
        PdfBuilder::OnePage("", "", "/Annots [<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] >>]").Build());
    QuickViewer::IDocumentG4& viewed = *document->GetEngineDocument(0)->GetPages();
    PDFQUORVEL::IAnnotations* annotations = viewed.GetPageAnnotations(0);
    ASSERT_NE(annotations, nullptr);
    EXPECT_EQ(annotations->GetCount(), 1u);
    EXPECT_NE(annotations->Get(0), nullptr);
    EXPECT_EQ(CodeOf([&] { viewed.GetPageAnnotations(1); }), kErrorOutOfRange);
}

TEST(ViewerDocument, DrawsPagesUprightOrInTheCallersOwnSpace) {
    const Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    {
        // Red on the left half of a page 200 wide and 100 high, blue on the right.
        LibraryDocument document;
        document.Open(
            PdfBuilder::OnePage("1 0 0 rg 0 0 100 100 re f 0 0 1 rg 100 0 100 100 re f", "", "/MediaBox [0 0 200 100]")
                .Build());
        QuickViewer::IDocumentG4& viewed = *document->GetEngineDocument(0)->GetPages();
        PDFQUORVEL::IDrawableDocument& drawable = *viewed.GetDrawableDocument();
        const auto colourAt = [](Gdiplus::Bitmap& bitmap, INT x, INT y) {
            Gdiplus::Color color;
            bitmap.GetPixel(x, y, &color);
            return color.GetValue() & 0xFFFFFF;
        };
        constexpr Gdiplus::ARGB kRed = 0xFF0000;
        constexpr Gdiplus::ARGB kBlue = 0x0000FF;

        Gdiplus::Bitmap upright(200, 100, PixelFormat24bppRGB);
        {
            Gdiplus::Graphics graphics(&upright);
            graphics.SetPageUnit(Gdiplus::UnitPixel);
            viewed.DrawPageEx(0, &graphics, 0, 0);
        }
        EXPECT_EQ(colourAt(upright, 50, 50), kRed);
        EXPECT_EQ(colourAt(upright, 150, 50), kBlue);

        // In its own user space, which a world transform that does not turn y leaves upside down and unmoved.
        Gdiplus::Bitmap own(200, 100, PixelFormat24bppRGB);
        {
            Gdiplus::Graphics graphics(&own);
            graphics.SetPageUnit(Gdiplus::UnitPixel);
            graphics.TranslateTransform(200, 0);
            graphics.ScaleTransform(-1, 1);
            drawable.DrawPage(0, &graphics, 0, 1.0, 0, 0, nullptr);
        }
        EXPECT_EQ(colourAt(own, 150, 50), kRed);
        EXPECT_EQ(colourAt(own, 50, 50), kBlue);

        Gdiplus::Graphics graphics(&own);
        EXPECT_EQ(CodeOf([&] { drawable.DrawPage(1, &graphics, 0, 1.0, 0, 0, nullptr); }), kErrorOutOfRange);
        EXPECT_EQ(CodeOf([&] { drawable.DrawPage(0, nullptr, 0, 1.0, 0, 0, nullptr); }), kErrorBadPtr);
    }
    Gdiplus::GdiplusShutdown(token);
}

}  // namespace
