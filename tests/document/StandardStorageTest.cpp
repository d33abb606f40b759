/*
 * Checks two things against real GDI+ objects: that a document's standard storage returns one
 * stable stream per item index, plus a template and a poster, and that drawing a form maps its
 * /BBox onto a target rectangle, judged by reading pixels back.
 */
#include <gtest/gtest.h>

#include "document/StandardStorage.h"
#include "dom/tools/StdAnnotsTemplates.h"
#include "objects/Objects.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;

TEST(StandardStorage, HandsOutEachItemOnceAndThePoster) {
    // Declared first so that it is destroyed last: GDI+ must still be running when the poster
    // bitmap is released.
    const Win::GdiPlusSession session;
    CPDFDocument document;
    IPDFStandardStorage& storage = GetStandardStorage(document);
    const int signature = static_cast<int>(DOM::Tools::StandardPicture::SignatureAppearance);
    CPDFStream* item = storage.GetStandardItem(signature);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(storage.GetStandardItem(signature), item);
    // The count is one past the last valid index, so this asks for the first index out of range
    // and expects null.
    EXPECT_EQ(storage.GetStandardItem(DOM::Tools::kStandardPictureCount), nullptr);
    uint32_t key = 0;
    EXPECT_NE(storage.GetTemplate(0x4, "Draft", key), nullptr);
    EXPECT_EQ(key, 0xF75C3Cu);
    const std::unique_ptr<Gdiplus::Bitmap> poster = storage.GetMoviePoster();
    ASSERT_NE(poster, nullptr);
    EXPECT_GT(poster->GetHeight(), 0u);
}

TEST(StandardStorage, FormsAreScaledIntoTheirRectangle) {
    const Win::GdiPlusSession session;
    const auto document = OpenDocument(PdfBuilder::OnePage()
                                           .Stream(5, "/Subtype /Form /BBox [10 10 20 20]", "1 0 0 rg 10 10 5 10 re f")
                                           .Stream(6, "/Subtype /Form /BBox [10 10 10 20]", "0 0 1 rg 0 0 99 99 re f"));
    Gdiplus::Bitmap bitmap(40, 40, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    DrawFormInRect(Gdiplus::RectF(0, 0, 40, 40), LoadAs<CPDFStream>(*document, 6), graphics);
    DrawFormInRect(Gdiplus::RectF(0, 0, 40, 40), LoadAs<CPDFStream>(*document, 5), graphics);
    Gdiplus::Color left, right;
    bitmap.GetPixel(10, 20, &left);
    bitmap.GetPixel(30, 20, &right);
    EXPECT_EQ(left.GetValue(), 0xFFFF0000u);   // the left half of the box, drawn upright
    EXPECT_EQ(right.GetValue(), 0xFFFFFFFFu);  // and the flat form draws nothing
}

}  // namespace
}  // namespace Testing
