/*
 * Imports pages from two PDFs into an editor document, shows that document in a viewer host, and
 * checks both the drawn pixels and the text search on it.
 */
#include <gtest/gtest.h>

#include "richedit/EditorDocument.h"
#include "viewer/FindManager.h"
#include "viewer/ViewerFixture.h"

namespace {

using Testing::PdfBuilder;
using Testing::ViewerHost;

TEST(EditorDocumentView, TheViewerDrawsAndSearchesTheEditorsPages) {
    const auto source = Testing::OpenDocument(PdfBuilder::OnePage("1 0 0 rg 0 0 100 200 re f"));
    const auto pages = Testing::OpenDocument(PdfBuilder::Pages(3));
    MV_PDF_LIB::RichEdit::CDocument document;
    // With null as second argument the whole source is taken, each import going behind the last: 1
    // page and 3 make 4.
    document.ImportPages(source.get(), nullptr);
    document.ImportPages(pages.get(), nullptr);
    ViewerHost host(400, 300);
    host.layout->SetDocument(&document);
    ASSERT_EQ(host.layout->GetPageCount(), 4u);

    // The page's left half is red, upright, as the viewer places pages from their top-left corner.
    const POINT left = host.DevicePoint(0, 50, 20);
    const POINT right = host.DevicePoint(0, 150, 20);
    EXPECT_EQ(host.PixelAt(left.x, left.y), 0xFF0000u);
    EXPECT_EQ(host.PixelAt(right.x, right.y), 0xFFFFFFu);

    MV_PDF_LIB::QuickViewer::IFindManager& find = *host.layout->GetFindManager();
    find.SetText(L"page 2");
    ASSERT_TRUE(find.Find(false, nullptr));
    // "page 2" is the second imported numbered page, and the red page before it moves it to index
    // 2.
    EXPECT_EQ(find.GetResultPage(), 2u);
    host.layout->SetDocument(nullptr);
}

}  // namespace
