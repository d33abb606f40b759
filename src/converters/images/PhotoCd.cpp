/*
 * Turns the 768 by 512 base image of a Photo CD pack into RGBA rows. The samples come in groups of
 * two luma rows followed by one half-width row for each of the two chroma channels, so four pixels
 * share a chroma pair. The picture reaches the sink only when all groups are converted.
 */
#include <algorithm>
#include <cmath>

#include "base/ByteReader.h"
#include "converters/images/RasterFiles.h"
#include "converters/images/RasterPicture.h"

namespace PDF::Converters {
namespace {

constexpr uint32_t kBaseWidth = 768;
constexpr uint32_t kBaseHeight = 512;
constexpr size_t kBaseImageOffset = 0x30000;
// Two luma rows of 768 bytes and two chroma rows of 384 make 2304 bytes; 256 such groups hold the
// image.
constexpr size_t kRowPairBytes = 2 * kBaseWidth + kBaseWidth;
constexpr size_t kOrientationOffset = 72;
constexpr uint8_t kTopRowFirstBit = 0x08;
constexpr int kChroma1Offset = 156;
constexpr int kChroma2Offset = 137;

uint8_t Channel(double value) {
    return static_cast<uint8_t>(std::clamp(std::trunc(value), 0.0, 255.0));
}

}  // namespace

void DecodePhotoCd(ByteSpan file, RgbaSink& sink) {
    ByteReader input(file);
    input.Seek(kOrientationOffset);
    const bool topRowFirst = (input.U8() & kTopRowFirstBit) != 0;
    ByteReader base = input.Slice(kBaseImageOffset, kRowPairBytes * (kBaseHeight / 2));
    RasterPicture picture(kBaseWidth, kBaseHeight, base.Size(), 1);
    for (uint32_t pair = 0; pair < kBaseHeight / 2; ++pair) {
        const ByteSpan luma = base.Take(size_t{2} * kBaseWidth);
        const ByteSpan chroma1 = base.Take(kBaseWidth / 2);
        const ByteSpan chroma2 = base.Take(kBaseWidth / 2);
        for (uint32_t row = 0; row < 2; ++row) {
            for (uint32_t x = 0; x < kBaseWidth; ++x) {
                const double l = 1.3584 * luma[row * kBaseWidth + x];
                const int c1 = chroma1[x / 2] - kChroma1Offset;
                const int c2 = chroma2[x / 2] - kChroma2Offset;
                const MutableByteSpan pixel = picture.Pixel((size_t{pair} * 2 + row) * kBaseWidth + x);
                // Chroma at both offsets is neutral: luma 100 gives 135.84, so 135 in all three
                // channels. From luma 188 upwards a neutral pixel clamps to 255.
                pixel[0] = Channel(l + 1.8215 * c2);
                pixel[1] = Channel(l - 0.4303 * c1 - 0.9271 * c2);
                pixel[2] = Channel(l + 2.2179 * c1);
                pixel[3] = 255;
            }
        }
    }
    picture.Deliver(sink, !topRowFirst);
}

}  // namespace PDF::Converters
