/*
 * Shows one page at a time, centred on black, in a popup window that fills the viewer's monitor.
 * ShowPage fits the page to the window and renders it into a bitmap, which WM_PAINT only copies
 * out. Keys, the wheel and clicks on links choose another page and go through ShowPage again. The
 * scale and page rectangle it stores are also what the link hit tests use to map the mouse back to
 * the page. While the window is open the layout keeps its own current page, and DestroyWindow
 * hands it the shown one.
 */
#include "viewer/FullScreenWindow.h"

#include <windowsx.h>

#include "platform/SystemLibrary.h"
#include "viewer/CacheManager.h"
#include "viewer/DocumentManager.h"
#include "viewer/InputManager.h"
#include "viewer/LayoutManager.h"
#include "viewer/LinkPolicy.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

// Serves both as the window class name and as the window title.
constexpr wchar_t kClassName[] = L"FSWindowManager";
/// The annotations that full screen draws: links and form fields.
constexpr uint32_t kFullScreenAnnotations = kAnnotationLink | kAnnotationWidget;
// The bit that has to be set in the preferences' action mask before the address of a link is
// opened.
constexpr uint32_t kUriAction = 0x20;

}  // namespace

CFSWindowManager::~CFSWindowManager() {
    // The page is only forgotten here; it is DestroyWindow that passes it to the layout.
    m_shownPage = kNoPage;
}

// Returns false when the window is already open, when there is no layout or when the window cannot
// be created. The page is shown last because ShowPage needs the window handle and its client size.
bool CFSWindowManager::Show(HWND viewer, CLayoutManager* layout) {
    if (IsWindow() || !layout) return false;
    m_layout = layout;
    m_arrow = LoadCursorW(nullptr, IDC_ARROW);
    m_linkCursor = LoadCursorW(Win::ThisModule(), MAKEINTRESOURCEW(kCursorLink));
    // Falls back to the system's hand when the module has no link cursor of its own.
    if (!m_linkCursor) m_linkCursor = LoadCursorW(nullptr, IDC_HAND);
    MONITORINFO monitor{};
    // GetMonitorInfoW requires the structure's size to be filled in before the call.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(viewer, MONITOR_DEFAULTTOPRIMARY), &monitor);
    if (!Create(kClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0, WS_POPUP, monitor.rcMonitor, viewer, 0, nullptr))
        return false;
    SetWindowTextW(Handle(), kClassName);
    ShowWindow(Handle(), SW_SHOWMAXIMIZED);
    SetForegroundWindow(Handle());
    SetFocus(Handle());
    ShowPage(layout->GetCurrentPage());
    return true;
}

// Forgets the shown page first, since its number belongs to the previous layout's document, and
// starts again from the new layout's current page.
void CFSWindowManager::Rebind(CLayoutManager* layout) {
    m_layout = layout;
    m_shownPage = kNoPage;
    ShowPage(layout ? layout->GetCurrentPage() : kNoPage);
}

bool CFSWindowManager::DestroyWindow() {
    // Has to come before m_shownPage is reset, so that the viewer returns on the page last seen in
    // full screen.
    if (m_shownPage != kNoPage && m_layout) m_layout->SetCurrentPage(m_shownPage);
    m_shownPage = kNoPage;
    m_image.reset();
    return Win::Window::DestroyWindow();
}

void CFSWindowManager::ShowPage(unsigned page) {
    // Stays kNoPage on the early return below, and the hit tests, paging keys and wheel then do
    // nothing until a page is shown.
    m_shownPage = kNoPage;
    CDocumentManager* documents = m_layout ? m_layout->GetDocumentManager() : nullptr;
    CCacheManager* cache = m_layout ? m_layout->GetCache() : nullptr;
    if (!documents || !cache || page >= documents->GetPageCount() || !Handle()) return;
    m_shownPage = page;
    const PageGeometry geometry = documents->GetPageGeometry(page);
    // The size is cut to whole units after the user unit is applied: 612.5 becomes 612. A quarter
    // turn, counting both the view's and the page's own rotation, swaps the sides.
    double width = static_cast<double>(static_cast<int64_t>(geometry.width * geometry.userUnit));
    double height = static_cast<double>(static_cast<int64_t>(geometry.height * geometry.userUnit));
    if (IsQuarterTurn(m_layout->GetRotation() + geometry.rotation)) std::swap(width, height);
    RECT client{};
    GetClientRect(Handle(), &client);
    const double clientWidth = client.right;
    const double clientHeight = client.bottom;
    // The smaller ratio makes the whole page fit. A 612 by 792 page on a 1920 by 1080 client area
    // gets 1080 / 792, about 1.364, so it is about 834 pixels wide and starts near x 543. An empty
    // page uses 1 and avoids a division by zero.
    m_scale = width > 0 && height > 0 ? std::min(clientWidth / width, clientHeight / height) : 1;
    const LONG pageWidth = TruncatePixels(width * m_scale);
    const LONG pageHeight = TruncatePixels(height * m_scale);
    m_pageRect.left = (client.right - pageWidth) / 2;
    m_pageRect.top = (client.bottom - pageHeight) / 2;
    m_pageRect.right = m_pageRect.left + pageWidth;
    m_pageRect.bottom = m_pageRect.top + pageHeight;

    // The bitmap has the size of the client area and is reused from page to page; DestroyWindow
    // frees it.
    if (!m_image && client.right > 0 && client.bottom > 0)
        m_image = std::make_unique<Gdiplus::Bitmap>(client.right, client.bottom, PixelFormat24bppRGB);
    if (!m_image) return;
    Gdiplus::Graphics graphics(m_image.get());
    // Needed each time because the reused bitmap still holds the previous page, which may have
    // covered a different area.
    graphics.Clear(Gdiplus::Color(0xFF000000));
    ILayoutPreferences& preferences = *m_layout->GetPreferences();
    Gdiplus::SolidBrush paper(Gdiplus::Color(OpaqueArgb(preferences.GetPageColor())));
    graphics.FillRectangle(&paper, static_cast<INT>(m_pageRect.left), static_cast<INT>(m_pageRect.top), pageWidth,
                           pageHeight);
    const uint32_t flags = ScreenFlags(preferences);
    // Content comes from the cache first, then links and fields are drawn over it without content.
    // The reverse order would hide them under the page. Both calls take m_scale without the user
    // unit, which DrawPage multiplies in itself.
    cache->DrawCachedPage(page, graphics, true, m_pageRect.left, m_pageRect.top, m_scale, m_layout->GetRotation(),
                          flags);
    documents->DrawPage(page, graphics, {static_cast<double>(m_pageRect.left), static_cast<double>(m_pageRect.top)},
                        m_layout->GetRotation(), preferences.GetAnnotationMask() & kFullScreenAnnotations,
                        kDrawWithoutContent, m_scale);
    InvalidateRect(Handle(), nullptr, FALSE);
}

// Inverts the matrix that ShowPage drew with, so origin, rotation and scale have to be the same
// here as there. Points outside the page fail; PtInRect counts the right and bottom edges as
// outside.
bool CFSWindowManager::PagePoint(POINT point, PDF_Point& pagePoint) const {
    CDocumentManager* documents = m_layout ? m_layout->GetDocumentManager() : nullptr;
    if (!documents || m_shownPage == kNoPage || !PtInRect(&m_pageRect, point)) return false;
    Gdiplus::Matrix matrix;
    documents->BuildPageMatrix({static_cast<double>(m_pageRect.left), static_cast<double>(m_pageRect.top)}, m_shownPage,
                               m_layout->GetRotation(), matrix, m_scale);
    if (matrix.Invert() != Gdiplus::Ok) return false;
    Gdiplus::PointF mapped(static_cast<Gdiplus::REAL>(point.x), static_cast<Gdiplus::REAL>(point.y));
    matrix.TransformPoints(&mapped, 1);
    pagePoint = {mapped.X, mapped.Y};
    return true;
}

// The layout is used without a test, so callers have to check m_layout first. The answer is 0 when
// links are turned off or the point is not on the page; `hit` may be null when only the answer
// matters.
uint32_t CFSWindowManager::HitLink(POINT point, HitRecord* hit) const {
    PDF_Point pagePoint;
    if (!m_layout->GetPreferences()->GetLinksEnabled() || !PagePoint(point, pagePoint)) return 0;
    return m_layout->GetDocumentManager()->HitTestPage(m_shownPage, kAnnotationLink, hit, pagePoint.x, pagePoint.y);
}

void CFSWindowManager::OnLinkClick(POINT point) {
    HitRecord hit;
    if (!m_layout || HitLink(point, &hit) != kAnnotationLink) return;
    // An address takes precedence over a destination, and a link with neither changes nothing.
    if (!hit.uri.empty()) {
        // A document's address is opened only as the window would open it: allowed by the action mask and safe.
        if ((m_layout->GetPreferences()->GetActionMask() & kUriAction) && IsSafeDocumentLink(hit.uri))
            m_layout->OpenLink(hit.uri.c_str());
    } else if (hit.destination.page != kNoPage) {
        ShowPage(hit.destination.page);
    }
    POINT cursor;
    // The click may have brought up another page under a mouse that has not moved, so the link
    // state and cursor are worked out again from the current position.
    if (GetCursorPos(&cursor) && ScreenToClient(Handle(), &cursor)) {
        m_overLink = HitLink(cursor, nullptr) != 0;
        SetCursor(m_overLink ? m_linkCursor : m_arrow);
    }
}

void CFSWindowManager::OnKeyDown(unsigned key) {
    if (key == VK_ESCAPE) {
        // Leaving full screen can destroy this window, so nothing is done with it afterwards.
        if (m_layout) m_layout->SetFullScreen(false);
        return;
    }
    CDocumentManager* documents = m_layout ? m_layout->GetDocumentManager() : nullptr;
    if (!documents) return;
    const unsigned count = documents->GetPageCount();
    const unsigned shown = m_shownPage;
    switch (key) {
        case VK_PRIOR:
        case VK_LEFT:
        case VK_UP:
            // Page numbers are unsigned, so the test for 0 keeps the subtraction from wrapping
            // round to a huge number.
            if (shown != kNoPage && shown > 0) ShowPage(shown - 1);
            break;
        case VK_NEXT:
        case VK_RIGHT:
        case VK_DOWN:
            if (shown != kNoPage && shown + 1 < count) ShowPage(shown + 1);
            break;
        case VK_END:
            // An empty document would make count - 1 wrap round, hence the test.
            if (count > 0) ShowPage(count - 1);
            break;
        case VK_HOME: ShowPage(0); break;
        default: break;
    }
}

LRESULT CFSWindowManager::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Background erasing is skipped because the bitmap covers the client area; erasing first
        // would make page changes flicker.
        case WM_ERASEBKGND: return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint and EndPaint run even when there is no bitmap: they validate the window,
            // and without them Windows would keep sending WM_PAINT.
            const HDC dc = BeginPaint(Handle(), &paint);
            if (dc && m_image) {
                Gdiplus::Graphics graphics(dc);
                graphics.DrawImage(m_image.get(), 0, 0, static_cast<INT>(m_image->GetWidth()),
                                   static_cast<INT>(m_image->GetHeight()));
            }
            EndPaint(Handle(), &paint);
            return 0;
        }
        case WM_KEYDOWN:
            OnKeyDown(static_cast<unsigned>(wParam));
            // Escape may have closed the window in OnKeyDown, so the default handling runs only if
            // it still exists.
            return IsWindow() ? Default(message, wParam, lParam) : 0;
        case WM_MOUSEWHEEL: {
            CDocumentManager* documents = m_layout ? m_layout->GetDocumentManager() : nullptr;
            if (documents && m_shownPage != kNoPage) {
                // The delta is signed, and negative means the wheel was turned towards the user,
                // which goes forward. Only the sign counts, so each message moves by one page at
                // most.
                const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
                if (delta < 0 && m_shownPage + 1 < documents->GetPageCount())
                    ShowPage(m_shownPage + 1);
                else if (delta > 0 && m_shownPage > 0)
                    ShowPage(m_shownPage - 1);
            }
            return TRUE;
        }
        case WM_MOUSEMOVE:
            // Only the state is stored here; WM_SETCURSOR picks the cursor from it.
            m_overLink = m_layout && HitLink({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr) != 0;
            return Default(message, wParam, lParam);
        // Returning TRUE ends the processing, so the default handler does not put the class cursor
        // back.
        case WM_SETCURSOR: SetCursor(m_overLink ? m_linkCursor : m_arrow); return TRUE;
        case WM_LBUTTONUP:
            OnLinkClick({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return Default(message, wParam, lParam);
        default: return Default(message, wParam, lParam);
    }
}

}  // namespace MV_PDF_LIB::QuickViewer
