#pragma once

#include <utility>

#include "platform/Windows.h"

namespace Win {

/// Owns a handle that `Close` releases. Null stands for no handle.
template <class Handle, auto Close>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : m_handle(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Detach()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        Reset(other.Detach());
        return *this;
    }
    ~UniqueHandle() { Reset(); }

    explicit operator bool() const { return m_handle != Handle{}; }
    Handle Get() const { return m_handle; }
    [[nodiscard]] Handle Detach() { return std::exchange(m_handle, Handle{}); }

    void Reset(Handle handle = Handle{}) {
        if (const Handle old = std::exchange(m_handle, handle)) Close(old);
    }

    /// For an output parameter: closes the present handle and gives the place for the next.
    Handle* Put() {
        Reset();
        return &m_handle;
    }

private:
    Handle m_handle{};
};

namespace Closers {

// Imported functions have no constant address, so each needs a function of ours to stand as template argument.
inline void Kernel(HANDLE handle) {
    CloseHandle(handle);
}
inline void Find(HANDLE handle) {
    FindClose(handle);
}
inline void Global(HGLOBAL memory) {
    GlobalFree(memory);
}
inline void Local(HLOCAL memory) {
    LocalFree(memory);
}
inline void Module(HMODULE module) {
    FreeLibrary(module);
}
inline void RegistryKey(HKEY key) {
    RegCloseKey(key);
}
inline void GdiObject(HGDIOBJ object) {
    DeleteObject(object);
}
inline void CreatedDC(HDC dc) {
    DeleteDC(dc);
}
inline void Metafile(HENHMETAFILE metafile) {
    DeleteEnhMetaFile(metafile);
}
inline void Window(HWND window) {
    DestroyWindow(window);
}

}  // namespace Closers

using UniqueKernelHandle = UniqueHandle<HANDLE, Closers::Kernel>;
using UniqueFind = UniqueHandle<HANDLE, Closers::Find>;
using UniqueGlobal = UniqueHandle<HGLOBAL, Closers::Global>;
using UniqueLocal = UniqueHandle<HLOCAL, Closers::Local>;
using UniqueModule = UniqueHandle<HMODULE, Closers::Module>;
using UniqueRegistryKey = UniqueHandle<HKEY, Closers::RegistryKey>;
using UniqueBitmap = UniqueHandle<HBITMAP, Closers::GdiObject>;
using UniqueBrush = UniqueHandle<HBRUSH, Closers::GdiObject>;
using UniqueFont = UniqueHandle<HFONT, Closers::GdiObject>;
using UniquePen = UniqueHandle<HPEN, Closers::GdiObject>;
using UniqueRegion = UniqueHandle<HRGN, Closers::GdiObject>;
using UniqueDC = UniqueHandle<HDC, Closers::CreatedDC>;
using UniqueMetafile = UniqueHandle<HENHMETAFILE, Closers::Metafile>;
using UniqueWindow = UniqueHandle<HWND, Closers::Window>;

/// For CreateFileW, FindFirstFileW and the like, which fail with INVALID_HANDLE_VALUE instead of null.
inline HANDLE NullIfInvalid(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

/// The device context of a window, or of the screen.
class WindowDC {
public:
    explicit WindowDC(HWND window = nullptr) : m_window(window), m_dc(GetDC(window)) {}
    ~WindowDC() {
        if (m_dc) ReleaseDC(m_window, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

/// Keeps a GDI object selected into a device context until the scope is left.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (m_previous) SelectObject(m_dc, m_previous);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

/// Puts back the whole state of a device context when the scope is left.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : m_dc(dc), m_level(SaveDC(dc)) {}
    ~SavedDC() {
        if (m_level != 0) RestoreDC(m_dc, m_level);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC m_dc;
    int m_level;
};

}  // namespace Win
