/*
 * Hosts the viewer in a child window: it builds the layout and input managers and turns window
 * messages into calls on them. Sizes, scroll commands and the placeholder pass of painting go to
 * the layout, while mouse, keyboard, focus and final painting go to the input manager. Messages
 * can arrive before either manager exists, so the handlers test for them. The rulers lie outside
 * the client area, which is why the code reserves room for them and draws them apart from the
 * pages. The object must live on the heap, because it deletes itself after its window has gone.
 */
#include "viewer/WindowManager.h"

#include <windowsx.h>

#include "viewer/InputManager.h"
#include "viewer/LayoutManager.h"
#include "viewer/LayoutTools.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

constexpr wchar_t kClassName[] = L"MvPdfViewer";
constexpr LONG kScreenResolution = 96;
constexpr WORD kBitsPerPixel = 24;
// For a flat border the window loses these extended styles and gains the ordinary ones below.
constexpr DWORD kEdgeStyles = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE;
constexpr DWORD kFlatBorderStyles = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER;

// The macros keep the sign of each half, which matters for points left of or above the origin, as
// on a second monitor or during a captured drag.
POINT PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

// The positive height makes the first row in memory the bottom one, and rows are padded to four
// bytes: 5 pixels take 16 bytes, not 15. After a failure the header is still filled in, so test
// the result or the bitmap, not the header.
bool CreateBackBuffer(BackBuffer& buffer, int width, int height) {
    ReleaseBackBuffer(buffer);
    buffer.header.biSize = sizeof(BITMAPINFOHEADER);
    buffer.header.biWidth = width;
    buffer.header.biHeight = height;
    buffer.header.biPlanes = 1;
    buffer.header.biBitCount = kBitsPerPixel;
    buffer.header.biCompression = BI_RGB;
    buffer.header.biXPelsPerMeter = kScreenResolution;
    buffer.header.biYPelsPerMeter = kScreenResolution;
    BITMAPINFO info{};
    info.bmiHeader = buffer.header;
    buffer.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &buffer.bits, nullptr, 0);
    if (!buffer.bitmap) buffer.bits = nullptr;
    return buffer.bitmap != nullptr;
}

// The pixel memory belongs to the DIB section and goes with it, so the whole record is reset to
// leave no stale pointer in bits. An empty buffer is accepted.
void ReleaseBackBuffer(BackBuffer& buffer) {
    if (buffer.bitmap) DeleteObject(buffer.bitmap);
    buffer = BackBuffer{};
}

// Builds the object in stages: the window first, then the two managers, then the first size and
// the frame. Failures end in a null result, so the caller has to test for it.
CWindowManager* CWindowManager::Create(HWND parent, const RECT& rect, UINT id, DWORD flags, void* createContext) {
    CWindowManager* window = nullptr;
    try {
        window = new CWindowManager();
        window->m_scrollBarMode = flags & kScrollBarMask;
        if (!parent || !::IsWindow(parent)) {
            delete window;
            return nullptr;
        }
        DWORD style = WS_CHILD | WS_VISIBLE;
        if (window->m_scrollBarMode == kScrollBarsAlways) style |= WS_HSCROLL | WS_VSCROLL;
        if ((flags & kBorderMask) == kBorder) style |= WS_BORDER;
        // The managers are still null throughout this call, so messages that reach OnMessage
        // during creation get default handling or are ignored where they need a manager.
        const bool created =
            window->Win::Window::Create(kClassName, CS_HREDRAW | CS_VREDRAW, 0, style, rect, parent, id, createContext);
        // Only bars that come and go need their width known to the layout; the other modes pass 0.
        const int scrollBarSize = window->m_scrollBarMode == kScrollBarsWhenNeeded ? GetSystemMetrics(SM_CXVSCROLL) : 0;
        window->m_layout = std::make_unique<CLayoutManager>(window, scrollBarSize);
        window->m_input = std::make_unique<CInputManager>(window, window->m_layout.get());
        // The two managers refer to each other. The input manager receives the layout when it is
        // built, so the link back can only be set afterwards.
        window->m_layout->SetInputManager(window->m_input.get());
        if (!created) {
            delete window;
            return nullptr;
        }
        const HWND handle = window->Handle();
        RECT client{};
        GetClientRect(handle, &client);
        // A size message sent during creation found no layout, so the first client size is handed
        // over here.
        window->m_layout->Resize(client.right, client.bottom);
        if ((flags & kBorderMask) == kFlatBorder) {
            SetWindowLongW(handle, GWL_EXSTYLE, static_cast<LONG>(GetWindowLongW(handle, GWL_EXSTYLE) & ~kEdgeStyles));
            SetWindowLongW(handle, GWL_STYLE, static_cast<LONG>(GetWindowLongW(handle, GWL_STYLE) | kFlatBorderStyles));
            // Windows keeps using the old frame after a style change until SWP_FRAMECHANGED makes
            // it work the frame out again.
            SetWindowPos(handle, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
        }
        if (window->m_scrollBarMode == kScrollBarsAlways) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            // The range is still empty, which would normally hide the bars; SIF_DISABLENOSCROLL
            // shows them disabled instead.
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
            SetScrollInfo(handle, SB_HORZ, &info, TRUE);
            SetScrollInfo(handle, SB_VERT, &info, TRUE);
        }
        return window;
    } catch (...) {
        // A live window leads to OnFinalMessage, which deletes the object, so deleting it here as
        // well would free it twice. Without a window nothing else would free it.
        if (window && window->IsWindow())
            window->DestroyWindow();
        else
            delete window;
        return nullptr;
    }
}

// The document is let go while both managers still exist. The input manager then goes before the
// layout, whose pointer it was given.
CWindowManager::~CWindowManager() {
    if (m_layout) m_layout->SetDocument(nullptr);
    m_input.reset();
    m_layout.reset();
}

ILayoutManager* CWindowManager::GetLayoutManager() {
    return m_layout.get();
}

IInputManager* CWindowManager::GetInputManager() {
    return m_input.get();
}

bool CWindowManager::Move(int x, int y) {
    return SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) != FALSE;
}

bool CWindowManager::Resize(int cx, int cy) {
    return SetWindowPos(Handle(), nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER) != FALSE;
}

// The handle is tested because InvalidateRect with a null window would repaint every window on the
// desktop.
bool CWindowManager::Invalidate() {
    return Handle() && InvalidateRect(Handle(), nullptr, TRUE) != FALSE;
}

// The object may already be deleted when this returns, so callers must not use their pointer
// again.
bool CWindowManager::Destroy() {
    return DestroyWindow();
}

void CWindowManager::OnScroll(int bar, WPARAM wParam) {
    if (!m_input || !m_layout || !Handle()) return;
    const int code = LOWORD(wParam);
    unsigned position = 0;
    // The message carries only 16 bits of the thumb position, so a long document needs the full
    // value from the scroll bar itself.
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(Handle(), bar, &info);
        position = static_cast<unsigned>(info.nTrackPos);
    }
    m_layout->ScrollCommand(position, code, bar == SB_VERT);
    // Scrolling moves the content under a resting mouse, so the cursor is worked out again once
    // the new position is set.
    m_input->RefreshCursor();
}

void CWindowManager::OnPaint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(Handle(), &paint);
    // A page that is not cached yet takes time to draw: its colour shows first, and the page comes with the next
    // paint, once the window has been shown.
    const bool placeholders = dc && m_input && m_layout && m_layout->PaintPlaceholders(dc);
    if (dc && m_input && !placeholders) m_input->Paint(dc);
    EndPaint(Handle(), &paint);
    // Requests the paint that draws the real pages, without erasing the background.
    if (placeholders) InvalidateRect(Handle(), nullptr, FALSE);
    // The rulers stand outside the client area that the paint device context covers, so they are
    // drawn separately.
    if (m_layout && m_layout->GetTools()) m_layout->GetTools()->DrawRulers();
}

// The first switch holds messages that work without an input manager or test for it themselves.
// Whatever falls through needs one, and gets default handling until it exists.
LRESULT CWindowManager::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (m_layout) m_layout->Resize(LOWORD(lParam), HIWORD(lParam));
            return Default(message, wParam, lParam);
        // Two answers that happen to have the same value.
        case WM_MOUSEACTIVATE: return MA_ACTIVATE;  // NOLINT(bugprone-branch-clone)
        // Claiming the background as erased stops Windows from filling it before each paint, which
        // would flicker.
        case WM_ERASEBKGND: return TRUE;
        case WM_NCCALCSIZE: {
            // Default handling must come first, since it computes the client rectangle that the
            // rulers then narrow. With a thickness of 20, a shown vertical ruler moves the left
            // edge 20 pixels inwards. The cast holds for both forms of the message, because each
            // starts with that rectangle.
            const LRESULT result = Default(message, wParam, lParam);
            CLayoutTools* tools = m_layout ? m_layout->GetTools() : nullptr;
            if (tools) {
                RECT& proposed = *reinterpret_cast<RECT*>(lParam);
                const int thickness = tools->GetRulerThickness();
                if (tools->IsVerticalRulerShown()) proposed.left += thickness;
                if (tools->IsHorizontalRulerShown()) proposed.top += thickness;
            }
            return result;
        }
        case WM_NCPAINT: {
            // The default frame is painted first, so that the rulers end up on top of it.
            const LRESULT result = Default(message, wParam, lParam);
            if (m_layout && m_layout->GetTools()) m_layout->GetTools()->DrawRulers();
            return result;
        }
        case WM_PAINT: OnPaint(); return 0;
        case WM_HSCROLL: OnScroll(SB_HORZ, wParam); return 0;
        case WM_VSCROLL: OnScroll(SB_VERT, wParam); return 0;
        case WM_MOUSEWHEEL: {
            // Wheel messages give screen coordinates, unlike the other mouse messages, and need
            // converting.
            POINT point = PointOf(lParam);
            ScreenToClient(Handle(), &point);
            if (m_input)
                m_input->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), point.x, point.y);
            return TRUE;
        }
        case WM_MOUSEHWHEEL: {
            // A tilt to the right scrolls right, as the wheel with Ctrl held scrolls sideways.
            POINT point = PointOf(lParam);
            ScreenToClient(Handle(), &point);
            if (m_input)
                m_input->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam) | MK_CONTROL, -GET_WHEEL_DELTA_WPARAM(wParam),
                                      point.x, point.y);
            return TRUE;
        }
        default: break;
    }
    if (!m_input) return Default(message, wParam, lParam);
    const POINT point = PointOf(lParam);
    const auto keys = static_cast<unsigned>(wParam);
    switch (message) {
        case WM_MOUSEMOVE: m_input->OnMouseMove(keys, point.x, point.y); return 0;
        case WM_LBUTTONDOWN:
            // A click does not give a child window the keyboard by itself.
            SetFocus(Handle());
            m_input->OnLButtonDown(keys, point.x, point.y);
            return 0;
        case WM_LBUTTONUP: m_input->OnLButtonUp(keys, point.x, point.y); return 0;
        case WM_LBUTTONDBLCLK: m_input->OnLButtonDblClk(keys, point.x, point.y); return 0;
        case WM_RBUTTONDOWN: m_input->OnRButton(kMouseRightDown, keys, point.x, point.y); return 0;
        case WM_RBUTTONUP: m_input->OnRButton(kMouseRightUp, keys, point.x, point.y); return 0;
        case WM_RBUTTONDBLCLK: m_input->OnRButton(kMouseRightDoubleClick, keys, point.x, point.y); return 0;
        case WM_KEYDOWN: m_input->OnKeyDown(static_cast<unsigned>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_KEYUP: m_input->OnKeyUp(static_cast<unsigned>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_CHAR: m_input->OnChar(static_cast<unsigned>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_SETCURSOR:
            // The mouse is over a child of this window. Returning TRUE ends the search for a
            // cursor.
            if (reinterpret_cast<HWND>(wParam) != Handle()) {
                m_input->SetDefaultCursor();
                return TRUE;
            }
            if (m_input->OnSetCursor(LOWORD(lParam))) return TRUE;
            return Default(message, wParam, lParam);
        case WM_CAPTURECHANGED: m_input->OnCaptureChanged(); return 0;
        case WM_SETFOCUS: m_input->OnSetFocus(); return 0;
        case WM_KILLFOCUS: m_input->OnKillFocus(); return 0;
        // Inside a dialog this claims the arrow keys and characters that would otherwise move
        // between controls. Tab is not claimed, so it still leaves the viewer.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: return Default(message, wParam, lParam);
    }
}

}  // namespace MV_PDF_LIB::QuickViewer
