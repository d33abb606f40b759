/*
 * Checks a picture's size against the limits and the file's length before it reserves the pixels,
 * then hands the finished rows to a sink from the top down.
 */
#include "converters/images/RasterPicture.h"

#include "base/Checked.h"
#include "base/Limits.h"

namespace PDF::Converters {
namespace {

constexpr size_t kRgbaBytes = 4;

}  // namespace

RasterPicture::RasterPicture(uint32_t width, uint32_t height, size_t fileBytes, size_t pixelsPerByte)
    : m_width(width), m_height(height) {
    if (width == 0 || height == 0) throw DataError("image without pixels");
    if (width > limits::kImageSide || height > limits::kImageSide) throw DataError("image too large");
    const size_t pixels = CheckedMul(width, height);
    if (pixels > limits::kImageBytes / kRgbaBytes) throw DataError("image too large");
    // Dividing the pixels, rather than multiplying the bytes, cannot overflow.
    if (pixels / pixelsPerByte > fileBytes) throw DataError("data cut short");
    m_pixels.resize(pixels * kRgbaBytes);
}

void RasterPicture::Deliver(RgbaSink& sink, bool storedBottomUp) const {
    sink.Start(m_width, m_height);
    const size_t rowBytes = size_t{m_width} * kRgbaBytes;
    const ByteSpan all(m_pixels);
    for (uint32_t y = 0; y < m_height; ++y) {
        // With three rows stored bottom up, y 0 takes stored row 2 and y 2 takes stored row 0.
        const uint32_t stored = storedBottomUp ? m_height - 1 - y : y;
        sink.Row(y, all.subspan(stored * rowBytes, rowBytes));
    }
}

}  // namespace PDF::Converters
