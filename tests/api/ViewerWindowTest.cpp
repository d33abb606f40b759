#include <gmock/gmock.h>
#include <mvpdf/Annotations.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/viewer/Window.h>

#include "api/ApiFixtures.h"
#include "platform/SystemLibrary.h"
#include "support/PdfBuilder.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

/// A top-level window to hold viewers, destroyed with the test.
class Parent {
public:
    Parent() {
        m_window =
            CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
    }
    ~Parent() { DestroyWindow(m_window); }
    HWND Get() const { return m_window; }

    /// The viewer's own window: the parent's only child.
    HWND Child() const { return GetWindow(m_window, GW_CHILD); }

private:
    HWND m_window;
};

TEST(ViewerWindow, TheModuleHoldsTheCursorsAndTheIcon) {
    const HMODULE module = GetModuleHandleW(L"mv-pdf-lib.dll");
    ASSERT_TRUE(module);
    for (const int cursor : {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1011, 1012, 1013, 1014})
        EXPECT_TRUE(LoadCursorW(module, MAKEINTRESOURCEW(cursor))) << cursor;
    const HICON icon =
        static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1000), IMAGE_ICON, 128, 128, LR_DEFAULTCOLOR));
    EXPECT_TRUE(icon);
    if (icon) DestroyIcon(icon);
}

struct FlagCase {
    unsigned flags;
    bool border;
    bool scrollBars;
};

TEST(ViewerWindow, FlagsChooseTheBorderAndTheScrollBars) {
    const FlagCase cases[] = {
        {kScrollBarsAlways | kBorder, true, true},
        {0x30, false, false},
        {kScrollBarsWhenNeeded | kFlatBorder, true, false},
        {kNoScrollBars, false, false},
    };
    for (const FlagCase& flagCase : cases) {
        SCOPED_TRACE(flagCase.flags);
        const Parent parent;
        const RECT rect{10, 20, 310, 220};
        IWindowManager* viewer = CreateWindowManager(parent.Get(), &rect, 7, flagCase.flags, nullptr);
        ASSERT_TRUE(viewer);
        const HWND window = parent.Child();
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_EQ((style & WS_BORDER) != 0, flagCase.border);
        EXPECT_EQ((style & WS_VSCROLL) != 0, flagCase.scrollBars);
        EXPECT_EQ(GetDlgCtrlID(window), 7);
        EXPECT_TRUE(viewer->Move(30, 40));
        EXPECT_TRUE(viewer->Resize(200, 100));
        RECT placed{};
        GetWindowRect(window, &placed);
        MapWindowPoints(nullptr, parent.Get(), reinterpret_cast<POINT*>(&placed), 2);
        EXPECT_EQ(placed.left, 30);
        EXPECT_EQ(placed.right - placed.left, 200);
        EXPECT_TRUE(viewer->Invalidate());
        EXPECT_TRUE(viewer->Destroy());
        EXPECT_FALSE(IsWindow(window));
    }
    EXPECT_EQ(CreateWindowManager(nullptr, nullptr, 1, 0, nullptr), nullptr);
}

TEST(ViewerWindow, AHostShowsAPublicDocumentAndTurnsItsPages) {
    const Parent parent;
    const RECT rect{0, 0, 400, 300};
    IWindowManager* viewer = CreateWindowManager(parent.Get(), &rect, 1, kScrollBarsAlways, nullptr);
    ASSERT_TRUE(viewer);
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(5).Build());
    ILayoutManager& layout = *viewer->GetLayoutManager();
    layout.SetPublicDocument(&*document);
    EXPECT_EQ(layout.GetFirstVisiblePage(), 0u);
    layout.SetCurrentPage(3);
    EXPECT_EQ(layout.GetCurrentPage(), 3u);
    double point[2] = {0, 0};
    EXPECT_TRUE(layout.PageToDevice(3, point));
    EXPECT_NE(layout.GetCacheManager(), nullptr);
    layout.CloseDocument();
    EXPECT_EQ(layout.GetCacheManager(), nullptr);
    EXPECT_EQ(layout.GetFirstVisiblePage(), kNoPage);
    viewer->Destroy();
}

// The host hands over one of its own annotations; the view scrolls its top-left corner into the window's.
TEST(ViewerWindow, ShowingAnAnnotationScrollsItsTopLeftCornerIntoTheCorner) {
    const Parent parent;
    const RECT rect{0, 0, 400, 300};
    IWindowManager* viewer = CreateWindowManager(parent.Get(), &rect, 1, kNoScrollBars, nullptr);
    ASSERT_TRUE(viewer);
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(3)
                      .Object(6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 201 600] /Annots [20 0 R] >>")
                      .Object(20, "<< /Type /Annot /Subtype /Square /Rect [30 100 60 130] >>")
                      .Build());
    ILayoutManager& layout = *viewer->GetLayoutManager();
    layout.SetPublicDocument(&*document);
    MV_PDF_LIB::IAnnotation* square = document->GetPages()->GetPage(1)->GetAnnotations()->GetAnnotation(0);
    ASSERT_TRUE(square);
    layout.ShowObject(1, square);
    EXPECT_EQ(layout.GetCurrentPage(), 1u);
    // The square's top-left corner, 130 points below the top of a page 600 points high.
    double corner[2] = {30, 470};
    ASSERT_TRUE(layout.PageToDevice(1, corner));
    EXPECT_NEAR(corner[1], 0, 0.5);
    EXPECT_THROW(layout.ShowObject(3, square), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(layout.ShowObject(0, nullptr), MV_PDF_LIB::IExceptionBadPtr);
    viewer->Destroy();
}

}  // namespace
