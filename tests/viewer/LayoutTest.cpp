#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>
#include <mvpdf/Exceptions.h>

#include "viewer/ViewerFixture.h"

// Found by argument-dependent lookup, as RECT is a global type.
static bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using Testing::SizedDocument;
using Testing::ViewerHost;

/// A tall page, a wide page and a square one.
std::vector<MV_PDF_LIB::PDF_Size> MixedSizes() {
    return {{100, 200}, {200, 100}, {150, 150}};
}

struct Placement {
    int layoutMode;
    unsigned page;
    RECT expected;
};

// By hand from the placement rules, with margins 7, gap 10, zoom 1 and a 400 by 300 window; layouts narrower or
// lower than the window are centred in it.
TEST(Layout, PlacesPagesOfMixedSizesForEveryMode) {
    const Placement placements[] = {
        // One page a row at a time: centred in the window, the row 114 wide and 214 high.
        {kLayoutSinglePage, 0, {150, 50, 250, 250}},
        // One column: centred on the widest page (200); the surface is 214 wide.
        {kLayoutOneColumn, 0, {150, 7, 250, 207}},
        {kLayoutOneColumn, 1, {100, 217, 300, 317}},
        // Two pages at a time: the second right of the first, centred on the row's tallest page.
        {kLayoutTwoPages, 1, {155, 100, 355, 200}},
        // Two columns: the first page pushed against the gutter, the second after it.
        {kLayoutTwoColumns, 0, {107, 7, 207, 207}},
        {kLayoutTwoColumns, 1, {217, 57, 417, 157}},
        {kLayoutTwoColumns, 2, {57, 217, 207, 367}},
        // Three columns: each page centred in a cell as wide as the widest page.
        {kLayoutThreeColumns, 0, {57, 50, 157, 250}},
        {kLayoutThreeColumns, 1, {217, 100, 417, 200}},
        {kLayoutThreeColumns, 2, {452, 75, 602, 225}},
    };
    for (const Placement& placement : placements) {
        SCOPED_TRACE(testing::Message() << "mode " << placement.layoutMode << " page " << placement.page);
        SizedDocument document(MixedSizes());
        ViewerHost host;
        host.layout->SetLayoutMode(placement.layoutMode);
        host.layout->SetDocument(&document);
        if (placement.layoutMode == kLayoutSinglePage) host.layout->SetCurrentPage(placement.page);
        EXPECT_EQ(host.PageRect(placement.page), placement.expected);
    }
}

TEST(Layout, ColumnsOfTheirOwnNeedPagesOfOneSize) {
    for (const bool sameSize : {true, false}) {
        std::vector<MV_PDF_LIB::PDF_Size> sizes(8, MV_PDF_LIB::PDF_Size{50, 50});
        if (!sameSize) sizes[3] = {60, 50};
        SizedDocument document(sizes);
        ViewerHost host(900, 300);
        host.layout->SetLayoutMode(kLayoutColumns);
        host.layout->SetColumns(7);
        host.layout->SetDocument(&document);
        // Seven columns put page 6 in the first row; four put it in the second.
        EXPECT_EQ(host.PageRect(6).top == host.PageRect(0).top, sameSize);
    }
    ViewerHost host;
    EXPECT_THROW(host.layout->SetColumns(0), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(host.layout->SetColumns(101), MV_PDF_LIB::IExceptionOutOfRange);
}

TEST(Layout, ZoomsAreClampedAndFitsFollowTheWindow) {
    SizedDocument document(MixedSizes());
    ViewerHost host;
    host.layout->SetDocument(&document);
    for (const auto& [asked, stored] : {std::pair{25.0, 20.0}, {0.0, 0.001}, {0.0005, 0.001}, {1.5, 1.5}}) {
        host.layout->SetZoom(asked);
        EXPECT_DOUBLE_EQ(host.layout->GetZoom(), stored) << asked;
    }
    // Fit width of page 0 (100 wide): (400 - 2 * 7) / 100.
    host.layout->SetZoomMode(kZoomFitWidth);
    EXPECT_DOUBLE_EQ(host.layout->GetZoom(), 3.86);
    // Fit page: the height decides, (300 - 14) / 200.
    host.layout->SetZoomMode(kZoomFitPage);
    EXPECT_DOUBLE_EQ(host.layout->GetZoom(), 1.43);
    // A window narrower than its margins gets the smallest zoom.
    host.window->Resize(10, 300);
    host.layout->SetZoomMode(kZoomFitWidth);
    EXPECT_DOUBLE_EQ(host.layout->GetZoom(), 0.001);
}

// A page whose width has a fraction of a point fits the window as it is, with no horizontal scrolling left.
TEST(Layout, FitWidthLeavesNothingToScrollSidewaysForPagesOfFractionalWidth) {
    SizedDocument document(std::vector<MV_PDF_LIB::PDF_Size>(3, {595.9, 842}));
    ViewerHost host(400, 300, kScrollBarsWhenNeeded);
    host.layout->SetDocument(&document);
    host.layout->SetZoomMode(kZoomFitWidth);
    EXPECT_EQ(host.layout->GetMaxScrollX(), 0u);
    RECT client{};
    GetClientRect(host.window->Handle(), &client);
    EXPECT_EQ(host.PageRect(0).right - host.PageRect(0).left, client.right - 2 * 7);
}

// Scrolling onto a page of another width in fit-width changes the zoom; the view's corner stays at the same place
// of that page, scaled.
TEST(Layout, ScrollingOntoAPageThatFitsAnotherZoomKeepsThePlaceInIt) {
    SizedDocument document({{200, 200}, {400, 400}});
    ViewerHost host;
    host.layout->SetDocument(&document);
    host.layout->SetZoomMode(kZoomFitWidth);
    // (400 - 2 * 7) / 200, then / 400.
    ASSERT_DOUBLE_EQ(host.layout->GetZoom(), 1.93);
    const LONG secondTop = host.PageRect(1).top;
    host.layout->SetScrollY(static_cast<unsigned>(secondTop + 20));
    EXPECT_EQ(host.layout->GetCurrentPage(), 1u);
    EXPECT_DOUBLE_EQ(host.layout->GetZoom(), 0.965);
    // 20 pixels into the page at 1.93 are 10 at 0.965.
    EXPECT_NEAR(host.PageRect(1).top, -10, 1);
}

TEST(Layout, TurningByAHalfKeepsThePlacementAndByAQuarterDoesNot) {
    SizedDocument document(MixedSizes());
    ViewerHost host;
    host.layout->SetDocument(&document);
    const RECT upright = host.PageRect(0);
    host.layout->SetRotation(180);
    EXPECT_EQ(host.PageRect(0), upright);
    host.layout->SetRotation(90);
    const RECT turned = host.PageRect(0);
    EXPECT_EQ(turned.right - turned.left, 200);
    EXPECT_EQ(turned.bottom - turned.top, 100);
}

TEST(Layout, ScrollCommandsMoveByTheirSteps) {
    SizedDocument document(std::vector<MV_PDF_LIB::PDF_Size>(10, {100, 200}));
    ViewerHost host;
    host.layout->SetDocument(&document);
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollWheelDown, true), 60u);
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollLineDown, true), 80u);
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollPageDown, true), 360u);
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollWheelUp, true), 300u);
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollBottom, true), host.layout->GetMaxScrollY());
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollTop, true), 0u);
    // Ten rows: 7 + 200 for the first, 210 for each after it, 7 more for the last; the window shows 300.
    EXPECT_EQ(host.layout->GetMaxScrollY(), 2104u - 300u);
    EXPECT_EQ(host.layout->ScrollCommand(5000, kScrollThumbPosition, true), 1804u);
    // The last row ends inside the view, so it is the current one.
    EXPECT_EQ(host.layout->GetCurrentPage(), 9u);
}

TEST(Layout, PreferencesTakeEffectWhereTheyAreRead) {
    SizedDocument document({{100, 200}});
    ViewerHost host;
    host.layout->SetDocument(&document);
    ILayoutPreferences& preferences = *host.layout->GetPreferences();
    for (const auto& [asked, stored] : {std::pair{25u, 10u}, {static_cast<unsigned>(-1), 10u}, {4u, 4u}}) {
        preferences.SetWheelLines(asked);
        EXPECT_EQ(preferences.GetWheelLines(), stored) << asked;
    }
    // The resolution is copied by PreferencesChanged; the background is read at the next repaint.
    preferences.SetResolution(144);
    EXPECT_EQ(host.PageRect(0).right - host.PageRect(0).left, 100);
    host.layout->PreferencesChanged();
    EXPECT_EQ(host.PageRect(0).right - host.PageRect(0).left, 200);
    EXPECT_EQ(host.PixelAt(1, 1), 0xD3D3D3u);
    preferences.SetBackgroundColor(RGB(0, 0, 0xFF));
    EXPECT_EQ(host.PixelAt(1, 1), 0xD3D3D3u);
    host.layout->Repaint();
    EXPECT_EQ(host.PixelAt(1, 1), 0x0000FFu);
}

TEST(Layout, SingleRowsScrollOneRowAtATime) {
    SizedDocument document(MixedSizes());
    ViewerHost host;
    host.layout->SetLayoutMode(kLayoutSinglePage);
    host.layout->SetDocument(&document);
    // Every row fits the window, so each has one position.
    EXPECT_EQ(host.layout->GetMaxScrollY(), 2u);
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollLineDown, true), 1u);
    EXPECT_EQ(host.layout->GetCurrentPage(), 1u);
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollLineUp, true), 0u);
    EXPECT_EQ(host.layout->GetCurrentPage(), 0u);
    EXPECT_EQ(host.layout->GetFirstVisiblePage(), 0u);
    EXPECT_EQ(host.layout->GetNextVisiblePage(0), kNoPage);
    // A window lower than a row gives that row a stretch of (row height - window height + 1): rows of 214, 114 and
    // 164 pixels in a window 150 high take 65 + 1 + 15 positions, which a jump to another row keeps.
    host.layout->Resize(400, 150);
    EXPECT_EQ(host.layout->GetMaxScrollY(), 80u);
    host.layout->SetCurrentPage(2);
    EXPECT_EQ(host.layout->GetScrollY(), 66u);
    host.layout->SetCurrentPage(0);
    EXPECT_EQ(host.layout->GetMaxScrollY(), 80u);
    // A step that would cross into the next row stops a pixel short of it; the next step from there enters it.
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollPageDown, true), 64u);
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollLineDown, true), 65u);
    EXPECT_EQ(host.layout->GetCurrentPage(), 1u);
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollLineUp, true), 64u);
    EXPECT_EQ(host.layout->GetCurrentPage(), 0u);

    // The thumb of rows that fit the window is a share of the range by the page count.
    ViewerHost barred(400, 300, kScrollBarsWhenNeeded);
    barred.layout->SetLayoutMode(kLayoutSinglePage);
    barred.layout->SetDocument(&document);
    SCROLLINFO bar{sizeof bar, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(barred.window->Handle(), SB_VERT, &bar));
    EXPECT_EQ(bar.nPage, 1u);
    EXPECT_EQ(bar.nMax, 2);
}

// The largest pages at the largest zoom make a surface far taller than a scroll bar can hold: it stops at 2^31 - 1
// pixels, and a page of 288,000 pixels square is cached as a recording rather than as a bitmap.
TEST(Layout, TheLargestPagesAtTheLargestZoomStayWithinTheScrollRange) {
    SizedDocument document(std::vector<MV_PDF_LIB::PDF_Size>(20000, {14400, 14400}));
    ViewerHost host(400, 300);
    host.layout->SetDocument(&document);
    host.layout->SetZoom(20);
    EXPECT_EQ(host.layout->GetMaxScrollY(), 0x7FFFFFFFu - 300);
    EXPECT_EQ(host.layout->ScrollCommand(0, kScrollBottom, true), 0x7FFFFFFFu - 300);
    const unsigned shown = host.layout->GetFirstVisiblePage();
    ASSERT_LT(shown, 20000u);
    const RECT rect = host.PageRect(shown);
    EXPECT_LE(rect.top, 0);
    EXPECT_GE(rect.bottom, 300);
    host.Paint();
    const CCacheManager& cache = *host.layout->GetCache();
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    EXPECT_LT(cache.GetTotalBytes(), 1u << 20);
}

TEST(Layout, HistoryGoesBackAndForward) {
    SizedDocument document(std::vector<MV_PDF_LIB::PDF_Size>(5, {100, 200}));
    ViewerHost host;
    host.layout->SetDocument(&document);
    EXPECT_FALSE(host.layout->Navigate(kCanGoBack));
    host.layout->SetCurrentPage(2);
    host.layout->SetCurrentPage(4);
    ASSERT_TRUE(host.layout->Navigate(kGoBack));
    EXPECT_EQ(host.layout->GetCurrentPage(), 2u);
    EXPECT_TRUE(host.layout->Navigate(kCanGoForward));
    ASSERT_TRUE(host.layout->Navigate(kGoForward));
    EXPECT_EQ(host.layout->GetCurrentPage(), 4u);
    EXPECT_FALSE(host.layout->Navigate(kGoForward));
    // Pages past the end are not shown.
    host.layout->SetCurrentPage(5);
    EXPECT_EQ(host.layout->GetCurrentPage(), 4u);
}

TEST(Layout, HistoryKeepsAsManyOlderViewsAsItsLength) {
    SizedDocument document(std::vector<MV_PDF_LIB::PDF_Size>(6, {100, 200}));
    ViewerHost host;
    host.layout->GetPreferences()->SetHistoryLength(3);
    host.layout->SetDocument(&document);
    for (unsigned page = 1; page < 6; ++page)
        host.layout->SetCurrentPage(page);
    // Pages 2, 3 and 4 are behind page 5; page 1 and the first view are gone.
    for (const unsigned older : {4u, 3u, 2u}) {
        ASSERT_TRUE(host.layout->Navigate(kGoBack));
        EXPECT_EQ(host.layout->GetCurrentPage(), older);
    }
    EXPECT_FALSE(host.layout->Navigate(kCanGoBack));
}

TEST(Layout, ANullCoordinateOfADestinationKeepsWhatTheViewShowsOnThatAxis) {
    SizedDocument document(std::vector<MV_PDF_LIB::PDF_Size>(3, {800, 600}));
    for (const int rotation : {0, 90, 180}) {
        SCOPED_TRACE(rotation);
        ViewerHost host;
        host.layout->SetDocument(&document);
        host.layout->SetRotation(rotation);
        host.layout->SetCurrentPage(1);
        host.layout->SetScrollX(host.layout->GetScrollX() + 70);
        host.layout->SetScrollY(host.layout->GetScrollY() + 50);
        const RECT shown = host.PageRect(1);
        const unsigned x = host.layout->GetScrollX();
        const unsigned y = host.layout->GetScrollY();
        // On the same page nothing moves; on another page the view shows the same place of it.
        host.layout->ShowDestination({1, kViewXYZ, 0, 0, 0, 0, 0}, true, {true, true});
        EXPECT_EQ(host.layout->GetScrollX(), x);
        EXPECT_EQ(host.layout->GetScrollY(), y);
        host.layout->ShowDestination({2, kViewXYZ, 0, 0, 0, 0, 0}, true, {true, true});
        EXPECT_EQ(host.layout->GetCurrentPage(), 2u);
        const RECT there = host.PageRect(2);
        EXPECT_EQ(there.left, shown.left);
        EXPECT_EQ(there.top, shown.top);
        // Only the null axis is kept: a left of 0 puts the page's left edge at the view's.
        host.layout->ShowDestination({1, kViewXYZ, 0, 0, 0, 0, 0}, true, {false, true});
        const RECT kept = host.PageRect(1);
        if (rotation == 90) {
            EXPECT_EQ(kept.left, shown.left);
        } else {
            EXPECT_EQ(kept.top, shown.top);
        }
    }
}

TEST(Layout, DestinationsSetTheZoomTheirCodesAskFor) {
    SizedDocument document(std::vector<MV_PDF_LIB::PDF_Size>(3, {100, 600}));
    ViewerHost host;
    host.layout->SetDocument(&document);
    // A rectangle of no width takes the smaller of 1 and the height ratio, 300 / 600.
    host.layout->ShowDestination({1, kViewFitR, 0, 10, 0, 10, 600}, false);
    EXPECT_DOUBLE_EQ(host.layout->GetZoom(), 0.5);
    EXPECT_EQ(host.layout->GetCurrentPage(), 1u);
    // XYZ at zoom 1 is actual size; zoom 0 keeps the zoom.
    host.layout->ShowDestination({0, kViewXYZ, 1.0, 0, 0, 0, 0}, true);
    EXPECT_EQ(host.layout->GetZoomMode(), kZoomActualSize);
    host.layout->SetZoom(2);
    host.layout->ShowDestination({0, kViewXYZ, 0, 0, 0, 0, 0}, true);
    EXPECT_DOUBLE_EQ(host.layout->GetZoom(), 2);
    // A point is taken in whole points of the page.
    host.layout->ShowDestination({1, kViewFitH, 0, 0, 300.7, 0, 0}, false);
    const unsigned fractionY = host.layout->GetScrollY();
    host.layout->ShowDestination({1, kViewFitH, 0, 0, 300, 0, 0}, false);
    EXPECT_EQ(host.layout->GetScrollY(), fractionY);
    host.layout->SetZoom(2);
    // The content fits only change the page.
    host.layout->ShowDestination({2, kViewFitB, 0, 0, 0, 0, 0}, true);
    EXPECT_EQ(host.layout->GetCurrentPage(), 2u);
    EXPECT_DOUBLE_EQ(host.layout->GetZoom(), 2);
    // A rectangle already in view moves nothing, and is still a step of the history.
    const unsigned y = host.layout->GetScrollY();
    host.layout->ShowDestination({2, kViewMakeVisible, 0, 10, 10, 20, 20}, false);
    EXPECT_EQ(host.layout->GetScrollY(), y);
    host.layout->Navigate(kGoBack);
    EXPECT_EQ(host.layout->GetCurrentPage(), 2u);
    // A page past the end changes nothing.
    host.layout->ShowDestination({3, kViewFit, 0, 0, 0, 0, 0}, true);
    EXPECT_DOUBLE_EQ(host.layout->GetZoom(), 2);
}

// Around each page its border, then its shadow to the right and below; around the client area the frame.
TEST(Layout, PagesArePaintedWithTheirBordersAndShadowsInsideTheFrame) {
    SizedDocument document({{100, 100}});
    ViewerHost host(400, 300);
    ILayoutPreferences& preferences = *host.layout->GetPreferences();
    preferences.SetFrameWidth(3);
    preferences.SetFrameColor(RGB(0xFF, 0, 0));
    preferences.SetBorderWidth(2);
    preferences.SetBorderColor(RGB(0, 0xFF, 0));
    preferences.SetShadowSize(4);
    preferences.SetShadowColor(RGB(0, 0, 0xFF));
    host.layout->SetDocument(&document);
    const RECT page = host.PageRect(0);
    const int middle = (page.top + page.bottom) / 2;
    const struct {
        int x, y;
        uint32_t color;
    } pixels[] = {
        {0, 0, 0xFF0000},                    // frame
        {2, middle, 0xFF0000},               // still the frame
        {3, middle, 0xD3D3D3},               // the background inside it
        {page.left - 1, middle, 0x00FF00},   // the border
        {page.left - 2, middle, 0x00FF00},   // two pixels of it
        {page.left - 3, middle, 0xD3D3D3},   // and no more
        {page.left + 1, middle, 0xE00000},   // the page
        {page.right + 2, middle, 0x0000FF},  // the shadow to the right, past the border
        {page.right + 5, middle, 0x0000FF},  // four pixels of it
        {page.right + 6, middle, 0xD3D3D3},
        {page.right + 3, page.top + 3, 0xD3D3D3},     // which starts below the top by the border and its size
        {page.left + 50, page.bottom + 3, 0x0000FF},  // and the shadow below
    };
    for (const auto& pixel : pixels)
        EXPECT_EQ(host.PixelAt(pixel.x, pixel.y), pixel.color) << pixel.x << ", " << pixel.y;
}

struct PaintedLayout {
    int layoutMode;
    int rotation;
    double zoom;
};

// A point between pixels comes back from the window where it was sent: at a tenth of the size a pixel spans ten
// points, so a point taken to its pixel's corner would land up to ten points off.
TEST(Layout, DevicePointsBetweenPixelsMapBackToTheSamePagePoint) {
    SizedDocument document({{200, 300}, {200, 300}});
    ViewerHost host;
    host.layout->SetZoom(0.1);
    host.layout->SetDocument(&document);
    for (const int rotation : {0, 90}) {
        host.layout->SetRotation(rotation);
        double point[2] = {103.7, 58.2};
        ASSERT_TRUE(host.layout->PageToDevice(1, point));
        host.layout->DeviceToPage(1, point);
        EXPECT_NEAR(point[0], 103.7, 0.05) << rotation;
        EXPECT_NEAR(point[1], 58.2, 0.05) << rotation;
    }
    // A point off the window, or no number, changes nothing.
    double outside[2] = {1e300, std::nan("")};
    host.layout->DeviceToPage(0, outside);
    EXPECT_EQ(outside[0], 1e300);
}

// The colour under the centre of every visible page, as PageToDevice places it, is that page's own.
TEST(Layout, PaintedPixelsAgreeWithThePageToDeviceMapping) {
    const PaintedLayout layouts[] = {{kLayoutSinglePage, 0, 1},    {kLayoutOneColumn, 90, 0.5},
                                     {kLayoutTwoPages, 180, 0.75}, {kLayoutTwoColumns, 270, 0.6},
                                     {kLayoutFourColumns, 0, 0.4}, {kLayoutThreeColumns, 90, 0.5}};
    for (const PaintedLayout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << "mode " << layout.layoutMode << " rotation " << layout.rotation);
        SizedDocument document({{100, 200}, {200, 100}, {150, 150}, {120, 240}, {240, 120}});
        ViewerHost host(500, 400);
        host.layout->SetLayoutMode(layout.layoutMode);
        host.layout->SetRotation(layout.rotation);
        host.layout->SetZoom(layout.zoom);
        host.layout->SetDocument(&document);
        host.Paint();
        int seen = 0;
        for (unsigned page = host.layout->GetFirstVisiblePage(); page < 5;
             page = host.layout->GetNextVisiblePage(page)) {
            const MV_PDF_LIB::PDF_Size size = document.GetPageSize(page);
            const POINT centre = host.DevicePoint(page, size.width / 2, size.height / 2);
            // A point a quarter in from the top-left corner tells a turned page from an upright one.
            const POINT quarter = host.DevicePoint(page, size.width / 4, size.height / 4);
            EXPECT_EQ(host.PixelAt(centre.x, centre.y), SizedDocument::ColorOf(page) & 0xFFFFFF) << page;
            EXPECT_EQ(host.PixelAt(quarter.x, quarter.y), SizedDocument::ColorOf(page) & 0xFFFFFF) << page;
            ++seen;
        }
        EXPECT_GT(seen, 0);
        // The background lies outside the pages.
        EXPECT_EQ(host.PixelAt(1, 1), 0xD3D3D3u);
    }
}

}  // namespace

namespace {

// The pages take the screen's flags; the annotations drawn over them only the flag that leaves the content out.
TEST(Layout, AnnotationsAreDrawnOverPagesWithoutTheScreensFlags) {
    SizedDocument document({{100, 100}});
    ViewerHost host;
    host.layout->SetDocument(&document);
    host.layout->GetPreferences()->SetUseDirect2D(true);
    document.drawingFlags.clear();
    host.PixelAt(1, 1);
    const auto annotationPass = std::find_if(document.drawingFlags.begin(), document.drawingFlags.end(),
                                             [](uint32_t flags) { return flags & MV_PDF_LIB::kDrawWithoutContent; });
    ASSERT_NE(annotationPass, document.drawingFlags.end());
    EXPECT_EQ(*annotationPass & (MV_PDF_LIB::kDrawWithDirect2D | MV_PDF_LIB::kDrawScreenText), 0u);
}

}  // namespace
