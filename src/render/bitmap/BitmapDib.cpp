// CBitmapData from device-independent bitmaps.

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "base/ByteReader.h"
#include "base/Checked.h"
#include "base/Samples.h"
#include "platform/Windows.h"
#include "render/bitmap/BitmapData.h"

namespace PDF::DOM::Tools {
namespace {

bool HasAlpha(const DibSource& source, const BITMAPINFOHEADER& header) {
    return source.hasAlpha && header.biBitCount == 32;
}

/// The colour that leaves the destination as it is under the source's raster operation.
std::optional<Argb> GetKeyColor(const DibSource& source, const BITMAPINFOHEADER& header) {
    // Pixels with alpha already say what is transparent, so the raster operation is not consulted
    // for them.
    if (HasAlpha(source, header)) return std::nullopt;
    // XOR and OR with black leave the destination's bits as they are, and so does AND with white.
    if (source.rasterOperation == SRCINVERT || source.rasterOperation == SRCPAINT) return kOpaqueBlack;
    if (source.rasterOperation == SRCAND) return kOpaqueWhite;
    return std::nullopt;
}

BitmapFormat ChooseFormat(const DibSource& source, const BITMAPINFOHEADER& header) {
    // Compressed and bit-field bitmaps are refused, as are the older core headers, which are
    // shorter than this structure.
    if (header.biPlanes != 1 || header.biCompression != BI_RGB || header.biSize < sizeof header)
        return BitmapFormat::None;
    switch (header.biBitCount) {
        case 1: return BitmapFormat::Indexed1;
        case 4: return BitmapFormat::Indexed4;
        case 8: return BitmapFormat::Indexed8;
        case 24:
        case 32:
            // Without a palette there is no entry that could be made transparent, so a key colour
            // rules these depths out.
            if (GetKeyColor(source, header)) return BitmapFormat::None;
            return HasAlpha(source, header) ? BitmapFormat::Argb32 : BitmapFormat::Rgb24;
        default: return BitmapFormat::None;
    }
}

std::vector<Argb> ReadColorTable(const DibSource& source, const BITMAPINFOHEADER& header) {
    const size_t capacity = size_t{1} << header.biBitCount;
    // A count of 0 stands for the full table. A larger one is cut to what the depth can address:
    // 200 entries at 4 bits become 16.
    const size_t count = header.biClrUsed == 0 ? capacity : std::min<size_t>(header.biClrUsed, capacity);
    // The table is sought behind the header's own stated size, so longer header versions are read
    // too.
    std::vector<Argb> palette = ByteReader(source.info).Slice(header.biSize).ReadArray<Argb>(count);
    const std::optional<Argb> key = GetKeyColor(source, header);
    // The fourth byte of a table entry is not alpha, so it is set before the comparison and
    // replaced after it. Under SRCAND the entry 0x00FFFFFF matches opaque white and gets alpha 0;
    // the others get 255. Without a key nothing matches.
    for (Argb& color : palette)
        color = WithAlpha(color, (color | kAlphaMask) == key ? 0 : 255);
    return palette;
}

uint32_t Magnitude(LONG value) {
    // Widened first, because the magnitude of the lowest LONG does not fit in a LONG.
    return static_cast<uint32_t>(std::abs(int64_t{value}));
}

/// Throws DataError where the header promises more than there is.
CBitmapData ReadDib(const DibSource& source) {
    const auto header = ByteReader(source.info).Read<BITMAPINFOHEADER>();
    const BitmapFormat format = ChooseFormat(source, header);
    const PixelRect rect = source.rect.Within({Magnitude(header.biWidth), Magnitude(header.biHeight)});
    if (format == BitmapFormat::None || rect.width == 0) return {};

    const unsigned depth = header.biBitCount;
    // Each row is padded to a multiple of four bytes: 10 pixels of 24 bits need 30 bytes and take
    // 32.
    const auto stride = CheckedCast<size_t>((PackedLength(Magnitude(header.biWidth), depth) + 3) / 4 * 4);
    // `rect.y` counts rows in memory, so the slice is the same for both orientations, and only the
    // rows of the rectangle have to be present.
    const ByteReader rows = ByteReader(source.bits).Slice(CheckedMul(rect.y, stride), CheckedMul(rect.height, stride));
    CBitmapData result({rect.width, rect.height}, format);
    if (IsIndexed(format)) result.SetPalette(ReadColorTable(source, header));

    Bytes indexes(rect.width);
    for (uint32_t y = 0; y < rect.height; ++y) {
        // A negative height means that the top row comes first. Otherwise the rows are taken from
        // the end: with a height of 3, result row 0 comes from slice row 2.
        ByteReader row = rows.Slice((header.biHeight < 0 ? y : rect.height - 1 - y) * stride, stride);
        if (IsIndexed(format)) {
            UnpackSamples(row.Data(), depth, indexes, rect.x);
            result.AppendIndexes(indexes);
            continue;
        }
        row.Skip(size_t{rect.x} * (depth / 8));
        // The depths differ only for 32 bits without alpha, where AppendColors drops the fourth
        // byte. Where they agree, the rest of the row still holds padding and pixels right of the
        // rectangle, which AppendRow cuts off.
        if (depth == BitsPerPixel(format))
            result.AppendRow(row.Rest());
        else
            result.AppendColors(row.ReadArray<Argb>(rect.width));
    }
    return result;
}

}  // namespace

CBitmapData CBitmapData::LoadFromDIB(const DibSource& source) {
    try {
        return ReadDib(source);
    } catch (const DataError&) {
        // A header or a row that runs past the given bytes ends here, as a record without pixels.
        return {};
    }
}

bool CBitmapData::EqualsDIB(const DibSource& source) const {
    // Equality needs a load that gave pixels, so the header is known to be readable when it is
    // read again below.
    if (!Equals(LoadFromDIB(source))) return false;
    // What was drawn with a transparent colour is never reused.
    return !GetKeyColor(source, ByteReader(source.info).Read<BITMAPINFOHEADER>());
}

}  // namespace PDF::DOM::Tools
