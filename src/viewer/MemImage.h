#pragma once

#include <memory>

#include "platform/GdiPlus.h"
#include "platform/Handles.h"

namespace MV_PDF_LIB::QuickViewer {

/// A memory device context with a bitmap compatible with the screen, and a GDI+ graphics on it: the page cache
/// renders its bitmaps here, so that they copy to the screen without conversion.
class CMemImage {
public:
    CMemImage();
    ~CMemImage();
    CMemImage(const CMemImage&) = delete;
    CMemImage& operator=(const CMemImage&) = delete;

    /// A graphics of width by height pixels cleared to `color` (a colour reference, drawn opaque); the same one
    /// while the size stays. Null when it cannot be made.
    Gdiplus::Graphics* Prepare(int width, int height, uint32_t color);
    /// A GDI+ bitmap of what was drawn; null when there is nothing.
    std::unique_ptr<Gdiplus::Bitmap> GetBitmap();
    void Release();

private:
    HDC m_screen = nullptr;
    Win::UniqueDC m_memory;
    Win::UniqueBitmap m_bitmap;
    HGDIOBJ m_previous = nullptr;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace MV_PDF_LIB::QuickViewer
