#include <gmock/gmock.h>
#include <mvpdf/Pages.h>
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

}  // namespace
