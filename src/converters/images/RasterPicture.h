#pragma once

#include <cstdint>

#include "base/Bytes.h"
#include "converters/images/RasterFiles.h"

namespace PDF::Converters {

/// The pixels of a picture as the decoders build it, before the rows go to the sink.
class RasterPicture {
public:
    /// Throws DataError when either side is 0 or the picture is larger than the image limits, or when the file,
    /// which holds at most `pixelsPerByte` pixels for each of its `fileBytes`, cannot hold this many.
    RasterPicture(uint32_t width, uint32_t height, size_t fileBytes, size_t pixelsPerByte);

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    size_t PixelCount() const { return m_pixels.size() / 4; }

    /// Pixel `index` counts row by row from the first row that the file stores.
    MutableByteSpan Pixel(size_t index) { return MutableByteSpan(m_pixels).subspan(index * 4, 4); }

    /// Hands the rows to `sink` from the top down; `storedBottomUp` says the file stored the bottom row first.
    void Deliver(RgbaSink& sink, bool storedBottomUp) const;

private:
    uint32_t m_width;
    uint32_t m_height;
    Bytes m_pixels;
};

}  // namespace PDF::Converters
