#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <psapi.h>

#include <gdiplus.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/Selection.h>

#include <memory>
#include <string>
#include <utility>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

/// A page 200 wide and 100 high: red on its left half, blue on its right.
std::string TwoHalves() {
    return PdfBuilder::OnePage("1 0 0 rg 0 0 100 100 re f 0 0 1 rg 100 0 100 100 re f", "", "/MediaBox [0 0 200 100]")
        .Build();
}

class Drawing : public testing::Test {
protected:
    Drawing() {
        const Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    }
    ~Drawing() override { Gdiplus::GdiplusShutdown(m_token); }

    /// The colour of each quarter of a 200 by 200 bitmap that the page was drawn on, as letters: r, b or w.
    std::string DrawQuarters(IPages& pages, PDF_Point origin, int32_t rotation) {
        Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&bitmap);
            graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
            graphics.SetPageUnit(Gdiplus::UnitPixel);
            EXPECT_EQ(pages.DrawPage(0, &graphics, origin, 100, rotation, kNoAnnotations), Gdiplus::Ok);
        }
        std::string seen;
        for (const auto& [x, y] : {std::pair{50, 50}, {150, 50}, {50, 150}, {150, 150}}) {
            Gdiplus::Color color;
            bitmap.GetPixel(x, y, &color);
            seen += color.GetRed() > 200 && color.GetBlue() < 50   ? 'r'
                    : color.GetBlue() > 200 && color.GetRed() < 50 ? 'b'
                                                                   : 'w';
        }
        return seen;
    }

private:
    ULONG_PTR m_token = 0;
};

TEST_F(Drawing, PutsTheTopLeftCornerAtTheOriginAndTurnsClockwise) {
    LibraryDocument document;
    document.Open(TwoHalves());
    IPages& pages = *document->GetPages();
    EXPECT_EQ(DrawQuarters(pages, {0, 0}, 0), "rbww");
    EXPECT_EQ(DrawQuarters(pages, {0, 100}, 0), "wwrb");
    // A quarter turn puts the left half on top and the page 100 wide and 200 high.
    EXPECT_EQ(DrawQuarters(pages, {0, 0}, 90), "rwbw");
    EXPECT_EQ(DrawQuarters(pages, {0, 0}, -270), "rwbw");
    EXPECT_EQ(DrawQuarters(pages, {0, 0}, 180), "brww");
}

TEST_F(Drawing, RefusesWhatItCannotDrawOn) {
    LibraryDocument document;
    document.Open(TwoHalves());
    IPages& pages = *document->GetPages();
    EXPECT_EQ(CodeOf([&] { pages.DrawPage(0, nullptr, {0, 0}, 100, 0, 0); }), kErrorBadPtr);
    Gdiplus::Bitmap bitmap(10, 10, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    EXPECT_EQ(CodeOf([&] { pages.DrawPage(1, &graphics, {0, 0}, 100, 0, 0); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { pages.DrawPageOnDC(0, nullptr, {0, 0}, 100, 0, 0); }), kErrorBadHandle);
}

TEST_F(Drawing, FillsTheNamedSelectionsOnlyWhenAsked) {
    LibraryDocument document;
    document.Open(TwoHalves());
    IPages& pages = *document->GetPages();
    ISelection& found = *pages.GetPage(0)->GetSelection(L"found");
    found.SetColor({kColorRGB, 0x0000FF00});
    // From the top-left corner: the page's upper left quarter, drawn over the red half.
    const PDF_Quad quad{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}};
    found.InsertQuad(0, &quad);
    pages.GetPage(0)->GetSelection(L"empty");

    const auto colorAt = [&](uint32_t flags, INT x, INT y) {
        Gdiplus::Bitmap bitmap(200, 100, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&bitmap);
            graphics.SetPageUnit(Gdiplus::UnitPixel);
            EXPECT_EQ(pages.DrawPage(0, &graphics, {0, 0}, 100, 0, flags), Gdiplus::Ok);
        }
        Gdiplus::Color color;
        bitmap.GetPixel(x, y, &color);
        return color.GetValue() & 0xFFFFFF;
    };
    constexpr uint32_t kWithSelections = 0x80000000;
    EXPECT_EQ(colorAt(kNoAnnotations, 50, 25), 0xFF0000u);
    EXPECT_EQ(colorAt(kWithSelections, 50, 25), 0x00FF00u);
    EXPECT_EQ(colorAt(kWithSelections, 50, 75), 0xFF0000u);
    EXPECT_EQ(colorAt(kWithSelections, 150, 25), 0x0000FFu);
}

/// The width and height of a bitmap handle, which is then deleted.
std::pair<LONG, LONG> SizeOf(HBITMAP handle) {
    BITMAP info{};
    GetObjectW(handle, sizeof info, &info);
    DeleteObject(handle);
    return {info.bmWidth, info.bmHeight};
}

TEST_F(Drawing, KeepsAThumbnailUntilItIsRebuilt) {
    LibraryDocument document;
    document.Open(TwoHalves());
    IPages& pages = *document->GetPages();
    // Without settings of its own the page fits 106 by 106, which leaves it 106 by 53.
    const std::unique_ptr<Gdiplus::Bitmap> first(pages.GetThumbnailBitmap(0, false));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 106u);
    EXPECT_EQ(first->GetHeight(), 53u);
    Gdiplus::Color left;
    Gdiplus::Color right;
    first->GetPixel(20, 26, &left);
    first->GetPixel(86, 26, &right);
    EXPECT_EQ(left.GetValue(), 0xFFFF0000);
    EXPECT_EQ(right.GetValue(), 0xFF0000FF);

    const PDF_ThumbnailSettings small{1, 50, 50};
    pages.SetThumbnailSettings(0, 0, &small);
    EXPECT_EQ(SizeOf(pages.GetThumbnailHBITMAP(0, false)), std::pair(106L, 53L));
    EXPECT_EQ(SizeOf(pages.GetThumbnailHBITMAP(0, true)), std::pair(50L, 25L));
    // The copies are the caller's: the page's own survives them.
    EXPECT_EQ(std::unique_ptr<Gdiplus::Bitmap>(pages.GetThumbnailBitmap(0, false))->GetWidth(), 50u);

    const PDF_ThumbnailSettings empty{1, 0, 50};
    pages.SetThumbnailSettings(0, 0, &empty);
    EXPECT_EQ(pages.GetThumbnailHBITMAP(0, true), nullptr);
    EXPECT_EQ(pages.GetThumbnailBitmap(0, false), nullptr);
    EXPECT_EQ(CodeOf([&] { pages.GetThumbnailBitmap(1, false); }), kErrorOutOfRange);
}

TEST_F(Drawing, ReadsStoredThumbnailsAndSavesThemWherePagesAskForThem) {
    LibraryDocument document;
    document.Open(PdfBuilder::OnePage("", "", "/Thumb 5 0 R")
                      .Stream(5, "/Subtype /Image /Width 2 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8",
                              std::string(6, '\0'))
                      .Build());
    IPages& pages = *document->GetPages();
    EXPECT_EQ(SizeOf(pages.GetThumbnailHBITMAP(0, false)), std::pair(2L, 3L));
    // A page outside every enabled range loses its thumbnail when saved.
    const PDF_ThumbnailSettings disabled{0, 106, 106};
    pages.SetThumbnailSettings(0, 0, &disabled);
    EXPECT_THAT(document.Save(), testing::Not(testing::HasSubstr("/Thumb")));

    document.Open(TwoHalves());
    const PDF_ThumbnailSettings enabled{1, 40, 40};
    document->GetPages()->SetThumbnailSettings(0, 0, &enabled);
    document.Open(document.Save());
    const std::unique_ptr<Gdiplus::Bitmap> stored(document->GetPages()->GetThumbnailBitmap(0, false));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetWidth(), 40u);
    EXPECT_EQ(stored->GetHeight(), 20u);
    Gdiplus::Color left;
    stored->GetPixel(5, 10, &left);
    EXPECT_EQ(left.GetValue(), 0xFFFF0000);
}

/// GDI objects of this process, and its private memory in bytes.
std::pair<DWORD, size_t> ResourcesInUse() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return {GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), counters.PagefileUsage};
}

TEST_F(Drawing, DrawingAPageOverAndOverKeepsNoHandleAndNoMemory) {
    LibraryDocument document;
    document.Open(Testing::BusyPage());
    IPages& pages = *document->GetPages();
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP target = CreateCompatibleBitmap(screen, 200, 200);
    const HGDIOBJ old = SelectObject(dc, target);
    const auto drawTimes = [&](int count) {
        for (int time = 0; time < count; ++time) {
            pages.DrawPageOnDC(0, dc, {0, 0}, 100, 0, kNoAnnotations);
            Gdiplus::Bitmap bitmap(200, 200, PixelFormat32bppARGB);
            Gdiplus::Graphics graphics(&bitmap);
            pages.DrawPage(0, &graphics, {0, 0}, 100, 90, kNoAnnotations);
        }
    };
    // The first drawings fill the caches of fonts, glyphs and images.
    drawTimes(20);
    const auto [handlesBefore, memoryBefore] = ResourcesInUse();
    drawTimes(1000);
    const auto [handlesAfter, memoryAfter] = ResourcesInUse();
    // Wine counts no GDI objects and answers 0; Windows counts at least the bitmap and the context above.
    if (handlesBefore != 0) {
        EXPECT_EQ(handlesAfter, handlesBefore);
    }
    // Two thousand drawings that each kept as little as a kilobyte would add two megabytes.
    EXPECT_LT(memoryAfter, memoryBefore + 1024 * 1024) << memoryBefore << " then " << memoryAfter;

    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
