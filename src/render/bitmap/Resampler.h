#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Bytes.h"

namespace PDF::DOM::Tools {

struct PixelSize {
    uint32_t width = 0;
    uint32_t height = 0;

    uint64_t Area() const { return uint64_t{width} * height; }
    friend bool operator==(PixelSize, PixelSize) = default;
};

/// The values are those of Gdiplus::InterpolationMode. Those not named here are bilinear.
enum class Interpolation : int {
    HighQuality = 2,
    Bilinear = 3,
    Bicubic = 4,
    NearestNeighbor = 5,
    HighQualityBicubic = 7,
};

/// For each of `to` target positions along one axis, the one of `from` source positions whose middle is nearest to
/// the target's middle.
std::vector<uint32_t> NearestSamples(uint32_t from, uint32_t to);

/// Scales rows of interleaved 8-bit channels. Every source pixel counts when shrinking, and the edges keep their
/// colour.
struct Resampler {
    /// Gives a source row, which need last only until the next call. Rows may be asked for several times.
    using RowSource = std::function<ByteSpan(uint32_t y)>;
    /// Takes the rows of the result, from the top.
    using RowSink = std::function<void(ByteSpan row)>;

    void Run(const RowSource& source, const RowSink& sink) const;

    /// Neither may be empty.
    PixelSize from;
    PixelSize to;
    size_t channelCount = 1;
    Interpolation interpolation = Interpolation::HighQualityBicubic;
};

}  // namespace PDF::DOM::Tools
