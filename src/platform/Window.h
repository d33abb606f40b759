#pragma once

#include "platform/Windows.h"

namespace Win {

/// A window whose messages go to a virtual member. Windows libraries commonly get this from a class library
/// that MinGW lacks; this is the little of it that the viewer needs.
///
/// The object is tied to its window from creation to WM_NCDESTROY, after which OnFinalMessage runs; an
/// object that owns itself deletes itself there.
class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Registers the class once per process (in this module, with CS_DBLCLKS and the given class styles), then
    /// creates the window. False when it could not be made.
    bool Create(const wchar_t* className, UINT classStyle, DWORD exStyle, DWORD style, const RECT& rect, HWND parent,
                UINT id, void* createParameter);

    HWND Handle() const { return m_window; }
    bool IsWindow() const { return m_window && ::IsWindow(m_window); }
    bool DestroyWindow();

    /// The window that a handle of this kind belongs to; null for another window.
    static Window* FromHandle(HWND window);

protected:
    /// A message of the window; the default passes it to DefWindowProc.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) { return Default(message, wParam, lParam); }
    /// After the window's last message; the window handle is gone.
    virtual void OnFinalMessage() {}

    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(m_window, message, wParam, lParam);
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
};

/// Opens the clipboard for the window. Another program may hold it for a moment, so a refusal is tried again a
/// few times, a few milliseconds apart, before it counts.
bool OpenClipboardPatiently(HWND window);

}  // namespace Win
