/*
 * Ties a C++ object to a window handle through a window property and sends the window's messages
 * to the object's OnMessage. Create hands the object to the static Procedure by way of the
 * creation parameter; WM_NCCREATE sets the tie and WM_NCDESTROY undoes it. Messages outside that
 * span go to DefWindowProc. A separate helper opens the clipboard with retries.
 */
#include "platform/Window.h"

#include "platform/SystemLibrary.h"

namespace Win {
namespace {

/// The window property that ties a handle to its object.
constexpr wchar_t kObjectProperty[] = L"mvpdf.Window";

bool RegisterOnce(const wchar_t* className, UINT classStyle, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class already registered under this name is taken as it is, so the style passed by a later
    // Create has no effect.
    if (GetClassInfoExW(ThisModule(), className, &existing)) return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS | classStyle;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ThisModule();
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

Window::~Window() {
    if (IsWindow()) {
        // Untied first, so that the messages sent during destruction go to DefWindowProc and not
        // to an object already partly destroyed.
        RemovePropW(m_window, kObjectProperty);
        ::DestroyWindow(m_window);
    }
}

bool Window::Create(const wchar_t* className, UINT classStyle, DWORD exStyle, DWORD style, const RECT& rect,
                    HWND parent, UINT id, void* createParameter) {
    if (m_window || !RegisterOnce(className, classStyle, Procedure)) return false;
    struct Start {
        // Must stay the first member: Procedure reads the creation parameter as a pointer to a
        // Window pointer.
        Window* window;
        void* parameter;
    } start{this, createParameter};
    const HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    CreateWindowExW(exStyle, className, L"", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    parent, menu, ThisModule(), &start);
    // Procedure sets m_window during creation and clears it if the window is destroyed before
    // creation ends.
    return m_window != nullptr;
}

bool Window::DestroyWindow() {
    return m_window && ::DestroyWindow(m_window);
}

Window* Window::FromHandle(HWND window) {
    return window ? static_cast<Window*>(GetPropW(window, kObjectProperty)) : nullptr;
}

LRESULT CALLBACK Window::Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FromHandle(handle);
    if (!window && message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        window = *static_cast<Window* const*>(create->lpCreateParams);
        window->m_window = handle;
        SetPropW(handle, kObjectProperty, window);
    }
    if (!window) return DefWindowProcW(handle, message, wParam, lParam);
    const LRESULT result = window->OnMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        RemovePropW(handle, kObjectProperty);
        window->m_window = nullptr;
        // Comes last because the object may delete itself here; nothing after it may touch
        // `window`.
        window->OnFinalMessage();
    }
    return result;
}

bool OpenClipboardPatiently(HWND window) {
    constexpr int kAttempts = 10;
    constexpr DWORD kPauseMs = 10;
    // Nine tries, each followed by a pause, then a tenth below without one: about 90 ms of
    // blocking at the least before failure.
    for (int attempt = 1; attempt < kAttempts; ++attempt) {
        if (OpenClipboard(window)) return true;
        Sleep(kPauseMs);
    }
    return OpenClipboard(window) != FALSE;
}

}  // namespace Win
