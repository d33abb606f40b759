#include "render/bitmap/BitmapScaling.h"

#include <algorithm>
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

/// Puts `change` of each colour in its place. This runs for every pixel of an image, so it walks a plain pointer,
/// which an unoptimised build does not check at each step.
void ChangeEach(std::span<Argb> colors, Argb (*change)(Argb)) {
    Argb* const color = colors.data();
    for (size_t i = 0; i < colors.size(); ++i)
        color[i] = change(color[i]);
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
        ChangeEach(output, LimitToAlpha);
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
        ChangeEach(colors, Unpremultiply);
        sink(colors);
    });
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
