/*
 * Keeps an off-screen bitmap with a GDI+ graphics on it. Prepare builds the device context, bitmap
 * and graphics for a size, and GetBitmap wraps the drawn pixels in a GDI+ bitmap. Release drops
 * the graphics and the context but leaves the bitmap, so GetBitmap still works after it until
 * Prepare rebuilds.
 */
#include "viewer/MemImage.h"

#include "viewer/ViewerTypes.h"

namespace MV_PDF_LIB::QuickViewer {

CMemImage::CMemImage() : m_screen(GetWindowDC(GetDesktopWindow())) {}

CMemImage::~CMemImage() {
    Release();
    m_bitmap.Reset();
    if (m_screen) ReleaseDC(GetDesktopWindow(), m_screen);
}

Gdiplus::Graphics* CMemImage::Prepare(int width, int height, uint32_t color) {
    if (m_graphics && width == m_width && height == m_height) return m_graphics.get();
    Release();
    // Release has just selected the old bitmap out of the context; GDI does not delete a bitmap
    // that is still selected into one.
    m_bitmap.Reset();
    if (!m_screen || width <= 0 || height <= 0) return nullptr;
    m_memory.Reset(CreateCompatibleDC(m_screen));
    m_bitmap.Reset(CreateCompatibleBitmap(m_screen, width, height));
    if (!m_memory || !m_bitmap) return nullptr;
    m_previous = SelectObject(m_memory.Get(), m_bitmap.Get());
    m_graphics = std::make_unique<Gdiplus::Graphics>(m_memory.Get());
    if (m_graphics->GetLastStatus() != Gdiplus::Ok) {
        m_graphics.reset();
        return nullptr;
    }
    m_graphics->Clear(Gdiplus::Color(OpaqueArgb(color)));
    m_width = width;
    m_height = height;
    return m_graphics.get();
}

std::unique_ptr<Gdiplus::Bitmap> CMemImage::GetBitmap() {
    if (!m_bitmap) return nullptr;
    if (m_graphics) m_graphics->Flush(Gdiplus::FlushIntentionSync);
    // The bitmap cannot be read while a device context holds it.
    if (m_memory && m_previous) SelectObject(m_memory.Get(), m_previous);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(m_bitmap.Get(), nullptr);
    if (m_memory && m_previous) SelectObject(m_memory.Get(), m_bitmap.Get());
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return bitmap;
}

void CMemImage::Release() {
    // The graphics draws on the context, so it goes first.
    m_graphics.reset();
    if (m_memory && m_previous) SelectObject(m_memory.Get(), m_previous);
    m_previous = nullptr;
    m_memory.Reset();
    m_width = 0;
    m_height = 0;
}

}  // namespace MV_PDF_LIB::QuickViewer
