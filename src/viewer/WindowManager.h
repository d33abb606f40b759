#pragma once

#include <mvpdf/viewer/Window.h>

#include <memory>

#include "platform/Window.h"

namespace MV_PDF_LIB::QuickViewer {

class CInputManager;
class CLayoutManager;

/// The paint back buffer of a viewer window: a bottom-up 24-bit DIB section.
struct BackBuffer {
    HBITMAP bitmap = nullptr;
    BITMAPINFOHEADER header{};
    void* bits = nullptr;
};

/// Releases what the buffer held and makes a new one; false when the bitmap could not be made.
bool CreateBackBuffer(BackBuffer& buffer, int width, int height);
void ReleaseBackBuffer(BackBuffer& buffer);

/// The viewer's child window: it makes the layout and input managers and hands them its messages.
/// It deletes itself once its window is gone.
class CWindowManager final : public Win::Window, public IWindowManager {
public:
    /// Null when the window cannot be made; nothing is left behind then.
    static CWindowManager* Create(HWND parent, const RECT& rect, UINT id, DWORD flags, void* createContext);

    ILayoutManager* GetLayoutManager() override;
    IInputManager* GetInputManager() override;
    bool Move(int x, int y) override;
    bool Resize(int cx, int cy) override;
    bool Invalidate() override;
    bool Destroy() override;

    CLayoutManager* GetLayout() const { return m_layout.get(); }
    CInputManager* GetInput() const { return m_input.get(); }
    unsigned GetScrollBarMode() const { return m_scrollBarMode; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override { delete this; }

private:
    CWindowManager() = default;
    ~CWindowManager() override;

    void OnScroll(int bar, WPARAM wParam);
    void OnPaint();

    unsigned m_scrollBarMode = kNoScrollBars;
    std::unique_ptr<CLayoutManager> m_layout;
    std::unique_ptr<CInputManager> m_input;
};

}  // namespace MV_PDF_LIB::QuickViewer
