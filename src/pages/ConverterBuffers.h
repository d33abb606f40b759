#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/Bytes.h"
#include "platform/GdiPlus.h"

namespace PDF {

/// The whole of `stream` from its start, followed by three zero bytes so that it also reads as text
/// of narrow or wide characters. `size` receives the length without them. Throws _com_error.
Bytes ReadStreamToBuffer(IStream& stream, size_t& size);

/// A 32-bit ARGB bitmap of tightly packed rows of red, green, blue and alpha bytes. Null when GDI+
/// cannot make one; a failed lock is the bitmap's last status.
std::unique_ptr<Gdiplus::Bitmap> CreateBitmapFromRGBA(uint32_t height, std::span<const uint8_t> pixels, uint32_t width);

}  // namespace PDF
