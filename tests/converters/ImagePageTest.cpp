#include <gtest/gtest.h>

#include "content/Page.h"
#include "converters/images/ImagePage.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "support/Documents.h"

namespace PDF::Converters {
namespace {

std::string WrittenContent(CPDFPage& page) {
    return std::string(AsText(page.GetLoadedContent().Write()));
}

TEST(ImagePage, ShowsTheBitmapOnAPageOfItsSizeAtTheIndex) {
    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage("0 0 m S"));
    Gdiplus::Bitmap bitmap(600, 300, PixelFormat24bppRGB);
    bitmap.SetResolution(300, 300);
    ImageLayout layout;
    layout.resolutionX = 0;
    layout.resolutionY = 0;
    CPDFPage* page = MakeImagePage(*document, 0, bitmap, layout, nullptr, 0x00FFFFFF);
    ASSERT_TRUE(page);
    EXPECT_EQ(document->GetPageCount(), 2u);
    EXPECT_EQ(document->GetPageAt(0), page);
    const Rect box = page->GetVisibleBox();
    EXPECT_DOUBLE_EQ(box.right, 144);
    EXPECT_DOUBLE_EQ(box.top, 72);
    // The background goes underneath the image.
    const std::string content = WrittenContent(*page);
    EXPECT_LT(content.find("0 0 144 72 re f"), content.find("Do")) << content;
    EXPECT_NE(content.find("144 0 0 72 0 0 cm"), std::string::npos) << content;
}

TEST(ImagePage, NoBackgroundAndAnEmptySourceRectangle) {
    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage("0 0 m S"));
    Gdiplus::Bitmap bitmap(10, 10, PixelFormat24bppRGB);
    CPDFPage* page = MakeImagePage(*document, 1, bitmap, {}, nullptr, 0xFF000000);
    ASSERT_TRUE(page);
    EXPECT_EQ(WrittenContent(*page).find(" re f"), std::string::npos);
    const PixelRect outside{20, 20, 5, 5};
    EXPECT_FALSE(MakeImagePage(*document, 0, bitmap, {}, &outside, 0xFF000000));
    EXPECT_EQ(document->GetPageCount(), 2u);
}

}  // namespace
}  // namespace PDF::Converters
