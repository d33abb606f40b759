#pragma once

#include <mvpdf/viewer/Document.h>
#include <mvpdf/viewer/Input.h>
#include <mvpdf/viewer/Layout.h>
#include <windef.h>

namespace MV_PDF_LIB::QuickViewer {

/// The flags of CreateWindowManager: one scroll-bar mode, optionally with one border style.
enum WindowFlag : unsigned {
    kNoScrollBars = 0x0,
    /// Windows shows a bar only while the document is larger than the window.
    kScrollBarsWhenNeeded = 0x1,
    /// Both bars always, disabled while nothing scrolls.
    kScrollBarsAlways = 0x2,
    kScrollBarMask = 0xF,
    kBorder = 0x10,
    kFlatBorder = 0x20,
    kBorderMask = 0xF0,
};

/// The viewer window that a host embeds.
struct IWindowManager {
    /// The managers of the view and of the mouse and keyboard; they belong to the window.
    virtual ILayoutManager* GetLayoutManager() = 0;
    virtual IInputManager* GetInputManager() = 0;
    /// In the parent's client coordinates.
    virtual bool Move(int x, int y) = 0;
    /// The window's new width and height, in pixels.
    virtual bool Resize(int cx, int cy) = 0;
    /// Repaints the whole window.
    virtual bool Invalidate() = 0;
    /// Destroys the window; the interface is gone afterwards.
    virtual bool Destroy() = 0;

protected:
    ~IWindowManager() = default;
};

}  // namespace MV_PDF_LIB::QuickViewer

extern "C" {

/// Creates the viewer as a child of `parent` at `rect` (parent client coordinates), with WindowFlag bits.
/// `createContext` is passed on to the window's creation unchanged and may be null. Null when the window
/// cannot be made.
MV_PDF_LIB::QuickViewer::IWindowManager* CreateWindowManager(HWND parent, const RECT* rect, UINT id, DWORD flags,
                                                             void* createContext);
}
