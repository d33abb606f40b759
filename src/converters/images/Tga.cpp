/*
 * Reads TGA files into RGBA pixels and writes 32-bit ones. Decoding goes through the file in its
 * stored order: header, identification field, colour map, then pixels, raw or in run-length
 * packets. One PixelReader handles each depth, and grey images pass through it as indexes into a
 * table of grey levels. The pixels are gathered in stored order, and the row order is settled only
 * on delivery. Encoding writes the rows bottom up, which is what a descriptor of zero declares.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "base/ByteReader.h"
#include "base/Checked.h"
#include "converters/images/RasterFiles.h"
#include "converters/images/RasterPicture.h"

namespace PDF::Converters {
namespace {

// The run-length types are the plain ones plus 8, as in 2 and 10.
enum class TgaType : uint8_t {
    ColorMapped = 1,
    TrueColor = 2,
    Grey = 3,
    RunLengthColorMapped = 9,
    RunLengthTrueColor = 10,
    RunLengthGrey = 11,
};

constexpr size_t kHeaderBytes = 18;
constexpr uint8_t kTopDownBit = 0x20;
// The other seven bits hold the number of pixels less one.
constexpr uint8_t kRunPacketBit = 0x80;
// An 8-bit index can reach each entry and none beyond, so lookups need no range check.
constexpr size_t kColorMapEntries = 256;
/// A run packet of two bytes repeats its pixel up to 128 times.
constexpr size_t kMostPixelsPerByte = 64;

#pragma pack(push, 1)
// Mirrors the bytes of the file. Without the packing, `colorMapFirst` would move from offset 3 to
// 4 and every later field with it.
struct TgaHeader {
    uint8_t idLength;
    uint8_t colorMapType;
    uint8_t imageType;
    uint16_t colorMapFirst;
    uint16_t colorMapLength;
    uint8_t colorMapEntryBits;
    uint16_t xOrigin;
    uint16_t yOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t pixelBits;
    uint8_t descriptor;
};
#pragma pack(pop)
static_assert(sizeof(TgaHeader) == kHeaderBytes);

using Rgba = std::array<uint8_t, 4>;
using ColorTable = std::array<Rgba, kColorMapEntries>;

/// Reads pixels of one depth; 8-bit pixels are indexes into a table.
class PixelReader {
public:
    PixelReader(unsigned bits, const ColorTable* table) : m_bits(bits), m_table(table) {
        // Read relies on this check: its default case takes whatever is left as 32 bits, and its
        // 8-bit case uses the table without testing for null.
        const bool known = bits == 15 || bits == 16 || bits == 24 || bits == 32 || (bits == 8 && table);
        if (!known) throw DataError("TGA pixel depth not supported");
    }

    Rgba Read(ByteReader& input) const {
        switch (m_bits) {
            case 8: return (*m_table)[input.U8()];
            case 15:
            case 16: {
                const auto value = input.Read<uint16_t>();
                // Red is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4; bit 15 is ignored.
                // 0x7C00 gives red 31, shifted to 248, with green and blue 0.
                return {Five(value >> 10), Five(value >> 5), Five(value), 255};
            }
            case 24: {
                const ByteSpan bgr = input.Take(3);
                return {bgr[2], bgr[1], bgr[0], 255};
            }
            default: {
                const ByteSpan bgra = input.Take(4);
                return {bgra[2], bgra[1], bgra[0], bgra[3]};
            }
        }
    }

private:
    static uint8_t Five(unsigned value) { return static_cast<uint8_t>((value & 0x1F) << 3); }

    unsigned m_bits;
    const ColorTable* m_table;
};

ColorTable GreyTable() {
    ColorTable table;
    for (size_t v = 0; v < kColorMapEntries; ++v) {
        const auto level = static_cast<uint8_t>(v);
        table[v] = {level, level, level, 255};
    }
    return table;
}

ColorTable ReadColorMap(const TgaHeader& header, ByteReader& input) {
    // Entries that the file does not define stay zero, which is transparent black.
    ColorTable table{};
    // The entries are as wide as pixels; 8-bit entries are grey levels.
    const ColorTable grey = GreyTable();
    const PixelReader entries(header.colorMapEntryBits, &grey);
    for (size_t i = 0; i < header.colorMapLength; ++i) {
        // Entries beyond the table are read too, so that the input ends up at the pixel data. A
        // map of 10 entries from 250 fills 250 to 255 and drops the last four.
        const Rgba entry = entries.Read(input);
        const size_t index = size_t{header.colorMapFirst} + i;
        if (index < kColorMapEntries) table[index] = entry;
    }
    return table;
}

void Store(RasterPicture& picture, size_t index, const Rgba& pixel) {
    const MutableByteSpan target = picture.Pixel(index);
    std::copy(pixel.begin(), pixel.end(), target.begin());
}

// Packets may run on into the next row, as many writers let them; they stop at the end of the picture.
void ReadRunLengthPixels(RasterPicture& picture, const PixelReader& pixels, ByteReader& input) {
    const size_t count = picture.PixelCount();
    for (size_t done = 0; done < count;) {
        const uint8_t packet = input.U8();
        // Packet 0x83 stands for a run of four pixels. The limit keeps a packet that claims more
        // than the picture still needs from storing past its end.
        const size_t length = std::min<size_t>((packet & ~kRunPacketBit) + 1, count - done);
        if (packet & kRunPacketBit) {
            const Rgba pixel = pixels.Read(input);
            for (size_t i = 0; i < length; ++i)
                Store(picture, done + i, pixel);
        } else {
            for (size_t i = 0; i < length; ++i)
                Store(picture, done + i, pixels.Read(input));
        }
        done += length;
    }
}

void ReadRawPixels(RasterPicture& picture, const PixelReader& pixels, ByteReader& input) {
    for (size_t i = 0; i < picture.PixelCount(); ++i)
        Store(picture, i, pixels.Read(input));
}

}  // namespace

void DecodeTga(ByteSpan file, RgbaSink& sink) {
    ByteReader input(file);
    const auto header = input.Read<TgaHeader>();
    input.Skip(header.idLength);

    std::optional<ColorTable> table;
    if (header.colorMapType != 0) table = ReadColorMap(header, input);
    const auto type = static_cast<TgaType>(header.imageType);
    bool runLength = false;
    switch (type) {
        case TgaType::RunLengthGrey: runLength = true; [[fallthrough]];
        // Takes the place of a colour map that the file may have brought, so that grey values are
        // not looked up in it.
        case TgaType::Grey: table = GreyTable(); break;
        case TgaType::RunLengthColorMapped:
        case TgaType::RunLengthTrueColor: runLength = true; break;
        case TgaType::ColorMapped:
        case TgaType::TrueColor: break;
        default: throw DataError("TGA image type not supported");
    }
    // A colour-mapped image without its map has no colours to show.
    if ((type == TgaType::ColorMapped || type == TgaType::RunLengthColorMapped) && !table)
        throw DataError("TGA colour map missing");

    // The reader keeps a pointer into `table`, which must therefore not be changed or go away
    // while pixels are read.
    const PixelReader pixels(header.pixelBits, table ? &*table : nullptr);
    const size_t pixelsPerByte = runLength ? kMostPixelsPerByte : 1;
    // A raw pixel takes at least one byte, so a header that promises more pixels than bytes remain
    // is refused before memory is reserved for them.
    RasterPicture picture(header.width, header.height, input.Remaining(), pixelsPerByte);
    if (runLength) {
        ReadRunLengthPixels(picture, pixels, input);
    } else {
        ReadRawPixels(picture, pixels, input);
    }
    picture.Deliver(sink, (header.descriptor & kTopDownBit) == 0);
}

Bytes EncodeTga(uint32_t width, uint32_t height, ByteSpan rgba) {
    if (width > UINT16_MAX || height > UINT16_MAX) throw DataError("image too large for TGA");
    const size_t rowBytes = CheckedMul(width, 4);
    // Counts whole rows by division, which cannot overflow: 20 bytes at width 2 are two rows of 8.
    // The divisor of at least 1 covers a width of 0.
    if (rgba.size() / std::max<size_t>(rowBytes, 1) < height) throw DataError("pixels cut short");
    // The fields not named are zero: no identification field, no colour map and, with the top-down
    // bit clear, the bottom row first.
    const TgaHeader header{.imageType = static_cast<uint8_t>(TgaType::TrueColor),
                           .width = static_cast<uint16_t>(width),
                           .height = static_cast<uint16_t>(height),
                           .pixelBits = 32};
    Bytes file(kHeaderBytes + CheckedMul(rowBytes, height));
    std::memcpy(file.data(), &header, kHeaderBytes);
    uint8_t* out = file.data() + kHeaderBytes;
    // The test comes before the decrement, so the unsigned counter handles row 0 and stops without
    // wrapping round.
    for (uint32_t row = height; row-- > 0;) {
        const ByteSpan from = rgba.subspan(row * rowBytes, rowBytes);
        for (size_t x = 0; x < rowBytes; x += 4) {
            *out++ = from[x + 2];
            *out++ = from[x + 1];
            *out++ = from[x];
            *out++ = from[x + 3];
        }
    }
    return file;
}

}  // namespace PDF::Converters
