#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/Bytes.h"
#include "content/colour/ColorTypes.h"

// Reduces pixels of three bytes (blue, green, red; rows without padding) to a palette. Alpha is ignored.
namespace PDF::DOM::Tools {

/// Finds the nearest entry of a palette, to a precision of six bits of blue and green and five of red.
class NearestColorTable {
public:
    /// `palette` has 1 to 256 entries.
    explicit NearestColorTable(std::span<const Argb> palette);

    uint8_t Find(Argb color);
    /// One index for each pixel, without dithering.
    void MapToPalette(ByteSpan pixels, MutableByteSpan indexes);

private:
    void FillBlockAround(Argb color);

    std::vector<Argb> m_palette;
    /// One more than the index, or 0 in a block that has not been needed yet.
    std::vector<uint16_t> m_cells;
};

struct QuantizedImage {
    /// Opaque colours.
    std::vector<Argb> palette;
    /// One byte for each pixel.
    Bytes indexes;
};

/// Chooses at most `colorCount` colours, and no more than 256, by median cut, and maps the pixels to them with
/// Floyd-Steinberg dithering.
QuantizedImage Quantize(ByteSpan pixels, size_t width, size_t colorCount);

}  // namespace PDF::DOM::Tools
