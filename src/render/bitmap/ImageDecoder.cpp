// CBitmapData from image XObjects.

#include <algorithm>
#include <array>
#include <bit>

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

/// The number of ones in each byte.
constexpr std::array<uint8_t, 256> kOnesInByte = [] {
    std::array<uint8_t, 256> ones{};
    for (unsigned byte = 0; byte < ones.size(); ++byte)
        ones[byte] = static_cast<uint8_t>(std::popcount(byte));
    return ones;
}();

/// Adds to each of `sums` the samples of 1 bit of its block of `packed` that are 1: blocks of `step` samples, the
/// last one cut at `width`. This runs for every block of every row of a bilevel image, so it walks plain pointers,
/// which an unoptimised build does not check at each step.
void AddOnesOfBlocks(ByteSpan packed, size_t width, size_t step, std::span<uint64_t> sums) {
    const uint8_t* const bytes = packed.first(static_cast<size_t>(PackedLength(width, 1))).data();
    uint64_t* const sum = sums.data();
    size_t begin = 0;
    for (size_t x = 0; x < sums.size(); ++x) {
        const size_t end = std::min(begin + step, width);
        const size_t first = begin / 8;
        const size_t last = (end - 1) / 8;
        // The first sample of a byte is its highest bit.
        const unsigned from = 0xFFu >> (begin % 8);
        const unsigned upTo = 0xFFu << (7 - (end - 1) % 8) & 0xFFu;
        uint32_t count = 0;
        if (first == last) {
            count = kOnesInByte[bytes[first] & from & upTo];
        } else {
            count = kOnesInByte[bytes[first] & from] + kOnesInByte[bytes[last] & upTo];
            for (size_t at = first + 1; at < last; ++at)
                count += kOnesInByte[bytes[at]];
        }
        sum[x] += count;
        begin = end;
    }
}

/// (sum + count / 2) / count, of a sum of at most 255 for each of `count`; in 32 bits where they fit, which a 32-bit
/// processor divides many times faster.
uint8_t RoundedMean(uint64_t sum, uint64_t count) {
    constexpr uint64_t kLargestCount = uint64_t{1} << 24;
    if (count < kLargestCount)
        return static_cast<uint8_t>((static_cast<uint32_t>(sum) + static_cast<uint32_t>(count / 2)) /
                                    static_cast<uint32_t>(count));
    return static_cast<uint8_t>((sum + count / 2) / count);
}

/// The 256 levels of grey, as indexes.
std::vector<Argb> GrayLevels() {
    std::vector<Argb> levels;
    for (unsigned level = 0; level < kLargestPalette; ++level)
        levels.push_back(
            MakeArgb(static_cast<uint8_t>(level), static_cast<uint8_t>(level), static_cast<uint8_t>(level)));
    return levels;
}

/// One range for each component, or none.
std::vector<KeyRange> ReadKeyRanges(const CPDFDictionary& image, const ImageSamples& samples) {
    if (IsImageMask(image) && samples.bits == 1) {
        const int64_t unpainted = samples.decode[0].first == 0 ? 1 : 0;
        return {{unpainted, unpainted}};
    }
    const CPDFArray* bounds = IsColorKeyed(image) ? image.GetArray("Mask") : nullptr;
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
        CBitmapData result;
        if (!indexed) {
            result = DecodeColors();
        } else if (m_step == 1 || AveragesIndexes()) {
            result = DecodeIndexes();
        } else {
            result = DecodeBlockColors();
        }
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
            std::ranges::transform(GetReducedRow(y), indexes.begin(),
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

    /// Whether an index may be the average of others: it may where the palette is a ramp of 256 levels of one
    /// component, and not where it has colours of an Indexed space or fewer levels than its average needs.
    bool AveragesIndexes() const { return m_samples.bits >= 8 && m_samples.space->GetFamily() != ColorFamily::Indexed; }

    /// The largest step whose blocks of 8-bit samples, with half their count, fit in 32 bits: 255.5 * 4,101² does not.
    static constexpr uint32_t kLargestStepOf32BitSums = 4100;

    /// The columns of the source that the block of `column` covers: its first, and the one after its last.
    std::pair<size_t, size_t> GetBlockColumns(uint32_t column) const {
        return {size_t{column} * m_step, std::min(size_t{column + 1} * m_step, size_t{m_samples.size.width})};
    }

    /// Where indexes cannot be averaged, each pixel gets the mean of the colours that the samples of its block stand
    /// for, as the whole image shrunk would show: 8-bit grey where every colour of the palette is grey, as in bilevel
    /// images and masks, so that a stroke thinner than a block keeps its share of it; RGB otherwise. The palette is
    /// opaque: keyed samples are not decoded reduced.
    CBitmapData DecodeBlockColors() {
        const std::vector<Argb> palette = BuildPalette();
        const bool gray = std::ranges::all_of(palette, IsGray);
        CBitmapData result(m_size, gray ? BitmapFormat::Indexed8 : BitmapFormat::Rgb24, m_memoryLimit);
        if (gray) result.SetPalette(GrayLevels());
        const size_t channels = gray ? 1 : 3;
        Bytes entryChannels;
        for (const Argb color : palette) {
            if (gray) {
                entryChannels.push_back(BlueOf(color));
            } else {
                entryChannels.insert(entryChannels.end(), {RedOf(color), GreenOf(color), BlueOf(color)});
            }
        }
        const Bytes levels = gray && IsBilevel(palette.size()) && m_step <= kLargestStepOfLevelTable
                                 ? BuildBilevelLevels(entryChannels)
                                 : Bytes{};
        Bytes means(result.GetWidth() * channels);
        std::vector<Argb> colors(result.GetWidth());
        for (uint32_t y = 0; y < m_rowCount; ++y) {
            if (!levels.empty()) {
                MeanBilevelBlocks(y, levels, entryChannels, means);
                result.AppendIndexes(means);
                continue;
            }
            const uint32_t rows = SumBlockColors(y, entryChannels, channels);
            for (uint32_t x = 0; x < result.GetWidth(); ++x) {
                const auto [first, end] = GetBlockColumns(x);
                const uint64_t count = uint64_t{rows} * (end - first);
                for (size_t c = 0; c < channels; ++c) {
                    const size_t at = x * channels + c;
                    means[at] = RoundedMean(m_blockSums[at], count);
                }
            }
            if (gray) {
                result.AppendIndexes(means);
                continue;
            }
            for (size_t x = 0; x < colors.size(); ++x)
                colors[x] = MakeArgb(means[3 * x], means[3 * x + 1], means[3 * x + 2]);
            result.AppendColors(colors);
        }
        return result;
    }

    /// Whether the samples are of 1 bit and index a palette of `entries`, two: such rows, scans above all, are counted
    /// a byte at a time rather than read a sample at a time.
    bool IsBilevel(size_t entries) const {
        return m_samples.bits == 1 && m_samples.samplesPerPixel == 1 && entries == 2;
    }

    /// The largest step whose whole blocks of a grey bilevel image get their levels from a table, of step² + 1 entries.
    static constexpr uint32_t kLargestStepOfLevelTable = 256;

    /// The sum of the levels of a block of `count` bilevel samples, `ones` of which are 1.
    static uint64_t SumBilevels(uint64_t count, uint64_t ones, uint8_t zeroLevel, uint8_t oneLevel) {
        return (count - ones) * zeroLevel + ones * oneLevel;
    }

    /// The grey level of each number of ones in a whole block of a bilevel image, whose levels are `entryLevels`.
    Bytes BuildBilevelLevels(ByteSpan entryLevels) const {
        const uint64_t count = uint64_t{m_step} * m_step;
        Bytes levels(static_cast<size_t>(count) + 1);
        for (uint64_t ones = 0; ones <= count; ++ones)
            levels[ones] = RoundedMean(SumBilevels(count, ones, entryLevels[0], entryLevels[1]), count);
        return levels;
    }

    /// The grey levels of the blocks of row `y` of a bilevel image, whose levels are `entryLevels`, in `means`: those
    /// of whole blocks from `levels`, the others, cut at the right or the bottom, worked out.
    void MeanBilevelBlocks(uint32_t y, const Bytes& levels, ByteSpan entryLevels, std::span<uint8_t> means) {
        const uint32_t rows = CountOnesOfBlocks(y);
        for (uint32_t x = 0; x < m_size.width; ++x) {
            const auto [begin, end] = GetBlockColumns(x);
            const uint64_t ones = m_blockOnes[x];
            if (rows == m_step && end - begin == m_step) {
                means[x] = levels[ones];
                continue;
            }
            const uint64_t count = uint64_t{rows} * (end - begin);
            means[x] = RoundedMean(SumBilevels(count, ones, entryLevels[0], entryLevels[1]), count);
        }
    }

    /// Counts in `m_blockOnes` the samples of 1 bit that are 1 in each block of row `y` of the result. Gives the
    /// number of source rows in the block.
    uint32_t CountOnesOfBlocks(uint32_t y) {
        const uint32_t first = y * m_step;
        const uint32_t end = std::min(first + m_step, m_samples.size.height);
        m_blockOnes.assign(m_size.width, 0);
        for (uint32_t source = first; source < end; ++source)
            AddOnesOfBlocks(m_samples.GetPackedRow(source), m_samples.size.width, m_step, m_blockOnes);
        return end - first;
    }

    /// Sums, for each block of row `y` of the result, each of the `channels` of the colours of its samples, whose
    /// index in the palette picks them from `entryChannels`. Gives the number of source rows in the block.
    uint32_t SumBlockColors(uint32_t y, ByteSpan entryChannels, size_t channels) {
        const size_t entries = entryChannels.size() / channels;
        m_blockSums.resize(size_t{m_size.width} * channels);
        if (IsBilevel(entries)) {
            const uint32_t rows = CountOnesOfBlocks(y);
            SumBilevelBlocks(rows, entryChannels, channels);
            return rows;
        }
        std::ranges::fill(m_blockSums, 0);
        const uint32_t first = y * m_step;
        const uint32_t end = std::min(first + m_step, m_samples.size.height);
        const auto lastIndex = static_cast<uint8_t>(entries - 1);
        for (uint32_t source = first; source < end; ++source) {
            const ByteSpan row = m_samples.GetRow(source);
            uint64_t* sum = m_blockSums.data();
            for (uint32_t x = 0; x < m_size.width; ++x, sum += channels) {
                const auto [begin, blockEnd] = GetBlockColumns(x);
                for (size_t at = begin; at < blockEnd; ++at) {
                    const uint8_t* const color = &entryChannels[std::min(row[at], lastIndex) * channels];
                    for (size_t c = 0; c < channels; ++c)
                        sum[c] += color[c];
                }
            }
        }
        return end - first;
    }

    /// SumBlockColors of blocks of `rows` source rows of samples of 1 bit and two colours, from the ones counted in
    /// each block.
    void SumBilevelBlocks(uint32_t rows, ByteSpan entryChannels, size_t channels) {
        for (uint32_t x = 0; x < m_size.width; ++x) {
            const auto [begin, blockEnd] = GetBlockColumns(x);
            const uint64_t count = uint64_t{rows} * (blockEnd - begin);
            for (size_t c = 0; c < channels; ++c)
                m_blockSums[x * channels + c] =
                    SumBilevels(count, m_blockOnes[x], entryChannels[c], entryChannels[channels + c]);
        }
    }

    /// Adds the samples of each block of a row to `sums`; `Components` is 0 where it is not known in advance.
    template <size_t Components, class Sum>
    void AddBlocks(ByteSpan row, size_t blockLength, std::vector<Sum>& sums) const {
        const size_t components = Components != 0 ? Components : m_samples.decode.size();
        Sum* sum = sums.data();
        for (size_t block = 0; block < row.size(); block += blockLength, sum += components) {
            const size_t blockEnd = std::min(block + blockLength, row.size());
            for (size_t at = block; at < blockEnd; at += components) {
                for (size_t c = 0; c < components; ++c)
                    sum[c] += row[at + c];
            }
        }
    }

    /// The samples of row `y` of the result: those of the source row, or the averages of its block of rows.
    /// `rowOf` gives the samples of a source row.
    template <class RowOf>
    ByteSpan GetReducedRow(uint32_t y, RowOf rowOf) {
        if (m_step == 1) return rowOf(y);
        // A 32-bit processor adds sums of 32 bits faster, where they hold a block.
        if (m_step <= kLargestStepOf32BitSums) return AverageBlocks(y, rowOf, m_sums);
        return AverageBlocks(y, rowOf, m_wideSums);
    }

    /// GetReducedRow at a step > 1, which sums each block in `sums`.
    template <class RowOf, class Sum>
    ByteSpan AverageBlocks(uint32_t y, RowOf rowOf, std::vector<Sum>& sums) {
        const size_t components = m_samples.decode.size();
        const size_t rowLength = m_samples.size.width * components;
        const size_t blockLength = m_step * components;
        sums.assign(size_t{m_size.width} * components, 0);
        const uint32_t first = y * m_step;
        const uint32_t end = std::min(first + m_step, m_samples.size.height);
        for (uint32_t source = first; source < end; ++source) {
            const ByteSpan row = rowOf(source);
            switch (components) {
                case 1: AddBlocks<1>(row.first(rowLength), blockLength, sums); break;
                case 3: AddBlocks<3>(row.first(rowLength), blockLength, sums); break;
                case 4: AddBlocks<4>(row.first(rowLength), blockLength, sums); break;
                default: AddBlocks<0>(row.first(rowLength), blockLength, sums); break;
            }
        }
        m_reduced.resize(sums.size());
        const uint32_t rows = end - first;
        for (uint32_t x = 0; x < m_size.width; ++x) {
            // Never 0: the reduced size is rounded up, so every block starts inside the source.
            const auto [begin, blockEnd] = GetBlockColumns(x);
            const uint64_t count = uint64_t{rows} * (blockEnd - begin);
            for (size_t c = 0; c < components; ++c) {
                const size_t at = x * components + c;
                m_reduced[at] = RoundedMean(sums[at], count);
            }
        }
        return m_reduced;
    }

    ByteSpan GetReducedRow(uint32_t y) {
        return GetReducedRow(y, [&](uint32_t source) { return m_samples.GetRow(source); });
    }

    CBitmapData DecodeColors() {
        CBitmapData result(m_size, m_keyRanges.empty() ? BitmapFormat::Rgb24 : BitmapFormat::Argb32, m_memoryLimit);
        const std::vector<Bytes> tables = BuildSampleTables();
        Bytes translated;
        // Samples of fewer than 8 bits are averaged as the bytes that they stand for: an average in their own few
        // values would round each block to one of them.
        const bool averagesBytes = m_step > 1 && m_samples.bits < 8;
        const auto bytesOf = [&](uint32_t source) { return Translate(m_samples.GetRow(source), tables, translated); };
        std::vector<Argb> colors(result.GetWidth());
        for (uint32_t y = 0; y < m_rowCount; ++y) {
            const ByteSpan row =
                averagesBytes ? GetReducedRow(y, bytesOf) : Translate(GetReducedRow(y), tables, translated);
            m_samples.space->ConvertRow(row, colors, m_samples.intent);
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
    std::vector<uint64_t> m_wideSums;
    Bytes m_reduced;
    std::vector<uint64_t> m_blockSums;
    std::vector<uint64_t> m_blockOnes;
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
        CBitmapData maskPixels = LoadFromImage(*mask, ImageMasks::Ignore, {steps.mask});
        // A mask whose colours are not grey is reduced to RGB, which is no mask: it is applied at its full size.
        if (steps.mask > 1 && maskPixels.HasPixels() && !IsIndexed(maskPixels.GetFormat()))
            maskPixels = LoadFromImage(*mask, ImageMasks::Ignore);
        return ApplyMask(std::move(pixels), std::move(maskPixels), kind);
    } catch (const DataError&) {
        return {};
    }
}

}  // namespace PDF::DOM::Tools
