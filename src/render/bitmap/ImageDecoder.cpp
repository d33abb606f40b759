// CBitmapData from image XObjects.

#include <algorithm>

#include "base/Samples.h"
#include "document/Document.h"
#include "document/Settings.h"
#include "objects/Array.h"
#include "render/bitmap/BitmapMasking.h"
#include "render/bitmap/ImageSamples.h"

namespace PDF::DOM::Tools {
namespace {

/// The values of one component that a colour-key mask hides.
struct KeyRange {
    int64_t low;
    int64_t high;

    bool Contains(uint32_t sample) const { return low <= sample && sample <= high; }
};

CPDFStream* FindMaskImage(const CPDFDictionary& image) {
    if (CPDFStream* softMask = image.GetStream("SMask")) return softMask;
    return IsImageMask(image) ? nullptr : image.GetStream("Mask");
}

/// One range for each component, or none.
std::vector<KeyRange> ReadKeyRanges(const CPDFDictionary& image, const ImageSamples& samples) {
    if (IsImageMask(image) && samples.bits == 1) {
        const int64_t unpainted = samples.decode[0].first == 0 ? 1 : 0;
        return {{unpainted, unpainted}};
    }
    const CPDFArray* bounds = FindMaskImage(image) ? nullptr : image.GetArray("Mask");
    std::vector<KeyRange> ranges;
    for (size_t i = 0; bounds && i < samples.decode.size(); ++i)
        ranges.push_back({bounds->GetIntOr(2 * i, -1), bounds->GetIntOr(2 * i + 1, -1)});
    return ranges;
}

class ImageDecoder {
public:
    ImageDecoder(ImageSamples& samples, std::vector<KeyRange> keyRanges, uint64_t memoryLimit)
        : m_samples(samples), m_keyRanges(std::move(keyRanges)), m_memoryLimit(memoryLimit) {}

    CBitmapData Decode() {
        // A palette has too few entries to tell the keyed values among 16 bits from their neighbours.
        const bool indexed = m_samples.decode.size() == 1 && (m_samples.bits <= 8 || m_keyRanges.empty());
        CBitmapData result = indexed ? DecodeIndexes() : DecodeColors();
        result.SetGray(m_samples.space->GetFamily() == ColorFamily::DeviceGray);
        return result;
    }

private:
    double DecodeSample(size_t component, size_t sample) const {
        return Interval{0, static_cast<double>(m_samples.GetLargestSample())}.MapTo(m_samples.decode[component],
                                                                                    static_cast<double>(sample));
    }

    std::vector<Argb> BuildPalette() const {
        const IPDFColorSpace& space = *m_samples.space;
        uint64_t count = m_samples.GetLargestSample() + 1;
        // Under another Decode array, any sample may stand for one of the few colours of an Indexed space.
        if (m_samples.decode == space.GetDefaultDecode(m_samples.bits))
            count = std::min(count, space.GetColorCount(m_samples.bits));
        std::vector<Argb> palette;
        for (uint32_t sample = 0; sample < count; ++sample) {
            const double value = DecodeSample(0, sample);
            const bool hidden = !m_keyRanges.empty() && m_keyRanges[0].Contains(sample);
            palette.push_back(WithAlpha(space.GetColor({&value, 1}, m_samples.intent), hidden ? 0 : 255));
        }
        return palette;
    }

    CBitmapData DecodeIndexes() {
        const std::vector<Argb> palette = BuildPalette();
        CBitmapData result(m_samples.size, IndexedFormatFor(palette.size()), m_memoryLimit);
        result.SetPalette(palette);
        const auto lastIndex = static_cast<uint8_t>(palette.size() - 1);
        const bool rowsFit = m_samples.samplesPerPixel == 1 && m_samples.bits == BitsPerPixel(result.GetFormat()) &&
                             lastIndex == m_samples.GetLargestSample();
        Bytes indexes(result.GetWidth());
        for (uint32_t y = 0; y < result.GetHeight(); ++y) {
            if (rowsFit) {
                result.AppendRow(m_samples.GetPackedRow(y));
                continue;
            }
            std::ranges::transform(m_samples.GetRow(y), indexes.begin(),
                                   [&](uint8_t sample) { return std::min(sample, lastIndex); });
            result.AppendIndexes(indexes);
        }
        return result;
    }

    /// For each component, what ConvertRow must get for each sample. Empty when that is the sample itself.
    std::vector<Bytes> BuildSampleTables() const {
        const std::vector<Interval> ranges = m_samples.space->GetDefaultDecode(8);
        if (m_samples.bits >= 8 && m_samples.decode == ranges) return {};
        std::vector<Bytes> tables(ranges.size(), Bytes(m_samples.GetLargestSample() + 1));
        for (size_t i = 0; i < tables.size(); ++i) {
            for (size_t sample = 0; sample < tables[i].size(); ++sample)
                tables[i][sample] = UnitToByte(ranges[i].FractionOf(DecodeSample(i, sample)));
        }
        return tables;
    }

    static ByteSpan Translate(ByteSpan samples, const std::vector<Bytes>& tables, Bytes& translated) {
        if (tables.empty()) return samples;
        translated.resize(samples.size());
        for (size_t at = 0; at < samples.size();) {
            for (const Bytes& table : tables) {
                translated[at] = table[samples[at]];
                ++at;
            }
        }
        return translated;
    }

    void HideKeyedPixels(ByteSpan packed, std::span<Argb> colors) const {
        for (size_t x = 0; x < colors.size(); ++x) {
            size_t at = x * m_samples.samplesPerPixel;
            const auto matches = [&](const KeyRange& range) {
                return range.Contains(ReadSample(packed, at++, m_samples.bits));
            };
            if (std::ranges::all_of(m_keyRanges, matches)) colors[x] &= kColorMask;
        }
    }

    CBitmapData DecodeColors() {
        CBitmapData result(m_samples.size, m_keyRanges.empty() ? BitmapFormat::Rgb24 : BitmapFormat::Argb32,
                           m_memoryLimit);
        const std::vector<Bytes> tables = BuildSampleTables();
        Bytes translated;
        std::vector<Argb> colors(result.GetWidth());
        for (uint32_t y = 0; y < result.GetHeight(); ++y) {
            m_samples.space->ConvertRow(Translate(m_samples.GetRow(y), tables, translated), colors, m_samples.intent);
            if (!m_keyRanges.empty()) HideKeyedPixels(m_samples.GetPackedRow(y), colors);
            result.AppendColors(colors);
        }
        return result;
    }

    ImageSamples& m_samples;
    std::vector<KeyRange> m_keyRanges;
    uint64_t m_memoryLimit;
};

CBitmapData DecodeColorData(CPDFStream& image, ImageMasks masks) {
    std::optional<ImageSamples> samples = ImageSamples::Read(image);
    if (!samples) return {};
    std::vector<KeyRange> keyRanges;
    if (masks == ImageMasks::Apply) keyRanges = ReadKeyRanges(image.GetDictionary(), *samples);
    return ImageDecoder(*samples, std::move(keyRanges), image.GetDocument().GetSettings().memoryLimits.source).Decode();
}

}  // namespace

CBitmapData CBitmapData::LoadFromImage(CPDFStream& image, ImageMasks masks) {
    try {
        CBitmapData pixels = DecodeColorData(image, masks);
        CPDFStream* mask = FindMaskImage(image.GetDictionary());
        if (!mask || masks == ImageMasks::Ignore || !pixels.HasPixels()) return pixels;
        const MaskKind kind = IsImageMask(mask->GetDictionary()) ? MaskKind::Stencil : MaskKind::Soft;
        return ApplyMask(std::move(pixels), LoadFromImage(*mask, ImageMasks::Ignore), kind);
    } catch (const DataError&) {
        return {};
    }
}

}  // namespace PDF::DOM::Tools
