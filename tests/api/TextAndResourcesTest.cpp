#include <windows.h>

#include <gdiplus.h>
#include <gtest/gtest.h>
#include <mvpdf/Fonts.h>
#include <mvpdf/Images.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/Pictures.h>
#include <mvpdf/Selection.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

/// A page 200 points square with two lines of Helvetica, a TrueType font and a Type 0 font without a collection,
/// and an image.
std::string TextPage() {
    return PdfBuilder::OnePage(
               "BT /F1 10 Tf 20 150 Td (Two words) Tj 0 -20 Td (next line) Tj ET "
               "BT /F2 10 Tf (x) Tj /F3 10 Tf <0001> Tj ET q 10 0 0 10 0 0 cm /Im Do Q",
               "/Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >> /XObject << /Im 8 0 R >>")
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
        .Object(6, "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial >>")
        .Object(7,
                "<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /Identity-H "
                "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Mincho >>] >>")
        .Stream(8, "/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "ab")
        .Build();
}

struct Collected final : IPlainTextCallback {
    bool OnText(const wchar_t* text, uint32_t breaks) override {
        runs.emplace_back(text);
        flags.push_back(breaks);
        return runs.size() < limit;
    }
    std::vector<std::wstring> runs;
    std::vector<uint32_t> flags;
    size_t limit = SIZE_MAX;
};

TEST(PageText, SeparatesWordsAndLines) {
    LibraryDocument document;
    document.Open(TextPage());
    IPage& page = *document->GetPages()->GetPage(0);
    const std::wstring text = page.GetText(L"_");
    EXPECT_EQ(text.substr(0, 20), L"Two words\r\nnext line");

    Collected glyphs;
    EXPECT_EQ(page.EnumText(&glyphs), 20);
    EXPECT_EQ(glyphs.runs.front(), L"T");
    EXPECT_EQ(glyphs.flags[8], static_cast<uint32_t>(kTextLineBreak));
    Collected first;
    first.limit = 1;
    page.EnumText(&first);
    EXPECT_EQ(first.runs.size(), 1u);
    EXPECT_EQ(CodeOf([&] { page.EnumText(nullptr); }), kErrorBadPtr);
}

TEST(PageText, TheDocumentKeepsNamedSelectionsOfItsOwn) {
    LibraryDocument document;
    document.Open(TextPage());
    IPages& pages = *document->GetPages();
    ISelection* marks = pages.GetSelection(L"marks");
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(pages.GetSelection(L"marks"), marks);
    EXPECT_NE(pages.GetSelection(L"other"), marks);
    EXPECT_EQ(marks->GetQuadCount(), 0u);
    EXPECT_EQ(marks->GetOpacity(), 255);
    EXPECT_EQ(marks->GetColor().kind, kColorRGB);
    EXPECT_EQ(marks->GetColor().value, 0u);
    // The quadrilaterals of a page's text go into it as into a page's own selection.
    pages.GetPage(0)->GetTextQuads(marks, 0, 3, 1);
    EXPECT_EQ(marks->GetQuadCount(), 1u);
    EXPECT_LT(marks->GetBounds().top, marks->GetBounds().bottom);
    EXPECT_EQ(CodeOf([&] { pages.GetSelection(nullptr); }), kErrorBadPtr);
}

TEST(PageText, PutsQuadrilateralsIntoNamedSelections) {
    LibraryDocument document;
    document.Open(TextPage());
    IPage& page = *document->GetPages()->GetPage(0);
    ISelection* found = page.GetSelection(L"found");
    EXPECT_EQ(page.GetSelection(L"found"), found);
    EXPECT_EQ(CodeOf([&] { page.GetSelection(L""); }), kErrorInvalidUse);

    page.GetTextQuads(found, 0, 3, 1);
    ASSERT_EQ(found->GetQuadCount(), 1u);
    PDF_Quad quad;
    found->GetQuad(0, &quad);
    // From the top-left corner: "Two" starts 20 points from the left, on a baseline 50 points down.
    EXPECT_DOUBLE_EQ(quad.points[0].x, 20);
    EXPECT_GT(quad.points[0].y, 50);
    EXPECT_LT(quad.points[3].y, 50);
    EXPECT_TRUE(found->ContainsPoint(25, 47));
    const PDF_Rect bounds = found->GetBounds();
    EXPECT_LT(bounds.top, bounds.bottom);

    // Copying between selections of one page keeps the positions.
    ISelection* copy = page.GetSelection(L"copy");
    copy->AssignQuads(found, 0, 1);
    PDF_Quad copied;
    copy->GetQuad(0, &copied);
    EXPECT_EQ(copied.points[2].x, quad.points[2].x);
    EXPECT_EQ(copied.points[2].y, quad.points[2].y);

    // A selection that is its own source reads its quads before it changes.
    PDF_Quad moved = quad;
    for (PDF_Point& point : moved.points)
        point.x += 100;
    copy->InsertQuad(1, &moved);
    copy->InsertQuads(0, copy, 0, 2);
    ASSERT_EQ(copy->GetQuadCount(), 4u);
    copy->GetQuad(1, &copied);
    EXPECT_DOUBLE_EQ(copied.points[0].x, moved.points[0].x);
    copy->AssignQuads(copy, 2, 2);
    ASSERT_EQ(copy->GetQuadCount(), 2u);
    copy->GetQuad(1, &copied);
    EXPECT_DOUBLE_EQ(copied.points[0].x, moved.points[0].x);
}

TEST(DocumentFonts, ListEachFontOnceWithItsKind) {
    LibraryDocument document;
    document.Open(TextPage());
    IFonts& fonts = *document->GetFonts();
    ASSERT_EQ(fonts.GetCount(), 3u);
    std::vector<int32_t> kinds;
    for (uint32_t i = 0; i < fonts.GetCount(); ++i) {
        IFontItem& font = *fonts.GetFont(i);
        kinds.push_back(font.GetType());
        if (font.GetType() == kFontTrueType) {
            EXPECT_STREQ(font.GetName(), L"Arial");
            EXPECT_EQ(CodeOf([&] { font.GetRegistry(); }), kErrorInvalidUse);
        }
        if (font.GetType() == kFontCIDType2) {
            EXPECT_STREQ(font.GetRegistry(), L"");
        }
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int32_t>{kFontType1, kFontTrueType, kFontCIDType2}));
    EXPECT_EQ(CodeOf([&] { fonts.GetFont(3); }), kErrorOutOfRange);
    fonts.Refresh();
    EXPECT_EQ(fonts.GetCount(), 3u);
    document->Close();
    EXPECT_EQ(document->GetFonts()->GetCount(), 0u);
}

TEST(DocumentImages, ListImagesAndCheckCompressions) {
    LibraryDocument document;
    document.Open(TextPage());
    IImages& images = *document->GetImages();
    ASSERT_EQ(images.GetCount(), 1u);
    IImageItem& image = *images.GetImage(0);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(image.GetCompression().method, kImageUncompressed);

    image.SetCompression({kImageJpeg, kImageCMYK, 80});
    const PDF_ImageCompression set = image.GetCompression();
    EXPECT_EQ(set.method, kImageJpeg);
    EXPECT_EQ(set.colorModel, kImageCMYK);
    EXPECT_EQ(set.quality, 80);
    EXPECT_EQ(CodeOf([&] { image.SetCompression({4, 0, 80}); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { image.SetCompression({kImageUnspecified, 0, 80}); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { images.SetDefaultCompression({kImageUnspecified, 0, 80}); }), -1);
    EXPECT_EQ(CodeOf([&] { images.SetDefaultCompression({kImageFlate, 3, 80}); }), kErrorInvalidUse);
    EXPECT_EQ(CodeOf([&] { image.SetBitmap(nullptr); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { image.SetHBITMAP(nullptr); }), kErrorBadHandle);
}

}  // namespace

namespace {

TEST(PagePictures, AreFoundAddedMovedAndRemoved) {
    LibraryDocument document;
    document.Open(TextPage());
    IPage& page = *document->GetPages()->GetPage(0);
    IPictures& pictures = *page.GetPictures();
    ASSERT_EQ(pictures.GetCount(), 1u);
    PDF_Rect rect;
    pictures.GetPicture(0)->GetRect(&rect);
    // The image fills 10 points square at the bottom-left corner of a page 200 points high.
    EXPECT_EQ((std::vector{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<double>{0, 190, 10, 200}));

    Gdiplus::Bitmap bitmap(300, 150, PixelFormat24bppRGB);
    bitmap.SetResolution(150, 150);
    EXPECT_EQ(pictures.AddPicture(&bitmap), 1u);
    IPicture& added = *pictures.GetPicture(1);
    added.GetRect(&rect);
    EXPECT_EQ((std::vector{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<double>{0, 0, 144, 72}));
    added.SetRect({10, 20, 30, 60});
    PDF_Quad quad;
    added.GetQuad(&quad);
    EXPECT_NEAR(quad.points[0].x, 10, 1e-9);
    EXPECT_NEAR(quad.points[0].y, 60, 1e-9);
    EXPECT_NEAR(quad.points[2].x, 30, 1e-9);
    EXPECT_NEAR(quad.points[2].y, 20, 1e-9);
    EXPECT_EQ(pictures.IndexOf(&added), 1u);
    EXPECT_EQ(CodeOf([&] { pictures.AddPicture(nullptr); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { pictures.AddPictureFromHBITMAP(nullptr); }), kErrorBadHandle);

    pictures.RemovePicture(0);
    EXPECT_EQ(pictures.GetCount(), 1u);
    EXPECT_EQ(CodeOf([&] { pictures.GetPicture(1); }), kErrorOutOfRange);

    LibraryDocument reopened;
    reopened.Open(document.Save());
    IPictures& saved = *reopened->GetPages()->GetPage(0)->GetPictures();
    ASSERT_EQ(saved.GetCount(), 1u);
    saved.GetPicture(0)->GetRect(&rect);
    EXPECT_NEAR(rect.left, 10, 1e-3);
    EXPECT_NEAR(rect.bottom, 60, 1e-3);
    EXPECT_EQ(saved.GetPicture(0)->GetImage()->GetWidth(), 300);
}

}  // namespace

namespace {

/// A top-down 32-bit DIB section two pixels wide: opaque red, then fully transparent.
HBITMAP TransparentDib() {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    pixels[0] = 0xFFFF0000;
    pixels[1] = 0x00000000;
    return bitmap;
}

TEST(DocumentImages, KeepAlphaThroughHBITMAPs) {
    LibraryDocument document;
    document.Open(TextPage());
    IImageItem& image = *document->GetImages()->GetImage(0);
    HBITMAP source = TransparentDib();
    image.SetHBITMAP(source);
    DeleteObject(source);

    Gdiplus::Bitmap* bitmap = image.GetBitmap();
    ASSERT_TRUE(bitmap);
    Gdiplus::Color opaque, clear;
    bitmap->GetPixel(0, 0, &opaque);
    bitmap->GetPixel(1, 0, &clear);
    EXPECT_EQ(opaque.GetAlpha(), 255);
    EXPECT_EQ(opaque.GetRed(), 255);
    EXPECT_EQ(clear.GetAlpha(), 0);
    delete bitmap;

    // Packing the page with its images swapped out keeps what they show.
    document->GetPages()->GetPage(0)->PackContent(true);
    bitmap = image.GetBitmap();
    ASSERT_TRUE(bitmap);
    bitmap->GetPixel(1, 0, &clear);
    EXPECT_EQ(clear.GetAlpha(), 0);
    delete bitmap;

    HBITMAP shown = image.GetHBITMAP();
    ASSERT_TRUE(shown);
    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(shown, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBmih.biBitCount, 32);
    const auto* pixels = static_cast<const uint32_t*>(section.dsBm.bmBits);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[1] >> 24, 0u);
    DeleteObject(shown);
}

TEST(DocumentImages, TakeWhatGdiDrewInto32BitBitmapsAsOpaque) {
    // GDI leaves the alpha of a 32-bit bitmap at 0 where it draws.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP drawn = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(drawn);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, drawn);
    const RECT left{0, 0, 1, 1};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &left, red);
    DeleteObject(red);
    SelectObject(dc, old);
    DeleteDC(dc);
    ASSERT_EQ(static_cast<const uint32_t*>(bits)[0] >> 24, 0u);

    LibraryDocument document;
    document.Open(TextPage());
    IPictures& pictures = *document->GetPages()->GetPage(0)->GetPictures();
    IImageItem& image = *pictures.GetPicture(pictures.AddPictureFromHBITMAP(drawn))->GetImage();
    DeleteObject(drawn);
    Gdiplus::Bitmap* bitmap = image.GetBitmap();
    ASSERT_TRUE(bitmap);
    Gdiplus::Color painted, bare;
    bitmap->GetPixel(0, 0, &painted);
    bitmap->GetPixel(1, 0, &bare);
    EXPECT_EQ(painted.GetValue(), 0xFFFF0000u);
    EXPECT_EQ(bare.GetValue(), 0xFF000000u);
    delete bitmap;
}

}  // namespace
