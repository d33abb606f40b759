#include "render/bitmap/Resampler.h"

#include <algorithm>
#include <cmath>
#include <deque>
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

/// Adds `weight` times each of `count` samples to `sums`.
template <class Sample>
void AddWeighted(float weight, const Sample* samples, size_t count, float* sums) {
    for (size_t i = 0; i < count; ++i)
        sums[i] += weight * samples[i];
}

void BlendRows(Axis::Taps taps, const Resampler::RowSource& source, std::vector<float>& blend) {
    float* const sums = blend.data();
    const size_t count = blend.size();
    std::fill_n(sums, count, 0.0f);
    for (const float weight : taps.weights)
        AddWeighted(weight, source(taps.first++).first(count).data(), count, sums);
}

/// A blended sum as a sample, held to the range as std::clamp would, in one call where an unoptimised build makes
/// several.
uint8_t ToSample(float sum) {
    return static_cast<uint8_t>(sum < 0.0f ? 0.0f : (sum > 255.0f ? 255.0f : sum));
}

void BlendColumns(const Axis& columns, const std::vector<float>& blend, size_t channelCount, Bytes& row) {
    const float* const sums = blend.data();
    uint8_t* const pixels = row.data();
    for (size_t x = 0, at = 0; at < row.size(); ++x) {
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
        for (size_t i = 0; i < width; ++i)
            target.blend[i] = target.channels[i % channelCount];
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
                AddWeighted(weight, samples.data(), channelCount, target.channels.data());
                continue;
            }
            if (target.uniform) fillBlend(target);
            if (!lineRead) {
                std::copy_n(samples.data(), width, line.data());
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
    const Axis columns(from.width, to.width, interpolation);
    const Axis rows(from.height, to.height, interpolation);
    Bytes row(to.width * channelCount);
    if (to.height < from.height) {
        ShrinkRows(
            rows, to.height, source,
            [&](const std::vector<float>& blend) {
                BlendColumns(columns, blend, channelCount, row);
                sink(row);
            },
            from.width * channelCount, channelCount);
        return;
    }
    std::vector<float> blend(from.width * channelCount);
    for (uint32_t y = 0; y < to.height; ++y) {
        BlendRows(rows[y], source, blend);
        BlendColumns(columns, blend, channelCount, row);
        sink(row);
    }
}

}  // namespace PDF::DOM::Tools
