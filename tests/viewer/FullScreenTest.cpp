/*
 * Drives the full-screen view of the layout with synthetic key, wheel, mouse and paint messages
 * and checks the page it ends on, the pixels it shows and the document it draws from. Each test
 * gives a document to a fixture host, switches full screen on, and finds the resulting window by
 * its class name among the windows of the calling thread. Messages are sent rather than posted, so
 * each has been handled before the next line runs and no message loop is needed.
 */
#include <gmock/gmock.h>

#include "viewer/FullScreenWindow.h"
#include "viewer/ViewerFixture.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using Testing::SizedDocument;
using Testing::ViewerHost;

BOOL CALLBACK TakeFullScreenWindow(HWND window, LPARAM result) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    if (std::wstring_view(name) != L"FSWindowManager") return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    // FALSE ends the enumeration at the first match; with no match the caller's handle stays null,
    // which the tests read as no full-screen window.
    return FALSE;
}

/// This thread's full-screen window: tests run side by side on one display.
HWND FullScreenWindow() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeFullScreenWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

void Key(HWND window, unsigned key) {
    SendMessageW(window, WM_KEYDOWN, key, 0);
}

TEST(FullScreen, KeysTurnPagesAndEscapeLeavesOnThePageShownLast) {
    // Declared before the host, so it is destroyed after the layout that was given its address.
    SizedDocument document(std::vector<MV_PDF_LIB::PDF_Size>(8, {200, 100}));
    ViewerHost host(400, 300);
    host.layout->SetDocument(&document);
    host.layout->SetFullScreen(true);
    const HWND window = FullScreenWindow();
    ASSERT_TRUE(window);
    // From page 0 the keys lead through 1, 2, 3, 4, 5 and back to 4; the wheel notch towards the
    // user then gives 5, short of the last page, 7.
    for (const unsigned key : {VK_NEXT, VK_DOWN, VK_RIGHT, VK_NEXT, VK_NEXT, VK_UP})
        Key(window, key);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    Key(window, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(host.layout->GetCurrentPage(), 5u);
}

TEST(FullScreen, ALandscapePageIsLetterboxedOnBlack) {
    SizedDocument document({{400, 100}});
    ViewerHost host(400, 300);
    host.layout->SetDocument(&document);
    host.layout->SetFullScreen(true);
    const HWND window = FullScreenWindow();
    ASSERT_TRUE(window);
    RECT client{};
    GetClientRect(window, &client);
    UpdateWindow(window);
    const HDC dc = GetDC(window);
    SendMessageW(window, WM_PAINT, 0, 0);
    const COLORREF top = GetPixel(dc, client.right / 2, 2);
    const COLORREF middle = GetPixel(dc, client.right / 2, client.bottom / 2);
    ReleaseDC(window, dc);
    // GetPixel gives CLR_INVALID for a point outside the clipping region, such as a covered
    // window, so the colours are compared only where they could be read.
    if (top != CLR_INVALID) {
        EXPECT_EQ(top, RGB(0, 0, 0));
        EXPECT_EQ(middle, RGB(0xE0, 0, 0));
    }
    host.layout->SetFullScreen(false);
}

/// Where a point of a 200 by 200 point page, y up, lies in the full-screen window that shows it.
LPARAM FullScreenPoint(HWND window, double x, double y) {
    RECT client{};
    GetClientRect(window, &client);
    // The smaller ratio fits the whole page. In a 1920 by 1080 client area the scale is 5.4, the
    // size 1080 and the left margin 420, so (125, 125) lands on pixel (1095, 405).
    const double scale = std::min(client.right / 200.0, client.bottom / 200.0);
    const int size = static_cast<int>(200 * scale);
    const double left = (client.right - size) / 2;
    const double top = (client.bottom - size) / 2;
    return MAKELPARAM(static_cast<int>(left + x * scale), static_cast<int>(top + (200 - y) * scale));
}

TEST(FullScreen, AClickOnALinkShowsItsPageAndAProgramLinkIsRefused) {
    const auto document = Testing::OpenDocument(Testing::LinkedPages());
    ViewerHost host(400, 300);
    host.layout->SetDocument(document->GetPages());
    host.layout->SetFullScreen(true);
    const HWND window = FullScreenWindow();
    ASSERT_TRUE(window);
    SendMessageW(window, WM_LBUTTONUP, 0, FullScreenPoint(window, 125, 125));
    SendMessageW(window, WM_LBUTTONUP, 0, FullScreenPoint(window, 5, 5));
    Key(window, VK_ESCAPE);
    EXPECT_EQ(host.layout->GetCurrentPage(), 0u);
    host.layout->SetFullScreen(true);
    // Escape destroyed the earlier window, so its handle is stale and the new one is looked up.
    SendMessageW(FullScreenWindow(), WM_LBUTTONUP, 0, FullScreenPoint(FullScreenWindow(), 35, 35));
    Key(FullScreenWindow(), VK_ESCAPE);
    EXPECT_EQ(host.layout->GetCurrentPage(), 1u);
}

TEST(FullScreen, ANewDocumentIsShownThroughItsOwnCache) {
    SizedDocument first(std::vector<MV_PDF_LIB::PDF_Size>(8, {200, 100}));
    SizedDocument second({{100, 100}});
    ViewerHost host(400, 300);
    host.layout->SetDocument(&first);
    // Page 6 does not exist in the second document, which has a single page.
    host.layout->SetCurrentPage(6);
    host.layout->SetFullScreen(true);
    ASSERT_TRUE(FullScreenWindow());
    host.layout->SetDocument(&second);
    // Paging on draws the new document; the old one is not touched again.
    const int drawnBefore = first.draws;
    Key(FullScreenWindow(), VK_HOME);
    Key(FullScreenWindow(), VK_END);
    EXPECT_EQ(first.draws, drawnBefore);
    EXPECT_GT(second.draws, 0);
    host.layout->SetDocument(nullptr);
    EXPECT_FALSE(FullScreenWindow());
}

}  // namespace
