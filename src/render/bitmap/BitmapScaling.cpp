#include "render/bitmap/BitmapScaling.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/bitmap/Quantizer.h"

namespace PDF::DOM::Tools {
namespace {

template <class Change>
Argb ChangeChannels(Argb color, Change change) {
    const auto changed = [&](unsigned value) { return static_cast<uint8_t>(change(value, unsigned{AlphaOf(color)})); };
    return AlphaOf(color) == 255
               ? color
               : MakeArgb(changed(RedOf(color)), changed(GreenOf(color)), changed(BlueOf(color)), AlphaOf(color));
}

Argb Premultiply(Argb color) {
    return ChangeChannels(color, [](unsigned value, unsigned alpha) { return value * alpha / 255; });
}

Argb Unpremultiply(Argb color) {
    return ChangeChannels(
        color, [](unsigned value, unsigned alpha) { return alpha == 0 ? 0 : (value * 255 + alpha / 2) / alpha; });
}

/// A bicubic filter overshoots, and no premultiplied channel may exceed its alpha.
Argb LimitToAlpha(Argb color) {
    return ChangeChannels(color, [](unsigned value, unsigned alpha) { return std::min(value, alpha); });
}

// The loops below run for every pixel of an image, so they walk plain pointers, which an unoptimised build does not
// check at each step. Every build has SSE2.

/// Puts `change` of each colour in its place.
void ChangeEach(std::span<Argb> colors, Argb (*change)(Argb)) {
    Argb* const color = colors.data();
    for (size_t i = 0; i < colors.size(); ++i)
        color[i] = change(color[i]);
}

/// LimitToAlpha of each colour, four at a time: each colour's alpha is copied to its four bytes, and each byte keeps
/// the smaller of itself and that, which leaves the alpha as it is.
void LimitEachToAlpha(std::span<Argb> colors) {
    Argb* const color = colors.data();
    size_t i = 0;
    for (; i + 4 <= colors.size(); i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color + i));
        const __m128i alpha = _mm_srli_epi32(four, 24);
        const __m128i twice = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
        const __m128i spread = _mm_or_si128(twice, _mm_slli_epi32(twice, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(color + i), _mm_min_epu8(four, spread));
    }
    for (; i < colors.size(); ++i)
        color[i] = LimitToAlpha(color[i]);
}

/// Unpremultiply of each colour. Most colours of most images are opaque, and Unpremultiply leaves those as they are:
/// they are passed over four at a time.
void UnpremultiplyEach(std::span<Argb> colors) {
    constexpr int kAlphaBytes = 0x8888;
    Argb* const color = colors.data();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    size_t i = 0;
    for (; i + 4 <= colors.size(); i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color + i));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(four, opaque), opaque)) & kAlphaBytes) == kAlphaBytes)
            continue;
        for (size_t j = i; j < i + 4; ++j)
            color[j] = Unpremultiply(color[j]);
    }
    for (; i < colors.size(); ++i)
        color[i] = Unpremultiply(color[i]);
}

/// `read` fills a source row; its colours and those that `sink` gets are premultiplied.
template <class Read>
void ResamplePremultiplied(PixelSize from, PixelSize to, Interpolation interpolation, Read read,
                           const ColorRowSink& sink) {
    std::vector<Argb> input(from.width);
    std::vector<Argb> output(to.width);
    const auto source = [&](uint32_t y) {
        read(y, input);
        return AsPixelBytes(input);
    };
    Resampler{from, to, sizeof(Argb), interpolation}.Run(source, [&](ByteSpan row) {
        std::memcpy(output.data(), row.data(), row.size());
        LimitEachToAlpha(output);
        sink(output);
    });
}

/// A palette of grays is matched exactly: a mask that is opaque has to stay so.
void ResampleLevels(const CBitmapData& source, Interpolation interpolation, CBitmapData& result) {
    const std::vector<Argb>& palette = source.GetPalette();
    uint8_t nearest[256];
    for (int level = 0; level < 256; ++level) {
        const auto entry =
            std::ranges::min_element(palette, {}, [&](Argb color) { return std::abs(BlueOf(color) - level); });
        nearest[level] = static_cast<uint8_t>(entry - palette.begin());
    }
    Bytes levels(source.GetWidth());
    Bytes indexes(result.GetWidth());
    const auto read = [&](uint32_t y) {
        source.ReadLevels(y, levels);
        return ByteSpan(levels);
    };
    Resampler{source.GetSize(), result.GetSize(), 1, interpolation}.Run(read, [&](ByteSpan row) {
        std::ranges::transform(row, indexes.begin(), [&](uint8_t level) { return nearest[level]; });
        result.AppendIndexes(indexes);
    });
}

/// Each pixel the index of the nearest sample, a source row read once for all the rows that show it.
void PickIndexes(const CBitmapData& source, CBitmapData& result) {
    const std::vector<uint32_t> columns = NearestSamples(source.GetWidth(), result.GetWidth());
    const std::vector<uint32_t> rows = NearestSamples(source.GetHeight(), result.GetHeight());
    Bytes line(source.GetWidth());
    Bytes picked(result.GetWidth());
    for (uint32_t y = 0; y < result.GetHeight(); ++y) {
        if (y == 0 || rows[y] != rows[y - 1]) {
            source.ReadIndexes(0, rows[y], line);
            std::ranges::transform(columns, picked.begin(), [&](uint32_t x) { return line[x]; });
        }
        result.AppendIndexes(picked);
    }
}

/// Positions along a row of a turned image, in samples, with this many bits after the point. The steps are added
/// across a row, in integers, which an emulated processor runs far faster than floating point; a row of 64 K pixels
/// strays by less than a 256th of a sample.
constexpr int kWalkFractionBits = 24;
constexpr double kWalkUnit = double(int64_t{1} << kWalkFractionBits);
/// Blending weights have eight bits: two of them multiply to sixteen.
constexpr int kWeightBits = 8;
constexpr uint32_t kWeightUnit = 1u << kWeightBits;

/// The samples of a turned image, at the size where it is sampled: premultiplied where they are blended, and as they
/// stand where each pixel takes the nearest one, as upright images take them.
class SampleGrid {
public:
    SampleGrid(const CBitmapData& source, PixelSize size, Interpolation interpolation)
        : m_size(size), m_samples(size.Area()) {
        auto next = m_samples.begin();
        const auto keep = [&](std::span<Argb> colors) { next = std::ranges::copy(colors, next).out; };
        if (interpolation == Interpolation::NearestNeighbor) {
            ResampleColors(source, size, interpolation, keep);
            return;
        }
        if (size == source.GetSize()) {
            for (uint32_t y = 0; y < size.height; ++y, next += size.width)
                source.ReadTile(std::span(next, size.width), {0, y, size.width, 1});
            return;
        }
        const auto read = [&](uint32_t y, std::span<Argb> colors) {
            source.ReadTile(colors, {0, y, source.GetWidth(), 1});
        };
        ResamplePremultiplied(source.GetSize(), size, interpolation, read, keep);
    }

    /// The position of a middle of a pixel in samples, as fixed point: false when it lies outside the grid.
    bool Holds(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && (x >> kWalkFractionBits) < m_size.width && (y >> kWalkFractionBits) < m_size.height;
    }

    Argb Nearest(int64_t x, int64_t y) const {
        return At(static_cast<uint32_t>(x >> kWalkFractionBits), static_cast<uint32_t>(y >> kWalkFractionBits));
    }

    /// The four samples whose middles lie around the position, weighted by how near it lies to each; at the edges
    /// the edge's samples stand for those beyond it.
    Argb Blended(int64_t x, int64_t y) const {
        constexpr int64_t kHalf = int64_t{1} << (kWalkFractionBits - 1);
        constexpr int kDropped = kWalkFractionBits - kWeightBits;
        const int64_t fromX = x - kHalf;
        const int64_t fromY = y - kHalf;
        const auto right = static_cast<uint32_t>((fromX >> kDropped) & (kWeightUnit - 1));
        const auto low = static_cast<uint32_t>((fromY >> kDropped) & (kWeightUnit - 1));
        const auto left = static_cast<int64_t>(fromX >> kWalkFractionBits);
        const auto top = static_cast<int64_t>(fromY >> kWalkFractionBits);
        const uint32_t x0 = Column(left);
        const uint32_t x1 = Column(left + 1);
        const uint32_t y0 = Row(top);
        const uint32_t y1 = Row(top + 1);
        const Argb corners[] = {At(x0, y0), At(x1, y0), At(x0, y1), At(x1, y1)};
        const uint32_t weights[] = {(kWeightUnit - right) * (kWeightUnit - low), right * (kWeightUnit - low),
                                    (kWeightUnit - right) * low, right * low};
        uint32_t channels[4] = {};
        for (int corner = 0; corner < 4; ++corner) {
            const Argb color = corners[corner];
            const uint32_t weight = weights[corner];
            channels[0] += AlphaOf(color) * weight;
            channels[1] += RedOf(color) * weight;
            channels[2] += GreenOf(color) * weight;
            channels[3] += BlueOf(color) * weight;
        }
        constexpr int kShift = 2 * kWeightBits;
        constexpr uint32_t kRounding = 1u << (kShift - 1);
        const auto channel = [&](int i) { return static_cast<uint8_t>((channels[i] + kRounding) >> kShift); };
        return MakeArgb(channel(1), channel(2), channel(3), channel(0));
    }

private:
    uint32_t Column(int64_t x) const { return static_cast<uint32_t>(std::clamp<int64_t>(x, 0, m_size.width - 1)); }
    uint32_t Row(int64_t y) const { return static_cast<uint32_t>(std::clamp<int64_t>(y, 0, m_size.height - 1)); }
    Argb At(uint32_t x, uint32_t y) const { return m_samples[size_t{y} * m_size.width + x]; }

    PixelSize m_size;
    std::vector<Argb> m_samples;
};

int64_t ToWalk(double samples) {
    return static_cast<int64_t>(std::floor(samples * kWalkUnit));
}

/// Whether every position of the walk over `area` fits the fixed point, with room for the steps.
bool StaysNear(const SampleWalk& walk, PixelSize area) {
    constexpr double kFarthest = double(int64_t{1} << (62 - kWalkFractionBits));
    const double width = area.width;
    const double height = area.height;
    for (const double corner :
         {walk.x, walk.x + width * walk.acrossX, walk.x + height * walk.downX,
          walk.x + width * walk.acrossX + height * walk.downX, walk.y, walk.y + width * walk.acrossY,
          walk.y + height * walk.downY, walk.y + width * walk.acrossY + height * walk.downY}) {
        if (!(std::abs(corner) < kFarthest)) return false;
    }
    return true;
}

void ResampleToPalette(const CBitmapData& source, Interpolation interpolation, CBitmapData& result) {
    NearestColorTable table(source.GetPalette());
    Bytes indexes(result.GetWidth());
    ResampleColors(source, result.GetSize(), interpolation, [&](std::span<Argb> colors) {
        std::ranges::transform(colors, indexes.begin(), [&](Argb color) { return table.Find(color); });
        result.AppendIndexes(indexes);
    });
}

/// Each pixel the colour of the nearest sample, as it stands, a source row read once for all the rows that show it.
/// The sink may change the colours it is given.
void PickColors(const CBitmapData& source, PixelSize size, const ColorRowSink& sink) {
    const std::vector<uint32_t> columns = NearestSamples(source.GetWidth(), size.width);
    const std::vector<uint32_t> rows = NearestSamples(source.GetHeight(), size.height);
    std::vector<Argb> line(source.GetWidth());
    std::vector<Argb> picked(size.width);
    std::vector<Argb> colors(size.width);
    for (uint32_t y = 0; y < size.height; ++y) {
        if (y == 0 || rows[y] != rows[y - 1]) {
            source.ReadColors(0, rows[y], line);
            std::ranges::transform(columns, picked.begin(), [&](uint32_t x) { return line[x]; });
        }
        colors = picked;
        sink(colors);
    }
}

}  // namespace

void ResampleColors(const CBitmapData& source, PixelSize size, Interpolation interpolation, const ColorRowSink& sink) {
    if (size == source.GetSize()) {
        std::vector<Argb> colors(size.width);
        for (uint32_t y = 0; y < size.height; ++y) {
            source.ReadColors(0, y, colors);
            sink(colors);
        }
        return;
    }
    if (interpolation == Interpolation::NearestNeighbor) {
        PickColors(source, size, sink);
        return;
    }
    const auto read = [&](uint32_t y, std::span<Argb> colors) {
        source.ReadTile(colors, {0, y, source.GetWidth(), 1});
    };
    ResamplePremultiplied(source.GetSize(), size, interpolation, read, [&](std::span<Argb> colors) {
        UnpremultiplyEach(colors);
        sink(colors);
    });
}

bool ResampleTurned(const CBitmapData& source, PixelSize scaled, Interpolation interpolation, const SampleWalk& walk,
                    PixelSize area, const ColorRowSink& sink) {
    if (!source.HasPixels() || scaled.Area() == 0 || area.Area() == 0 || !StaysNear(walk, area)) return false;
    const SampleGrid grid(source, scaled, interpolation);
    const bool nearest = interpolation == Interpolation::NearestNeighbor;
    const int64_t acrossX = ToWalk(walk.acrossX);
    const int64_t acrossY = ToWalk(walk.acrossY);
    std::vector<Argb> colors(area.width);
    for (uint32_t row = 0; row < area.height; ++row) {
        // Each row starts from its own position, so that no error is carried from one row to the next.
        int64_t x = ToWalk(walk.x + row * walk.downX);
        int64_t y = ToWalk(walk.y + row * walk.downY);
        Argb* const color = colors.data();
        for (uint32_t column = 0; column < area.width; ++column, x += acrossX, y += acrossY) {
            if (!grid.Holds(x, y))
                color[column] = 0;
            else
                color[column] = nearest ? grid.Nearest(x, y) : grid.Blended(x, y);
        }
        if (!nearest) UnpremultiplyEach(colors);
        sink(colors);
    }
    return true;
}

CBitmapData CBitmapData::LoadResampled(const CBitmapData& source, PixelSize size, Interpolation interpolation) {
    if (!source.HasPixels() || size.Area() == 0) return {};
    CBitmapData result(size, source.m_format, source.m_memoryLimit);
    result.m_palette = source.m_palette;
    result.m_gray = source.m_gray;
    if (!IsIndexed(source.m_format))
        ResampleColors(source, size, interpolation, [&](std::span<Argb> colors) { result.AppendColors(colors); });
    else if (interpolation == Interpolation::NearestNeighbor)
        PickIndexes(source, result);
    else if (std::ranges::all_of(source.m_palette, Tools::IsGray))
        ResampleLevels(source, interpolation, result);
    else
        ResampleToPalette(source, interpolation, result);
    return result;
}

void CBitmapData::ReadTile(std::span<Argb> tile, PixelRect rect, Argb maskColor) const {
    rect = rect.Within(m_size);
    if (!HasPixels() || rect.width == 0 || tile.size() / rect.width < rect.height) return;
    std::vector<Argb> palette = m_palette;
    for (Argb& color : palette)
        color = Premultiply(color == kOpaqueBlack ? maskColor : color);
    for (uint32_t y = 0; y < rect.height; ++y) {
        const std::span<Argb> row = tile.subspan(size_t{y} * rect.width, rect.width);
        ReadColors(rect.x, rect.y + y, row, palette);
        if (m_format == BitmapFormat::Argb32) ChangeEach(row, Premultiply);
    }
}

void CBitmapData::ReadTileResampled(std::span<Argb> tile, PixelRect rect, Argb maskColor, PixelSize size) const {
    rect = rect.Within(m_size);
    const PixelSize from{rect.width, rect.height};
    if (size == from) return ReadTile(tile, rect, maskColor);
    if (!HasPixels() || rect.width == 0 || size.Area() == 0 || tile.size() < size.Area()) return;
    const auto read = [&](uint32_t y, std::span<Argb> colors) {
        ReadTile(colors, {rect.x, rect.y + y, rect.width, 1}, maskColor);
    };
    auto next = tile.begin();
    ResamplePremultiplied(from, size, Interpolation::HighQualityBicubic, read,
                          [&](std::span<Argb> colors) { next = std::ranges::copy(colors, next).out; });
}

}  // namespace PDF::DOM::Tools
