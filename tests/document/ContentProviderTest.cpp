/*
 * Exercises a document's content provider: reading and replacing page text by character range,
 * listing pictures and drawing them as bitmaps, and collecting text outlines in a selection. Each
 * test opens its own copy of the same one-page document, so text replaced in one cannot show in
 * another. Handles flow from one call to the next: EnumPictures yields the picture that
 * GetPictureBitmap takes, and GetPageSelection yields the selection that GetTextGeometry fills.
 */
#include <gtest/gtest.h>

#include <mvpdf/Exceptions.h>
#include <mvpdf/Selection.h>
#include <mvpdf/engine/ContentProvider.h>
#include <mvpdf/engine/DrawableDocument.h>

#include <vector>

#include "platform/Com.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"

namespace PDF {
namespace {

using PDFQUORVEL::IContentProvider;
using PDFQUORVEL::PageTextFlag;
using PDFQUORVEL::ReplaceTextResult;

// The second Td is relative, so World starts at (10, 80), below Hello at (10, 100). The picture's
// matrix maps the unit square to a box from (50, 60) to (70, 70), and its two samples are red,
// then blue. The tests below depend on these numbers.
std::unique_ptr<CPDFDocument> TwoLinesAndAPicture() {
    // The sample data needs its explicit length of 6: without it the string would end at the first
    // zero byte.
    return Testing::OpenDocument(
        Testing::PdfBuilder::OnePage("BT /F1 12 Tf 10 100 Td (Hello) Tj 0 -20 Td (World) Tj ET "
                                     "q 20 0 0 10 50 60 cm /Im Do Q",
                                     "/Font << /F1 5 0 R >> /XObject << /Im 6 0 R >>")
            .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
            .Stream(6, "/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
                    std::string("\xFF\x00\x00\x00\x00\xFF", 6)));
}

// Gives "(null)" for a null BSTR, so that a test can tell it from an empty one.
std::wstring PageText(IContentProvider& provider, uint32_t first, uint32_t end, PageTextFlag flags) {
    Win::Bstr text;
    *text.Put() = provider.GetPageText(0, first, end, flags);
    return text.Get() ? std::wstring(text.Get(), SysStringLen(text.Get())) : L"(null)";
}

TEST(ContentProvider, ReadsAndReplacesTheTextOfAPage) {
    const auto document = TwoLinesAndAPicture();
    IContentProvider& provider = *document->GetContentProvider();
    EXPECT_EQ(provider.GetVersion(), 1);
    EXPECT_EQ(PageText(provider, 0, IContentProvider::kEndOfPage, PageTextFlag::Separators), L"Hello\r\nWorld");
    EXPECT_EQ(PageText(provider, 0, IContentProvider::kEndOfPage, PageTextFlag::None), L"HelloWorld");
    EXPECT_EQ(PageText(provider, 0, 0, PageTextFlag::None), L"");
    EXPECT_EQ(PageText(provider, 1, 3, PageTextFlag::None), L"el");
    // Separators take up no indexes: 3 and 4 are "lo", 5 and 6 are "Wo", and the line break comes
    // on top.
    EXPECT_EQ(PageText(provider, 3, 7, PageTextFlag::Separators), L"lo\r\nWo") << "separators again, after none";

    EXPECT_EQ(provider.ReplaceText(0, 0, 5, L"Howdy"), ReplaceTextResult::Replaced);
    EXPECT_EQ(PageText(provider, 0, IContentProvider::kEndOfPage, PageTextFlag::None), L"HowdyWorld");
    // Indexes 3 to 6 are now "dy" from the first Tj and "Wo" from the second.
    EXPECT_EQ(provider.ReplaceText(0, 3, 7, L"x"), ReplaceTextResult::NotFound) << "across two operators";
    // WinAnsiEncoding has no code for this character.
    EXPECT_EQ(provider.ReplaceText(0, 0, 5, L"\u4E00"), ReplaceTextResult::CannotShow);
}

TEST(ContentProvider, HandsOutPicturesAndTheirBitmaps) {
    const auto document = TwoLinesAndAPicture();
    IContentProvider& provider = *document->GetContentProvider();
    struct Collector : PDFQUORVEL::IEnumPicturesCallback {
        bool OnPicture(void* picture, const MV_PDF_LIB::PDF_Quad* outline) override {
            pictures.push_back(picture);
            // The corner opposite the origin: 50 + 20 and 60 + 10, hence (70, 70).
            corners.push_back(outline->points[2]);
            return true;
        }
        std::vector<void*> pictures;
        std::vector<MV_PDF_LIB::PDF_Point> corners;
    } collector;
    provider.EnumPictures(0, &collector);
    ASSERT_EQ(collector.pictures.size(), 1U);
    EXPECT_EQ(collector.corners[0].x, 70);
    EXPECT_EQ(collector.corners[0].y, 70);

    // The caller owns the returned bitmap.
    const std::unique_ptr<Gdiplus::Bitmap> bitmap(provider.GetPictureBitmap(collector.pictures[0]));
    ASSERT_TRUE(bitmap);
    Gdiplus::Color color;
    bitmap->GetPixel(1, 0, &color);
    // Opaque blue as ARGB, the second of the two samples.
    EXPECT_EQ(color.GetValue(), 0xFF0000FFU);
    int unknown = 0;
    EXPECT_THROW(provider.GetPictureBitmap(&unknown), MV_PDF_LIB::IExceptionBadHandle);
    EXPECT_THROW(provider.GetPictureBitmap(nullptr), MV_PDF_LIB::IExceptionBadHandle);
}

TEST(ContentProvider, ChecksPointersBeforeIndexes) {
    const auto document = TwoLinesAndAPicture();
    IContentProvider& provider = *document->GetContentProvider();
    // Both the page index and the pointer are wrong here, so the exception type shows which is
    // checked first.
    EXPECT_THROW(provider.ReplaceText(9, 0, 1, nullptr), MV_PDF_LIB::IExceptionBadPtr);
    EXPECT_THROW(provider.EnumPictures(9, nullptr), MV_PDF_LIB::IExceptionBadPtr);
    EXPECT_THROW(provider.GetPageText(1, 0, 1, PageTextFlag::None), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(provider.ReplaceText(1, 0, 1, L"x"), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(provider.GetTextGeometry(0, 0, 1, nullptr, nullptr), MV_PDF_LIB::IExceptionBadPtr);
    EXPECT_THROW(provider.GetPageSelection(1), MV_PDF_LIB::IExceptionOutOfRange);
}

TEST(ContentProvider, AppendsTheOutlinesOfTextToASelection) {
    const auto document = TwoLinesAndAPicture();
    IContentProvider& provider = *document->GetContentProvider();
    MV_PDF_LIB::ISelection* selection = provider.GetPageSelection(0);
    ASSERT_TRUE(selection);
    EXPECT_EQ(provider.GetPageSelection(0), selection) << "the page keeps it";
    provider.GetTextGeometry(0, 0, 2, selection, nullptr);
    ASSERT_EQ(selection->GetQuadCount(), 2U) << "one for each glyph";
    MV_PDF_LIB::PDF_Quad first{};
    selection->GetQuad(0, &first);
    EXPECT_DOUBLE_EQ(first.points[0].x, 10);

    // Moves x by 100, so the first glyph's outline goes from 10 to 110.
    const Gdiplus::Matrix shift(1, 0, 0, 1, 100, 0);
    provider.GetTextGeometry(0, 0, 1, selection, &shift);
    ASSERT_EQ(selection->GetQuadCount(), 3U) << "added to what was there";
    MV_PDF_LIB::PDF_Quad moved{};
    selection->GetQuad(2, &moved);
    EXPECT_DOUBLE_EQ(moved.points[0].x, 110);
}

}  // namespace
}  // namespace PDF
