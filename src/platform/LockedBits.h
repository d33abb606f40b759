#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/GdiPlus.h"

namespace Win {

/// Keeps a rectangle of a GDI+ bitmap locked until the scope is left. False when it could not be locked.
class LockedBits {
public:
    LockedBits(Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& rect, UINT mode, Gdiplus::PixelFormat format)
        : m_bitmap(bitmap), m_locked(bitmap.LockBits(&rect, mode, format, &m_data) == Gdiplus::Ok) {}
    ~LockedBits() {
        if (m_locked) m_bitmap.UnlockBits(&m_data);
    }
    LockedBits(const LockedBits&) = delete;
    LockedBits& operator=(const LockedBits&) = delete;

    explicit operator bool() const { return m_locked; }

    /// The pixels of a row of the rectangle, without the padding behind them.
    std::span<uint8_t> Row(uint32_t y) const {
        const size_t length = (size_t{m_data.Width} * Gdiplus::GetPixelFormatSize(m_data.PixelFormat) + 7) / 8;
        return {static_cast<uint8_t*>(m_data.Scan0) + static_cast<ptrdiff_t>(y) * m_data.Stride, length};
    }

private:
    Gdiplus::Bitmap& m_bitmap;
    Gdiplus::BitmapData m_data{};
    bool m_locked;
};

}  // namespace Win
