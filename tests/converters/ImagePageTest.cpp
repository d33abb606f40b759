/*
 * Makes pages from GDI+ bitmaps with MakeImagePage in a document that already has one page, then
 * reads back the page's box, its content operators and the image object behind them. Successful
 * calls insert at the given index; a call with nothing to show returns null and leaves the page
 * count as it was. The optional last argument carries the bytes of the file that the bitmap came
 * from, which decides whether the image is embedded as it is or encoded again from pixels.
 */
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <unordered_set>

#include "content/Page.h"
#include "converters/images/ImagePage.h"
#include "objects/Objects.h"
#include "objects/Utilities.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "platform/Com.h"
#include "support/Documents.h"

namespace PDF::Converters {
namespace {

// Turns the page's content back into PDF operators, so tests can search it as text and compare the
// order in which things are painted.
std::string WrittenContent(CPDFPage& page) {
    return std::string(AsText(page.GetLoadedContent().Write()));
}

TEST(ImagePage, ShowsTheBitmapOnAPageOfItsSizeAtTheIndex) {
    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage("0 0 m S"));
    Gdiplus::Bitmap bitmap(600, 300, PixelFormat24bppRGB);
    bitmap.SetResolution(300, 300);
    ImageLayout layout;
    // Zero asks for the bitmap's own resolution: 600 pixels at 300 dpi are 600 × 72 / 300 = 144
    // points, and 300 pixels are 72.
    layout.resolutionX = 0;
    layout.resolutionY = 0;
    // A background colour with a zero top byte is painted; 0xFF000000, used in the other tests,
    // means none.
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
    // PDF draws an image into the unit square, so this matrix alone gives it its size of 144 by 72
    // points.
    EXPECT_NE(content.find("144 0 0 72 0 0 cm"), std::string::npos) << content;
}

TEST(ImagePage, NoBackgroundAndAnEmptySourceRectangle) {
    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage("0 0 m S"));
    Gdiplus::Bitmap bitmap(10, 10, PixelFormat24bppRGB);
    CPDFPage* page = MakeImagePage(*document, 1, bitmap, {}, nullptr, 0xFF000000);
    ASSERT_TRUE(page);
    EXPECT_EQ(WrittenContent(*page).find(" re f"), std::string::npos);
    // Starts beyond the 10 by 10 bitmap, so no pixel is left to show. The count stays at 2, the
    // first page and the one made above.
    const PixelRect outside{20, 20, 5, 5};
    EXPECT_FALSE(MakeImagePage(*document, 0, bitmap, {}, &outside, 0xFF000000));
    EXPECT_EQ(document->GetPageCount(), 2u);
}

/// The one image that `page` shows.
CPDFImage* ImageOf(CPDFPage& page) {
    // A set, so an image drawn more than once on the page counts once.
    std::unordered_set<CPDFObject*> images;
    page.CollectImages(images);
    EXPECT_EQ(images.size(), 1u);
    return images.empty() ? nullptr : dynamic_cast<CPDFImage*>(*images.begin());
}

TEST(ImagePage, JpegFilesAreEmbeddedUnchangedUnlessARectangleIsAsked) {
    Gdiplus::Bitmap drawn(8, 4, PixelFormat24bppRGB);
    drawn.SetPixel(1, 1, Gdiplus::Color(255, 200, 30, 40));
    CLSID jpegEncoder;
    ASSERT_GE(GetEncoderClsid(L"image/jpeg", jpegEncoder), 0);
    const auto stream = Win::ComPtr<IStream>::Adopt(SHCreateMemStream(nullptr, 0));
    ASSERT_EQ(drawn.Save(stream.Get(), &jpegEncoder, nullptr), Gdiplus::Ok);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    Bytes file(static_cast<size_t>(stat.cbSize.QuadPart));
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(file.data(), static_cast<ULONG>(file.size()), &read);
    // GDI+ may go on reading from the stream while the bitmap exists, so `stream` has to outlive
    // `bitmap`. The bitmap and `file` now hold the same picture, decoded and as stored.
    Gdiplus::Bitmap bitmap(stream.Get());
    ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);

    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage("0 0 m S"));
    CPDFImage* embedded = ImageOf(*MakeImagePage(*document, 0, bitmap, {}, nullptr, 0xFF000000, file));
    ASSERT_TRUE(embedded);
    EXPECT_EQ(ToBytes(embedded->GetStoredData()), file);
    EXPECT_EQ(embedded->GetDictionary().GetNameOr("Filter"), "DCTDecode");
    EXPECT_EQ(embedded->GetDictionary().GetNameOr("ColorSpace"), "DeviceRGB");
    EXPECT_EQ(embedded->GetDictionary().GetIntOr("Width"), 8);

    // A part of a JPEG cannot be taken from its bytes unchanged, so the file is passed over and
    // the left half, 4 of 8 pixels, is encoded from the bitmap.
    const PixelRect left{0, 0, 4, 4};
    CPDFImage* cut = ImageOf(*MakeImagePage(*document, 0, bitmap, {}, &left, 0xFF000000, file));
    ASSERT_TRUE(cut);
    EXPECT_NE(cut->GetDictionary().GetNameOr("Filter"), "DCTDecode");
    EXPECT_EQ(cut->GetDictionary().GetIntOr("Width"), 4);
    // A file whose header cannot be read is not embedded either.
    CPDFImage* damaged =
        ImageOf(*MakeImagePage(*document, 0, bitmap, {}, nullptr, 0xFF000000, ByteSpan(file).first(20)));
    // The page is still made, because the decoded bitmap can stand in for the unreadable bytes.
    ASSERT_TRUE(damaged);
    EXPECT_NE(damaged->GetDictionary().GetNameOr("Filter"), "DCTDecode");
}

}  // namespace
}  // namespace PDF::Converters
