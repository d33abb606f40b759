#pragma once

#include <cstdint>
#include <optional>

#include "base/Bytes.h"

/// JPEG XR files through jxrlib. Kept apart from the Windows headers, which clash with the codec's own.
namespace PDF::Converters {

/// The pixel layouts that the converter takes from JPEG XR files, each in the byte order of a GDI+ format.
enum class JpegXrPixels {
    Bgr24,                ///< 24-bit RGB
    Bgra32,               ///< 32-bit ARGB
    Bgrx32,               ///< 32-bit RGB
    PremultipliedBgra32,  ///< 32-bit premultiplied ARGB
};

struct JpegXrImage {
    uint32_t width = 0;
    uint32_t height = 0;
    JpegXrPixels pixels = JpegXrPixels::Bgr24;
    /// Dots per inch; 96 when the file gives none.
    float resolutionX = 96;
    float resolutionY = 96;
    /// Rows of `stride` bytes, blue first. Files stored as red, green, blue are turned round.
    size_t stride = 0;
    Bytes rows;
};

/// Nothing for a damaged file, another pixel format, or a picture larger than the image limits.
std::optional<JpegXrImage> DecodeJpegXr(ByteSpan file);

/// A lossless file of rows of blue, green, red and, when `alpha`, alpha bytes, packed without padding.
/// Nothing when the codec fails.
std::optional<Bytes> EncodeJpegXr(ByteSpan rows, uint32_t width, uint32_t height, bool alpha, float resolutionX,
                                  float resolutionY);

}  // namespace PDF::Converters
