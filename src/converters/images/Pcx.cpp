/*
 * Decodes a PCX file into RGBA pixels and delivers them to a sink. DecodePcx checks the header,
 * undoes the run-length coding of the whole image in one go, and then walks the rows. Rows of
 * three 8-bit planes are copied as colours, while other depths are unpacked to indexes and looked
 * up in a palette. The runs must be decoded before the palette is read, because the 256-colour
 * palette is taken from where the reader stops after the pixels. Headers, lines and runs that do
 * not fit together raise DataError.
 */
#include <algorithm>
#include <array>

#include "base/ByteReader.h"
#include "base/Checked.h"
#include "converters/images/RasterFiles.h"
#include "converters/images/RasterPicture.h"

namespace PDF::Converters {
namespace {

constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kRunLengthEncoding = 1;
constexpr size_t kHeaderBytes = 128;
constexpr size_t kHeaderPaletteOffset = 16;
constexpr size_t kHeaderPaletteColors = 16;
constexpr size_t kPaletteColors = 256;
constexpr uint8_t kVgaPaletteMarker = 12;
constexpr uint8_t kRunBits = 0xC0;
constexpr uint8_t kRunCountMask = 0x3F;
/// A run of two bytes gives at most 63.
constexpr size_t kMostBytesPerByte = 32;
constexpr size_t kBitsPerByte = 8;

#pragma pack(push, 1)
struct PcxHeader {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bitsPerPixel;
    uint16_t xMin;
    uint16_t yMin;
    uint16_t xMax;
    uint16_t yMax;
    // The 48 bytes in the middle are the 16-colour palette at offset 16, which ReadPalette takes
    // from the file itself.
    uint8_t unused1[4 + 48 + 1];
    uint8_t planes;
    uint16_t bytesPerLine;
    uint8_t unused2[60];
};
#pragma pack(pop)
static_assert(sizeof(PcxHeader) == kHeaderBytes);

using Palette = std::array<std::array<uint8_t, 3>, kPaletteColors>;

// Apart from 8 bits, the accepted pairs give at most 4 bits per pixel, so an index is at most 15
// and stays within the header palette.
bool KnownDepth(unsigned bits, unsigned planes) {
    if (bits == 1) return planes >= 1 && planes <= 4;
    if (bits == 2 || bits == 4) return planes == 1;
    if (bits == 8) return planes == 1 || planes == 3;
    return false;
}

/// Undoes the run-length coding of `size` bytes; a run that would go past them fails.
Bytes DecodeRuns(ByteReader& input, size_t size) {
    // Checked before the memory is reserved, so a small file cannot ask for a huge buffer: 6400
    // decoded bytes need at least 200 bytes of input.
    if (size / kMostBytesPerByte > input.Remaining()) throw DataError("data cut short");
    Bytes decoded;
    decoded.reserve(size);
    while (decoded.size() < size) {
        const uint8_t byte = input.U8();
        // Both top bits set mark a run: 0xC5 0x0A gives five bytes of 10. A plain value from 0xC0
        // up therefore has to be written as a run of one, as in 0xC1 0xC5.
        if ((byte & kRunBits) != kRunBits) {
            decoded.push_back(byte);
            continue;
        }
        const size_t count = byte & kRunCountMask;
        if (count > size - decoded.size()) throw DataError("PCX run overflows the image");
        decoded.insert(decoded.end(), count, input.U8());
    }
    return decoded;
}

Palette ReadPalette(ByteSpan file, ByteReader& afterPixels, bool vga) {
    Palette palette{};
    ByteReader input(file);
    if (vga) {
        // Reading the marker also moves the reader to the first colour, and the copy taken next
        // starts there.
        if (afterPixels.U8() != kVgaPaletteMarker) throw DataError("PCX palette missing");
        input = afterPixels;
    } else {
        input.Seek(kHeaderPaletteOffset);
    }
    // The entries after the first 16 stay black in the header case.
    const size_t colors = vga ? kPaletteColors : kHeaderPaletteColors;
    for (size_t i = 0; i < colors; ++i) {
        const ByteSpan rgb = input.Take(3);
        palette[i] = {rgb[0], rgb[1], rgb[2]};
    }
    return palette;
}

/// The palette indexes of one row, each plane k giving bit k of every index.
void UnpackIndexes(ByteSpan line, unsigned bits, unsigned planes, size_t bytesPerLine, std::vector<uint8_t>& indexes) {
    // The planes are merged with OR, so bits left from the previous row would spoil the indexes.
    std::fill(indexes.begin(), indexes.end(), 0);
    const size_t perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (unsigned plane = 0; plane < planes; ++plane) {
        const ByteSpan bytes = line.subspan(plane * bytesPerLine, bytesPerLine);
        for (size_t i = 0; i < bytes.size(); ++i) {
            for (size_t k = 0; k < perByte; ++k) {
                // The leftmost pixel sits in the highest bits: at 4 bits, 0x3A gives 3 and then
                // 10. With four 1-bit planes, 0x80 in planes 0 and 2 gives the first pixel 1 + 4 =
                // 5.
                const unsigned shift = static_cast<unsigned>(8 - bits * (k + 1));
                const unsigned value = (bytes[i] >> shift) & mask;
                indexes[i * perByte + k] |= static_cast<uint8_t>(value << plane);
            }
        }
    }
}

}  // namespace

void DecodePcx(ByteSpan file, RgbaSink& sink) {
    ByteReader input(file);
    const auto header = input.Read<PcxHeader>();
    if (header.manufacturer != kManufacturer || header.encoding != kRunLengthEncoding)
        throw DataError("not a PCX file");
    const unsigned bits = header.bitsPerPixel;
    const unsigned planes = header.planes;
    if (!KnownDepth(bits, planes)) throw DataError("PCX depth not supported");
    if (header.xMax < header.xMin || header.yMax < header.yMin) throw DataError("PCX image without pixels");
    // Both bounds are inclusive, so 0 to 319 is 320 pixels. The full range gives 65536, which no
    // longer fits in 16 bits.
    const uint32_t width = header.xMax - header.xMin + 1u;
    const uint32_t height = header.yMax - header.yMin + 1u;
    const size_t bytesPerLine = header.bytesPerLine;
    // A line that cannot hold the width would leave pixels without data.
    if (CheckedMul(bytesPerLine, kBitsPerByte) < CheckedMul(width, bits)) throw DataError("PCX line too short");

    const size_t rowBytes = CheckedMul(bytesPerLine, planes);
    // A pixel takes bits from every plane, so a byte of the file holds at most this many of them.
    const size_t bitsPerPixel = size_t{bits} * planes;
    // Rounded up so that the bound is never too low: 256 bits at 24 per pixel give 11, at 1 per
    // pixel 256.
    const size_t pixelsPerByte = (kMostBytesPerByte * kBitsPerByte + bitsPerPixel - 1) / bitsPerPixel;
    RasterPicture picture(width, height, input.Remaining(), pixelsPerByte);
    const Bytes data = DecodeRuns(input, CheckedMul(rowBytes, height));
    const bool trueColor = bits == 8 && planes == 3;
    const Palette palette = trueColor ? Palette{} : ReadPalette(file, input, bits == 8);

    // Sized for 1-bit pixels, the most that a line can hold; deeper pixels fill only the front.
    std::vector<uint8_t> indexes(CheckedMul(bytesPerLine, kBitsPerByte));
    for (uint32_t y = 0; y < height; ++y) {
        const ByteSpan line = ByteSpan(data).subspan(y * rowBytes, rowBytes);
        if (!trueColor) UnpackIndexes(line, bits, planes, bytesPerLine, indexes);
        for (uint32_t x = 0; x < width; ++x) {
            const MutableByteSpan pixel = picture.Pixel(size_t{y} * width + x);
            if (trueColor) {
                // Each row holds its red, green and blue planes one after another. With 100 bytes
                // per line, pixel 5 is at 5, 105 and 205; bytes beyond the width are padding and
                // are not read.
                pixel[0] = line[x];
                pixel[1] = line[bytesPerLine + x];
                pixel[2] = line[2 * bytesPerLine + x];
            } else {
                const auto& rgb = palette[indexes[x]];
                std::copy(rgb.begin(), rgb.end(), pixel.begin());
            }
            pixel[3] = 255;
        }
    }
    picture.Deliver(sink, false);
}

}  // namespace PDF::Converters
