#include "render/bitmap/BitmapMasking.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/Limits.h"
#include "render/bitmap/BitmapScaling.h"

namespace PDF::DOM::Tools {
namespace {

constexpr Interpolation kInterpolation = Interpolation::HighQualityBicubic;

/// The alpha levels that each of two colours gets in a full palette.
constexpr size_t kLevelsPerColor = kLargestPalette / 2;

/// A mask at the size of the result, read as rows of alpha.
class AlphaRows {
public:
    AlphaRows(CBitmapData mask, MaskKind kind, PixelSize size)
        : m_mask(mask.GetSize() == size ? std::move(mask) : CBitmapData::LoadResampled(mask, size, kInterpolation)),
          m_alphas(size.width) {
        if (kind == MaskKind::Stencil) m_mask.InvertPalette();
    }

    bool IsBinary() const {
        return std::ranges::all_of(m_mask.GetPalette(),
                                   [](Argb color) { return BlueOf(color) == 0 || BlueOf(color) == 255; });
    }

    ByteSpan operator[](uint32_t y) {
        m_mask.ReadLevels(y, m_alphas);
        return m_alphas;
    }

private:
    CBitmapData m_mask;
    Bytes m_alphas;
};

/// The index that all hidden pixels have, and no other.
std::optional<uint8_t> FindMaskKeyIndex(const CBitmapData& image, AlphaRows& mask) {
    std::optional<uint8_t> key;
    std::array<bool, kLargestPalette> shown{};
    Bytes indexes(image.GetWidth());
    for (uint32_t y = 0; y < image.GetHeight(); ++y) {
        image.ReadIndexes(0, y, indexes);
        const ByteSpan alphas = mask[y];
        for (size_t x = 0; x < indexes.size(); ++x) {
            if (alphas[x] != 0)
                shown[indexes[x]] = true;
            else if (!key)
                key = indexes[x];
            else if (key != indexes[x])
                return std::nullopt;
        }
    }
    return key && !shown[*key] ? key : std::nullopt;
}

CBitmapData BlankLike(const CBitmapData& image, PixelSize size, BitmapFormat format) {
    CBitmapData result(size, format, image.GetMemoryLimit());
    result.SetGray(image.IsGray());
    return result;
}

/// `combine` gives the index into `palette` for an index of `image` and an alpha.
template <class Combine>
CBitmapData Reindex(CBitmapData image, PixelSize size, AlphaRows& mask, std::vector<Argb> palette, Combine combine) {
    if (image.GetSize() != size) image = CBitmapData::LoadResampled(image, size, kInterpolation);
    CBitmapData result = BlankLike(image, size, IndexedFormatFor(palette.size()));
    result.SetPalette(std::move(palette));
    Bytes indexes(size.width);
    for (uint32_t y = 0; y < size.height; ++y) {
        image.ReadIndexes(0, y, indexes);
        std::ranges::transform(indexes, mask[y], indexes.begin(), combine);
        result.AppendIndexes(indexes);
    }
    return result;
}

CBitmapData AddTransparentEntry(CBitmapData image, PixelSize size, AlphaRows& mask) {
    std::vector<Argb> palette = image.GetPalette();
    const auto hidden = static_cast<uint8_t>(palette.size());
    palette.push_back(0);
    return Reindex(std::move(image), size, mask, std::move(palette),
                   [&](uint8_t index, uint8_t alpha) { return alpha == 0 ? hidden : index; });
}

CBitmapData GradeTwoColors(CBitmapData image, PixelSize size, AlphaRows& mask) {
    std::vector<Argb> palette;
    for (const Argb color : image.GetPalette()) {
        for (size_t level = 0; level < kLevelsPerColor; ++level)
            palette.push_back(WithAlpha(color, static_cast<uint8_t>(level * AlphaOf(color) / (kLevelsPerColor - 1))));
    }
    return Reindex(std::move(image), size, mask, std::move(palette), [](uint8_t index, uint8_t alpha) {
        return static_cast<uint8_t>(index * kLevelsPerColor + alpha / 2);
    });
}

CBitmapData AddAlphaChannel(const CBitmapData& image, PixelSize size, AlphaRows& mask) {
    CBitmapData result = BlankLike(image, size, BitmapFormat::Argb32);
    uint32_t y = 0;
    ResampleColors(image, size, kInterpolation, [&](std::span<Argb> colors) {
        std::ranges::transform(colors, mask[y++], colors.begin(), WithAlpha);
        result.AppendColors(colors);
    });
    return result;
}

/// The size of a masked image: that of the mask where it has more pixels; a mask of more than `largestArea` is
/// shrunk in its own proportions to at most `shrunkArea`, so that it keeps its shapes rather than falling to the
/// image's size.
PixelSize MaskedSize(PixelSize image, PixelSize mask, uint64_t largestArea, uint64_t shrunkArea) {
    if (mask.Area() <= image.Area()) return image;
    if (mask.Area() <= largestArea) return mask;
    const double scale = std::sqrt(double(std::min(shrunkArea, largestArea)) / double(mask.Area()));
    const PixelSize shrunk{std::max(1u, static_cast<uint32_t>(mask.width * scale)),
                           std::max(1u, static_cast<uint32_t>(mask.height * scale))};
    return shrunk.Area() > image.Area() ? shrunk : image;
}

}  // namespace

CBitmapData ApplyMask(CBitmapData image, CBitmapData mask, MaskKind kind, uint64_t largestArea, uint64_t shrunkArea) {
    if (!mask.HasPixels() || !IsIndexed(mask.GetFormat())) return image;
    const bool sameSize = mask.GetSize() == image.GetSize();
    const PixelSize size = MaskedSize(image.GetSize(), mask.GetSize(), largestArea, shrunkArea);
    AlphaRows alphas(std::move(mask), kind, size);
    if (!IsIndexed(image.GetFormat())) return AddAlphaChannel(image, size, alphas);

    std::vector<Argb> palette = image.GetPalette();
    if (const auto key = sameSize && alphas.IsBinary() ? FindMaskKeyIndex(image, alphas) : std::nullopt) {
        palette[*key] &= kColorMask;
        image.SetPalette(std::move(palette));
        return image;
    }
    // A stencil decoded reduced covers some pixels in part, which one transparent entry cannot show.
    if (kind == MaskKind::Stencil && palette.size() < kLargestPalette && alphas.IsBinary())
        return AddTransparentEntry(std::move(image), size, alphas);
    if (palette.size() == 2) return GradeTwoColors(std::move(image), size, alphas);
    return AddAlphaChannel(image, size, alphas);
}

}  // namespace PDF::DOM::Tools
