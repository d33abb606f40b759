#pragma once

#include <cstdint>
#include <span>

#include "base/Bytes.h"

/// The image files that the images converter decodes and encodes itself: TGA, PCX and the base image of a
/// Photo CD image pack. These make no Windows calls; the converter turns the pixels into a GDI+ bitmap.
namespace PDF::Converters {

/// Receives a decoded picture: first its size, then every row from the top down as red, green, blue and alpha
/// bytes, four for each pixel.
class RgbaSink {
public:
    virtual ~RgbaSink() = default;
    virtual void Start(uint32_t width, uint32_t height) = 0;
    virtual void Row(uint32_t y, ByteSpan rgba) = 0;
};

/// Each decoder throws DataError for a file that it cannot read: a wrong signature, a type or depth it does not
/// know, data that ends before what the header promises, or a picture larger than the limits allow. The sink has
/// then received nothing but, possibly, its size.
void DecodeTga(ByteSpan file, RgbaSink& sink);
void DecodePcx(ByteSpan file, RgbaSink& sink);
void DecodePhotoCd(ByteSpan file, RgbaSink& sink);

/// An uncompressed 32-bit TGA file of `rgba`, rows from the top down. Throws DataError when a side does not fit
/// the format's 16 bits or the pixels are fewer than the size needs.
Bytes EncodeTga(uint32_t width, uint32_t height, ByteSpan rgba);

}  // namespace PDF::Converters
