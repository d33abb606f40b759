#pragma once

#include <cstdint>
#include <vector>

#include "content/colour/ColorTypes.h"
#include "platform/GdiPlus.h"

namespace PDF::Content {

/// A one-bit stencil as GDI takes it: rows from the bottom up, each padded to 32 bits; a clear bit is painted.
class MonoStencil {
public:
    MonoStencil(uint32_t width, uint32_t height);

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    /// `y` counts from the top.
    void Paint(uint32_t x, uint32_t y);
    bool IsPainted(uint32_t x, uint32_t y) const;

    /// Paints the stencil with its top left corner at device pixel (x, y) in `color`: filled as a region of its
    /// painted runs with `regions`, else through a raster operation that leaves the device as it is under the
    /// bits that are not painted.
    void Draw(HDC dc, int x, int y, DOM::Tools::Argb color, bool regions) const;

private:
    size_t GetStride() const { return (size_t{m_width} + 31) / 32 * 4; }
    size_t IndexOf(uint32_t y) const { return (m_height - 1 - y) * GetStride(); }
    void DrawAsRegion(HDC dc, int x, int y, HBRUSH brush) const;

    uint32_t m_width;
    uint32_t m_height;
    std::vector<uint8_t> m_bits;
};

/// The device context of the Graphics, clipped as the Graphics is and drawing in device pixels, for the life of the
/// object. Null when the Graphics has none.
class DeviceContextLease {
public:
    explicit DeviceContextLease(Gdiplus::Graphics& graphics);
    ~DeviceContextLease();
    DeviceContextLease(const DeviceContextLease&) = delete;
    DeviceContextLease& operator=(const DeviceContextLease&) = delete;

    HDC Get() const { return m_dc; }

private:
    Gdiplus::Graphics& m_graphics;
    HRGN m_clip = nullptr;
    HDC m_dc = nullptr;
    int m_saved = 0;
};

/// The path, in device pixels, as a stencil whose pixel (0, 0) is device pixel `origin`.
MonoStencil MakeStencil(const Gdiplus::GraphicsPath& path, Gdiplus::Point origin, uint32_t width, uint32_t height);

}  // namespace PDF::Content
