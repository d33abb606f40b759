// CBitmapData from image XObjects.

#include <algorithm>

#include "base/Samples.h"
#include "base/WorkTally.h"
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
    ImageDecoder(ImageSamples& samples, std::vector<KeyRange> keyRanges, uint64_t memoryLimit, uint32_t step,
                 ImageContent content = ImageContent::Pixels)
        : m_samples(samples),
          m_keyRanges(std::move(keyRanges)),
          // A record that gets no rows needs no temporary file, however large it would be.
          m_memoryLimit(content == ImageContent::PaletteOnly ? UINT64_MAX : memoryLimit),
          m_step(std::max(step, 1u)),
          m_size{(samples.size.width + m_step - 1) / m_step, (samples.size.height + m_step - 1) / m_step},
          m_rowCount(content == ImageContent::PaletteOnly ? 0 : m_size.height) {}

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
        CBitmapData result(m_size, IndexedFormatFor(palette.size()), m_memoryLimit);
        result.SetPalette(palette);
        const auto lastIndex = static_cast<uint8_t>(palette.size() - 1);
        const bool rowsFit = m_step == 1 && m_samples.samplesPerPixel == 1 &&
                             m_samples.bits == BitsPerPixel(result.GetFormat()) &&
                             lastIndex == m_samples.GetLargestSample();
        Bytes indexes(result.GetWidth());
        for (uint32_t y = 0; y < m_rowCount; ++y) {
            if (rowsFit) {
                result.AppendRow(m_samples.GetPackedRow(y));
                continue;
            }
            if (m_step > 1 && !AveragesIndexes()) {
                const ByteSpan row = m_samples.GetRow(y * m_step);
                for (uint32_t x = 0; x < result.GetWidth(); ++x)
                    indexes[x] = std::min(row[size_t{x} * m_step], lastIndex);
            } else {
                std::ranges::transform(GetReducedRow(y), indexes.begin(),
                                       [&](uint8_t sample) { return std::min(sample, lastIndex); });
            }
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

    /// Whether an index may be the average of others: it may where the palette is a ramp of 256 levels of one
    /// component, and not where it has colours of an Indexed space or fewer levels than its average needs.
    bool AveragesIndexes() const { return m_samples.bits >= 8 && m_samples.space->GetFamily() != ColorFamily::Indexed; }

    /// Adds the samples of each block of a row to its sums; `Components` is 0 where it is not known in advance.
    template <size_t Components>
    void AddBlocks(ByteSpan row, size_t blockLength) {
        const size_t components = Components != 0 ? Components : m_samples.decode.size();
        uint32_t* sum = m_sums.data();
        for (size_t block = 0; block < row.size(); block += blockLength, sum += components) {
            const size_t blockEnd = std::min(block + blockLength, row.size());
            for (size_t at = block; at < blockEnd; at += components) {
                for (size_t c = 0; c < components; ++c)
                    sum[c] += row[at + c];
            }
        }
    }

    /// The samples of row `y` of the result: those of the source row, or the averages of its block of rows.
    ByteSpan GetReducedRow(uint32_t y) {
        if (m_step == 1) return m_samples.GetRow(y);
        const size_t components = m_samples.decode.size();
        const size_t rowLength = m_samples.size.width * components;
        const size_t blockLength = m_step * components;
        m_sums.assign(size_t{m_size.width} * components, 0);
        const uint32_t first = y * m_step;
        const uint32_t end = std::min(first + m_step, m_samples.size.height);
        for (uint32_t source = first; source < end; ++source) {
            const ByteSpan row = m_samples.GetRow(source);
            switch (components) {
                case 1: AddBlocks<1>(row.first(rowLength), blockLength); break;
                case 3: AddBlocks<3>(row.first(rowLength), blockLength); break;
                case 4: AddBlocks<4>(row.first(rowLength), blockLength); break;
                default: AddBlocks<0>(row.first(rowLength), blockLength); break;
            }
        }
        m_reduced.resize(m_sums.size());
        const uint32_t rows = end - first;
        for (uint32_t x = 0; x < m_size.width; ++x) {
            // Never 0: the reduced size is rounded up, so every block starts inside the source.
            const uint32_t count = rows * (std::min((x + 1) * m_step, m_samples.size.width) - x * m_step);
            for (size_t c = 0; c < components; ++c) {
                const size_t at = x * components + c;
                // NOLINTNEXTLINE(clang-analyzer-core.DivideZero)
                m_reduced[at] = static_cast<uint8_t>((m_sums[at] + count / 2) / count);
            }
        }
        return m_reduced;
    }

    CBitmapData DecodeColors() {
        CBitmapData result(m_size, m_keyRanges.empty() ? BitmapFormat::Rgb24 : BitmapFormat::Argb32, m_memoryLimit);
        const std::vector<Bytes> tables = BuildSampleTables();
        Bytes translated;
        std::vector<Argb> colors(result.GetWidth());
        for (uint32_t y = 0; y < m_rowCount; ++y) {
            m_samples.space->ConvertRow(Translate(GetReducedRow(y), tables, translated), colors, m_samples.intent);
            if (!m_keyRanges.empty()) HideKeyedPixels(m_samples.GetPackedRow(y), colors);
            result.AppendColors(colors);
        }
        return result;
    }

    ImageSamples& m_samples;
    std::vector<KeyRange> m_keyRanges;
    uint64_t m_memoryLimit;
    uint32_t m_step;
    PixelSize m_size;
    uint32_t m_rowCount;
    std::vector<uint32_t> m_sums;
    Bytes m_reduced;
};

/// What is left of `step` after the codec reduced the samples.
uint32_t StepAfter(const ImageSamples& samples, uint32_t step) {
    return std::max(step / samples.reduction, 1u);
}

/// The opacity of JPEG 2000 data that asks, by /SMaskInData, to be shown through it.
CBitmapData DecodeOpacity(CPDFStream& image, uint32_t step) {
    if (image.GetDictionary().GetIntOr("SMaskInData") == 0) return {};
    std::optional<ImageSamples> samples = ImageSamples::ReadOpacity(image, step);
    if (!samples) return {};
    const uint64_t memoryLimit = image.GetDocument().GetSettings().memoryLimits.source;
    return ImageDecoder(*samples, {}, memoryLimit, StepAfter(*samples, step)).Decode();
}

CBitmapData DecodeColorData(CPDFStream& image, ImageMasks masks, uint32_t step, ImageContent content) {
    // A codec that decodes at a reduced size does most of the averaging, at a fraction of the cost.
    std::optional<ImageSamples> samples = ImageSamples::Read(image, step);
    if (!samples) return {};
    std::vector<KeyRange> keyRanges;
    if (masks == ImageMasks::Apply) keyRanges = ReadKeyRanges(image.GetDictionary(), *samples);
    // Keyed colours are told by the samples of one pixel, which an average would not keep.
    if (!keyRanges.empty()) {
        step = 1;
        if (samples->reduction > 1) samples = ImageSamples::Read(image);
        if (!samples) return {};
    }
    const uint64_t memoryLimit = image.GetDocument().GetSettings().memoryLimits.source;
    return ImageDecoder(*samples, std::move(keyRanges), memoryLimit, StepAfter(*samples, step), content).Decode();
}

/// The record's description without its pixels.
CBitmapData Described(const CBitmapData& pixels) {
    if (pixels.GetSize().Area() == 0) return {};
    CBitmapData described(pixels.GetSize(), pixels.GetFormat(), UINT64_MAX);
    described.SetPalette(pixels.GetPalette());
    described.SetGray(pixels.IsGray());
    return described;
}

}  // namespace

CBitmapData CBitmapData::LoadFromImage(CPDFStream& image, ImageMasks masks, DecodeSteps steps, ImageContent content) {
    const WorkTally::Scope decoding(WorkTally::Work::ImageDecoding);
    try {
        if (content == ImageContent::PaletteOnly) {
            // A mask may become a transparent entry of the palette, or an alpha channel in place of it, as the
            // samples of both decide.
            const bool masked = masks == ImageMasks::Apply && (FindMaskImage(image.GetDictionary()) ||
                                                               image.GetDictionary().GetIntOr("SMaskInData") != 0);
            if (masked) return Described(LoadFromImage(image, masks, steps));
            return DecodeColorData(image, masks, steps.image, content);
        }
        CBitmapData pixels = DecodeColorData(image, masks, steps.image, content);
        CPDFStream* mask = FindMaskImage(image.GetDictionary());
        if (masks == ImageMasks::Ignore || !pixels.HasPixels()) return pixels;
        if (!mask) {
            // The opacity has the samples of the colours, and their step.
            CBitmapData opacity = DecodeOpacity(image, steps.image);
            if (!opacity.HasPixels()) return pixels;
            return ApplyMask(std::move(pixels), std::move(opacity), MaskKind::Soft);
        }
        const MaskKind kind = IsImageMask(mask->GetDictionary()) ? MaskKind::Stencil : MaskKind::Soft;
        return ApplyMask(std::move(pixels), LoadFromImage(*mask, ImageMasks::Ignore, {steps.mask}), kind);
    } catch (const DataError&) {
        return {};
    }
}

}  // namespace PDF::DOM::Tools
