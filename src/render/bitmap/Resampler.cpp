#include "render/bitmap/Resampler.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <span>

namespace PDF::DOM::Tools {
namespace {

double Triangle(double distance) {
    return std::max(0.0, 1 - distance);
}

double CatmullRom(double distance) {
    if (distance < 1) return (1.5 * distance - 2.5) * distance * distance + 1;
    return distance < 2 ? ((2.5 - 0.5 * distance) * distance - 4) * distance + 2 : 0;
}

uint32_t NearestSample(uint32_t target, double scale) {
    return static_cast<uint32_t>((target + 0.5) * scale);
}

/// For each target position along one axis, the source positions that it is made of.
class Axis {
public:
    struct Taps {
        uint32_t first;
        std::span<const float> weights;
    };

    Axis(uint32_t from, uint32_t to, Interpolation interpolation) {
        const double scale = static_cast<double>(from) / to;
        const bool cubic = interpolation == Interpolation::HighQuality || interpolation == Interpolation::Bicubic ||
                           interpolation == Interpolation::HighQualityBicubic;
        for (uint32_t i = 0; i < to; ++i) {
            const double centre = (i + 0.5) * scale;
            if (from == to || interpolation == Interpolation::NearestNeighbor) {
                m_firsts.push_back(NearestSample(i, scale));
                m_weights.push_back(1);
            } else {
                AddFiltered(centre, from, std::max(scale, 1.0), cubic);
            }
            m_offsets.push_back(m_weights.size());
        }
    }

    Taps operator[](size_t i) const {
        return {m_firsts[i], {m_weights.data() + m_offsets[i], m_offsets[i + 1] - m_offsets[i]}};
    }

    size_t MostTaps() const {
        size_t most = 0;
        for (size_t i = 0; i + 1 < m_offsets.size(); ++i)
            most = std::max(most, m_offsets[i + 1] - m_offsets[i]);
        return most;
    }

private:
    void AddFiltered(double centre, uint32_t length, double stretch, bool cubic) {
        const double reach = (cubic ? 2 : 1) * stretch;
        const auto first = static_cast<uint32_t>(std::max(0.0, centre - reach + 0.5));
        const auto end = static_cast<uint32_t>(std::min<double>(length, centre + reach + 0.5));
        double sum = 0;
        for (uint32_t at = first; at < end; ++at) {
            const double distance = std::abs(at + 0.5 - centre) / stretch;
            m_weights.push_back(static_cast<float>(cubic ? CatmullRom(distance) : Triangle(distance)));
            sum += m_weights.back();
        }
        for (float& weight : std::span(m_weights).last(end - first))
            weight = static_cast<float>(weight / sum);
        m_firsts.push_back(first);
    }

    std::vector<uint32_t> m_firsts;
    std::vector<size_t> m_offsets{0};
    std::vector<float> m_weights;
};

// The loops over samples run once for every sample of an image, so they walk plain pointers: an unoptimised build
// would otherwise call a checked accessor for each sample, and draw a large image many times slower.
//
// They take four floats at a time. Every build has SSE2, and none has fused multiply-add, so a vector multiply and a
// vector add round each lane as the scalar multiply and add do: each loop makes every sum with the same operations in
// the same order as the plain loop that it describes, and the samples come out the same to the bit. A build that
// could fuse them would round otherwise, and is stopped here.
#ifdef __FMA__
#error "The resampler's sums must round as separate multiplications and additions: build without FMA."
#endif

/// Makes floats of `count` samples.
void ToFloats(const uint8_t* samples, size_t count, float* floats) {
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        _mm_storeu_ps(floats + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
        _mm_storeu_ps(floats + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
        _mm_storeu_ps(floats + i + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
        _mm_storeu_ps(floats + i + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
    }
    for (; i < count; ++i)
        floats[i] = samples[i];
}

/// Adds `weight` times each of `count` samples to `sums`: sums[i] += weight * samples[i].
void AddWeighted(float weight, const float* samples, size_t count, float* sums) {
    const __m128 weights = _mm_set1_ps(weight);
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(sums + i, _mm_add_ps(_mm_loadu_ps(sums + i), _mm_mul_ps(weights, _mm_loadu_ps(samples + i))));
    for (; i < count; ++i)
        sums[i] += weight * samples[i];
}

/// A blended sum as a sample, held to the range as std::clamp would, in one call where an unoptimised build makes
/// several.
uint8_t ToSample(float sum) {
    return static_cast<uint8_t>(sum < 0.0f ? 0.0f : (sum > 255.0f ? 255.0f : sum));
}

/// ToSample of four sums, in the four bytes of the result from the lowest. Truncated towards zero, a sum below 0 gives
/// 0 or less, and one above 255 gives 255 or more; the packing to bytes holds those to the range as ToSample does. The
/// sums lie far within the range of the conversion, since the weights of each axis add up to one.
uint32_t ToSamples(__m128 sums) {
    const __m128i words = _mm_cvttps_epi32(sums);
    const __m128i shorts = _mm_packs_epi32(words, words);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(shorts, shorts)));
}

/// The sums of one pixel of three or four channels, nothing read past them.
template <size_t kChannels>
__m128 LoadPixel(const float* sums) {
    if constexpr (kChannels == 4) {
        return _mm_loadu_ps(sums);
    } else {
        static_assert(kChannels == 3);
        const __m128 first = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums)));
        return _mm_movelh_ps(first, _mm_load_ss(sums + 2));
    }
}

/// How the four lanes of a vector share the blending of a row across.
enum class Lanes {
    /// The lanes are the channels of one pixel, and take the same weights.
    Channels,
    /// The lanes are four neighbouring pixels of one channel, each with its own weights.
    Pixels,
};

/// The taps of an axis laid out for blending four lanes at a time: the first source position of each target position,
/// and each tap's four weights side by side, for groups of one target position or four. Every position has as many
/// taps as the one with the most, over a window that holds its own taps in their order and lies within the source,
/// and the window's other weights are zero. A zero weight adds a zero to a sum, which changes no sum but a zero, and a
/// sum of either zero gives the sample 0: the samples are those of blending over the position's own taps, and the
/// loop over the taps runs the same for every position.
class LanedTaps {
public:
    LanedTaps(const Axis& axis, uint32_t from, uint32_t to, Lanes lanes) : m_tapCount(axis.MostTaps()) {
        const size_t groupSize = lanes == Lanes::Pixels ? 4 : 1;
        const size_t groupCount = (size_t{to} + groupSize - 1) / groupSize;
        // Lanes past the last position blend zeros from the start of the row, and are not kept.
        m_firsts.resize(groupCount * groupSize, 0);
        m_weights.resize(groupCount * m_tapCount * 4, 0.0f);
        for (uint32_t position = 0; position < to; ++position) {
            const Axis::Taps taps = axis[position];
            // No position has more taps than the source has samples, and so neither has the window.
            const uint32_t first = std::min(taps.first, from - static_cast<uint32_t>(m_tapCount));
            m_firsts[position] = first;
            const size_t group = position / groupSize;
            const size_t lane = position % groupSize;
            for (size_t tap = 0; tap < taps.weights.size(); ++tap) {
                float* const weights = &m_weights[(group * m_tapCount + taps.first - first + tap) * 4];
                if (lanes == Lanes::Pixels)
                    weights[lane] = taps.weights[tap];
                else
                    std::fill_n(weights, 4, taps.weights[tap]);
            }
        }
    }

    size_t TapCount() const { return m_tapCount; }
    const uint32_t* Firsts() const { return m_firsts.data(); }
    const float* Weights() const { return m_weights.data(); }

private:
    size_t m_tapCount;
    std::vector<uint32_t> m_firsts;
    std::vector<float> m_weights;
};

/// Blends the sums of rows of one channel across, four target pixels at a time. `kTaps` is the taps' count, or 0 where
/// that is known only as the row is blended.
template <size_t kTaps>
void BlendQuads(const LanedTaps& columns, const float* sums, uint8_t* pixels, size_t width) {
    const size_t tapCount = kTaps != 0 ? kTaps : columns.TapCount();
    const uint32_t* first = columns.Firsts();
    const float* weights = columns.Weights();
    for (size_t x = 0; x < width; x += 4, first += 4) {
        const float* const lane0 = sums + first[0];
        const float* const lane1 = sums + first[1];
        const float* const lane2 = sums + first[2];
        const float* const lane3 = sums + first[3];
        __m128 sum = _mm_set1_ps(0.5f);
        for (size_t tap = 0; tap < tapCount; ++tap, weights += 4) {
            const __m128 samples = _mm_setr_ps(lane0[tap], lane1[tap], lane2[tap], lane3[tap]);
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(weights), samples));
        }
        const uint32_t four = ToSamples(sum);
        std::memcpy(pixels + x, &four, std::min<size_t>(4, width - x));
    }
}

/// Blends the sums of rows of three or four channels across, the channels of a pixel in one vector.
template <size_t kChannels, size_t kTaps>
void BlendPixels(const LanedTaps& columns, const float* sums, uint8_t* pixels, size_t width) {
    const size_t tapCount = kTaps != 0 ? kTaps : columns.TapCount();
    const uint32_t* const firsts = columns.Firsts();
    const float* weights = columns.Weights();
    for (size_t x = 0; x < width; ++x) {
        const float* sample = sums + size_t{firsts[x]} * kChannels;
        __m128 sum = _mm_set1_ps(0.5f);
        for (size_t tap = 0; tap < tapCount; ++tap, weights += 4, sample += kChannels)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(weights), LoadPixel<kChannels>(sample)));
        const uint32_t channels = ToSamples(sum);
        std::memcpy(pixels + x * kChannels, &channels, kChannels);
    }
}

/// Blends the sums of rows of any number of channels across, one channel at a time.
void BlendChannels(const Axis& columns, const float* sums, size_t channelCount, uint8_t* pixels, size_t width) {
    for (size_t x = 0, at = 0; x < width; ++x) {
        const Axis::Taps taps = columns[x];
        const float* const weights = taps.weights.data();
        const size_t tapCount = taps.weights.size();
        for (size_t channel = 0; channel < channelCount; ++channel) {
            const float* sample = sums + taps.first * channelCount + channel;
            float sum = 0.5f;
            for (size_t tap = 0; tap < tapCount; ++tap) {
                sum += weights[tap] * *sample;
                sample += channelCount;
            }
            pixels[at++] = ToSample(sum);
        }
    }
}

/// Makes target rows of the sums of rows blended at the source's width.
class ColumnBlender {
public:
    ColumnBlender(PixelSize from, PixelSize to, size_t channelCount, Interpolation interpolation)
        : m_columns(from.width, to.width, interpolation), m_width(to.width), m_channelCount(channelCount) {
        if (channelCount == 1 || channelCount == 3 || channelCount == 4)
            m_laned.emplace(m_columns, from.width, to.width, channelCount == 1 ? Lanes::Pixels : Lanes::Channels);
    }

    void Blend(const std::vector<float>& sums, Bytes& row) const {
        if (!m_laned) return BlendChannels(m_columns, sums.data(), m_channelCount, row.data(), m_width);
        // Bilinear and bicubic filters that enlarge take two and four taps.
        switch (m_laned->TapCount()) {
            case 2: return BlendLaned<2>(sums.data(), row.data());
            case 4: return BlendLaned<4>(sums.data(), row.data());
            default: return BlendLaned<0>(sums.data(), row.data());
        }
    }

private:
    template <size_t kTaps>
    void BlendLaned(const float* sums, uint8_t* pixels) const {
        switch (m_channelCount) {
            case 1: return BlendQuads<kTaps>(*m_laned, sums, pixels, m_width);
            case 3: return BlendPixels<3, kTaps>(*m_laned, sums, pixels, m_width);
            default: return BlendPixels<4, kTaps>(*m_laned, sums, pixels, m_width);
        }
    }

    Axis m_columns;
    std::optional<LanedTaps> m_laned;
    size_t m_width;
    size_t m_channelCount;
};

/// The source rows that the taps of target rows take, as floats. While an image is enlarged, neighbouring target rows
/// share most of their source rows, and each of those is asked for and made floats once while it is in reach.
class SourceRows {
public:
    /// `capacity` is the most taps that a target row has.
    SourceRows(const Resampler::RowSource& source, size_t length, size_t capacity)
        : m_source(source), m_length(length), m_rows(capacity, kNoRow), m_samples(capacity * length) {}

    /// The floats of row `y`, which stay until a row a multiple of `capacity` rows away is asked for.
    const float* operator[](uint32_t y) {
        const size_t slot = y % m_rows.size();
        float* const samples = m_samples.data() + slot * m_length;
        if (m_rows[slot] != y) {
            ToFloats(m_source(y).first(m_length).data(), m_length, samples);
            m_rows[slot] = y;
        }
        return samples;
    }

private:
    static constexpr uint32_t kNoRow = UINT32_MAX;

    const Resampler::RowSource& m_source;
    size_t m_length;
    std::vector<uint32_t> m_rows;
    std::vector<float> m_samples;
};

void BlendRows(Axis::Taps taps, SourceRows& source, std::vector<float>& blend) {
    float* const sums = blend.data();
    const size_t count = blend.size();
    std::fill_n(sums, count, 0.0f);
    for (const float weight : taps.weights)
        AddWeighted(weight, source[taps.first++], count, sums);
}

/// Whether every pixel of the row has the channels of its first pixel.
bool IsUniform(ByteSpan row, size_t channelCount) {
    return row.size() <= channelCount ||
           std::equal(row.begin() + static_cast<ptrdiff_t>(channelCount), row.end(), row.begin());
}

/// Rows taken in from a source that has more of them: each source row is read once and added to every target row
/// whose taps hold it, in the order of the taps, which gives the sums that blending each target row on its own gives.
/// While the rows added to a target row are each of one colour, as the margins of a scan and most of a mask are, its
/// sums are the same all along it and are kept once for each channel, made by the same steps in the same order.
void ShrinkRows(const Axis& rows, uint32_t targetRows, const Resampler::RowSource& source,
                const std::function<void(const std::vector<float>& blend)>& finish, size_t width, size_t channelCount) {
    struct Open {
        uint32_t target;
        std::vector<float> blend;
        /// While set, `blend` is not filled yet, and its sums are those of `channels`, over and over.
        bool uniform = true;
        std::vector<float> channels;
    };
    if (targetRows == 0) return;
    std::deque<Open> open;
    // The sums of a finished target row are cleared and used again for the next one to open.
    std::vector<std::vector<float>> spare;
    // Each source row is made floats once for all the target rows that take it.
    std::vector<float> line(width);
    const auto fillBlend = [&](Open& target) {
        // The channel is counted round rather than divided out for each sample.
        size_t channel = 0;
        for (size_t i = 0; i < width; ++i) {
            target.blend[i] = target.channels[channel];
            if (++channel == channelCount) channel = 0;
        }
        target.uniform = false;
    };
    uint32_t next = 0;
    for (uint32_t y = rows[0].first; next < targetRows || !open.empty(); ++y) {
        while (next < targetRows && rows[next].first <= y) {
            std::vector<float> blend;
            if (spare.empty()) {
                blend.assign(width, 0.0f);
            } else {
                blend = std::move(spare.back());
                spare.pop_back();
            }
            open.push_back({next, std::move(blend), true, std::vector<float>(channelCount, 0.0f)});
            ++next;
        }
        if (open.empty()) continue;
        const ByteSpan samples = source(y).first(width);
        const bool uniform = IsUniform(samples, channelCount);
        bool lineRead = false;
        for (Open& target : open) {
            const Axis::Taps taps = rows[target.target];
            if (y < taps.first || y >= taps.first + taps.weights.size()) continue;
            const float weight = taps.weights[y - taps.first];
            if (uniform && target.uniform) {
                for (size_t channel = 0; channel < channelCount; ++channel)
                    target.channels[channel] += weight * samples[channel];
                continue;
            }
            if (target.uniform) fillBlend(target);
            if (!lineRead) {
                ToFloats(samples.data(), width, line.data());
                lineRead = true;
            }
            AddWeighted(weight, line.data(), width, target.blend.data());
        }
        // Target rows end in their order.
        while (!open.empty()) {
            const Axis::Taps taps = rows[open.front().target];
            if (taps.first + taps.weights.size() > y + 1) break;
            if (open.front().uniform) fillBlend(open.front());
            finish(open.front().blend);
            spare.push_back(std::move(open.front().blend));
            open.pop_front();
        }
    }
}

/// Where each target pixel is one source pixel: a source row is picked from once for all the rows that show it.
void PickSamples(const Resampler& resampler, const Resampler::RowSource& source, const Resampler::RowSink& sink) {
    const size_t channels = resampler.channelCount;
    const std::vector<uint32_t> columns = NearestSamples(resampler.from.width, resampler.to.width);
    const std::vector<uint32_t> rows = NearestSamples(resampler.from.height, resampler.to.height);
    Bytes row(resampler.to.width * channels);
    for (uint32_t y = 0; y < resampler.to.height; ++y) {
        if (y == 0 || rows[y] != rows[y - 1]) {
            const uint8_t* const line = source(rows[y]).data();
            for (size_t x = 0; x < columns.size(); ++x)
                std::copy_n(line + columns[x] * channels, channels, row.begin() + static_cast<ptrdiff_t>(x * channels));
        }
        sink(row);
    }
}

}  // namespace

std::vector<uint32_t> NearestSamples(uint32_t from, uint32_t to) {
    const double scale = static_cast<double>(from) / to;
    std::vector<uint32_t> samples(to);
    for (uint32_t i = 0; i < to; ++i)
        samples[i] = NearestSample(i, scale);
    return samples;
}

void Resampler::Run(const RowSource& source, const RowSink& sink) const {
    if (interpolation == Interpolation::NearestNeighbor || from == to) {
        PickSamples(*this, source, sink);
        return;
    }
    // Rows are blended at the source's width, so a wide, flat source for a narrow, tall result is narrowed first.
    if (to.width < from.width && to.height > from.height) {
        const PixelSize narrowed{to.width, from.height};
        const size_t rowLength = to.width * channelCount;
        Bytes rows;
        Resampler{from, narrowed, channelCount, interpolation}.Run(source, [&](ByteSpan row) { Append(rows, row); });
        Resampler{narrowed, to, channelCount, interpolation}.Run(
            [&](uint32_t y) { return ByteSpan(rows).subspan(y * rowLength, rowLength); }, sink);
        return;
    }
    const ColumnBlender columns(from, to, channelCount, interpolation);
    const Axis rows(from.height, to.height, interpolation);
    const size_t rowLength = from.width * channelCount;
    Bytes row(to.width * channelCount);
    if (to.height < from.height) {
        ShrinkRows(
            rows, to.height, source,
            [&](const std::vector<float>& blend) {
                columns.Blend(blend, row);
                sink(row);
            },
            rowLength, channelCount);
        return;
    }
    SourceRows lines(source, rowLength, rows.MostTaps());
    std::vector<float> blend(rowLength);
    for (uint32_t y = 0; y < to.height; ++y) {
        BlendRows(rows[y], lines, blend);
        columns.Blend(blend, row);
        sink(row);
    }
}

}  // namespace PDF::DOM::Tools
