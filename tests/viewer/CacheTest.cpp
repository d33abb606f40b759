#include <gmock/gmock.h>

#include "support/Documents.h"
#include "viewer/CacheManager.h"
#include "viewer/DocumentManager.h"
#include "viewer/LayoutPreferences.h"
#include "viewer/ViewerFixture.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using Testing::SizedDocument;
using Testing::ViewerHost;

constexpr uint64_t kGigabyte = 1ull << 30;

TEST(Cache, BudgetIsAShareOfPhysicalMemoryThatFitsThirtyTwoBits) {
    EXPECT_EQ(CacheBudget(8 * kGigabyte, 4), 343597383u);
    EXPECT_EQ(CacheBudget(8 * kGigabyte, 4) / 5, 68719476u);
    EXPECT_EQ(CacheBudget(8 * kGigabyte, 0), 0u);
    EXPECT_EQ(CacheBudget(8 * kGigabyte, -3), 0u);
    // Shares beyond 4 GB saturate instead of wrapping to a small budget.
    EXPECT_EQ(CacheBudget(256 * kGigabyte, 4), 0xFFFFFFFFu);
    EXPECT_EQ(CacheBudget(~0ull, 100), 0xFFFFFFFFu);
}

TEST(Cache, RepaintingAndScrollingOverCachedPagesDrawsNoPageAgain) {
    SizedDocument document(std::vector<MV_PDF_LIB::PDF_Size>(20, {100, 120}));
    ViewerHost host;
    host.layout->SetDocument(&document);
    host.Paint();
    const int first = document.draws;
    EXPECT_GT(first, 0);
    host.layout->Repaint();
    host.Paint();
    EXPECT_EQ(document.draws, first);
    // Down and back up again: only the pages that came into view for the first time are drawn.
    host.layout->ScrollCommand(0, kScrollLineDown, true);
    host.Paint();
    const int scrolled = document.draws;
    host.layout->ScrollCommand(0, kScrollLineUp, true);
    host.Paint();
    EXPECT_EQ(document.draws, scrolled);
}

TEST(Cache, EntriesFollowTheZoomAndTheRotation) {
    SizedDocument document({{100, 120}});
    ViewerHost host;
    host.layout->SetDocument(&document);
    CCacheManager& cache = *host.layout->GetCache();
    host.Paint();
    const int first = document.draws;
    // Closer than the tolerance is the same zoom.
    host.layout->SetZoom(1.00005);
    host.layout->Repaint();
    host.Paint();
    EXPECT_EQ(document.draws, first);
    host.layout->SetRotation(90);
    host.Paint();
    EXPECT_EQ(document.draws, first + 1);
    host.layout->SetZoom(2);
    host.Paint();
    EXPECT_EQ(document.draws, first + 2);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    // The same setting again keeps what is cached; another one empties it.
    cache.SetUseBitmaps(true);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    cache.SetMemoryPercent(5);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

TEST(Cache, APageLargerThanTheBudgetIsDrawnButNotKept) {
    SizedDocument document({{100, 120}});
    ViewerHost host;
    host.layout->SetDocument(&document);
    CCacheManager& cache = *host.layout->GetCache();
    cache.SetMemoryPercent(0);
    host.Paint();
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    const int first = document.draws;
    host.layout->Repaint();
    host.Paint();
    EXPECT_EQ(document.draws, first + 1);
}

// A page that paints nothing shows the page colour, whether it comes from the window or from a cached bitmap.
TEST(Cache, CachedBitmapsKeepThePageColour) {
    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage());
    ViewerHost host;
    constexpr uint32_t kRedColorRef = 0x000000FF;
    host.layout->GetPreferences()->SetPageColor(kRedColorRef);
    host.layout->SetDocument(document->GetPages());
    const RECT page = host.PageRect(0);
    const int x = (page.left + page.right) / 2;
    const int y = (page.top + page.bottom) / 2;
    host.PixelAt(x, y);
    ASSERT_EQ(host.layout->GetCache()->GetEntryCount(), 1u);
    EXPECT_EQ(host.PixelAt(x, y), 0xFF0000u);
}

}  // namespace

namespace {

// A stem of 0.4 pixels that covers no pixel's centre still darkens the pixels it crosses, whether or not GDI+
// smooths edges itself.
TEST(Cache, AStemThinnerThanAPixelIsDrawnInTheCachedPage) {
    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage("0 g 10.55 0 0.4 200 re f").Build());
    ViewerHost host(300, 300);
    host.layout->SetDocument(document->GetPages());
    host.layout->SetZoom(1);
    ASSERT_DOUBLE_EQ(host.layout->GetScale(), 1);
    const POINT stem = host.DevicePoint(0, 10.75, 100);
    const uint32_t shown = host.PixelAt(stem.x, stem.y);
    EXPECT_LT(shown & 0xFF, 0xF0u);
    EXPECT_GT(shown & 0xFF, 0x40u);
}

// The window's paint shows the colour of a page that is not cached yet at once, and draws the page with the next
// paint, which it asks for; a page in the cache is painted at once.
TEST(Cache, APageNotYetCachedShowsItsColourFirstAndIsDrawnWithTheNextPaint) {
    const auto document = Testing::OpenDocument(Testing::PdfBuilder::OnePage("1 0 0 rg 0 0 200 200 re f"));
    ViewerHost host;
    host.layout->SetDocument(document->GetPages());
    const HWND window = host.window->Handle();
    const CCacheManager& cache = *host.layout->GetCache();
    ShowWindow(window, SW_SHOWNA);
    ValidateRect(window, nullptr);
    SendMessageW(window, WM_PAINT, 0, 0);
    EXPECT_EQ(cache.GetBuildCount(), 0u);
    EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE));
    SendMessageW(window, WM_PAINT, 0, 0);
    EXPECT_EQ(cache.GetBuildCount(), 1u);
    host.layout->Repaint();
    SendMessageW(window, WM_PAINT, 0, 0);
    EXPECT_EQ(cache.GetBuildCount(), 1u);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
}

}  // namespace
