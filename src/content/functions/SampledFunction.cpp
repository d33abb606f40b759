/*
 * Evaluates functions given as a table of samples over a grid with one axis for each input. The
 * constructor settles sizes, strides and intervals and copies the samples; Compute finds the grid
 * cell of the inputs and Interpolate blends its corners. The arrays indexed by input must be at
 * least as long as m_domain.
 */
#include "content/functions/SampledFunction.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/Checked.h"
#include "base/Limits.h"
#include "base/Samples.h"
#include "objects/Dictionary.h"

namespace PDF::DOM::Tools {
namespace {

constexpr unsigned kSampleWidths[] = {1, 2, 4, 8, 12, 16, 24, 32};

/// More samples than any stream holds, and few enough that no sum of offsets overflows.
constexpr double kBeyondAnyData = 0x1p40;

// Multiplied as doubles, because a 64-bit product could wrap to a small number before it is
// capped.
uint64_t SaturatedProduct(uint64_t a, uint64_t b) {
    return static_cast<uint64_t>(std::min(static_cast<double>(a) * static_cast<double>(b), kBeyondAnyData));
}

}  // namespace

CSampledFunction::CSampledFunction(const CPDFDictionary& dictionary, ByteSpan samples)
    : CFunctionBase(dictionary), m_bitsPerSample(static_cast<unsigned>(dictionary.GetIntOr("BitsPerSample"))) {
    // Leaves m_samples empty, so that Compute gives no outputs.
    if (std::ranges::count(kSampleWidths, m_bitsPerSample) == 0) return;

    for (const double size : ReadLeadingNumbers(dictionary.GetArray("Size"), m_domain.size())) {
        // A bad size ends the list; LimitInputCount below then drops the inputs without one.
        if (size < 1) break;
        m_size.push_back(SaturatedCast<uint32_t>(size));
        m_encode.push_back({0, m_size.back() - 1.0});
    }
    if (CPDFArray* encode = dictionary.GetArray("Encode")) m_encode = ReadIntervals(encode, m_size.size());
    LimitInputCount(m_encode.size());

    CPDFArray* decode = dictionary.GetArray("Decode");
    m_decode = decode ? ReadIntervals(decode, m_range.size()) : m_range;
    m_outputCount = m_decode.size();

    uint64_t sampleCount = m_outputCount;
    for (size_t i = 0; i < m_domain.size(); ++i) {
        // The outputs of one point lie together and the first input varies fastest: sizes 4 and 3
        // with three outputs give strides 3 and 12, and 36 samples in all.
        m_strides.push_back(sampleCount);
        sampleCount = SaturatedProduct(sampleCount, m_size[i]);
    }
    m_samples = ToBytes(samples.first(
        static_cast<size_t>(std::min<uint64_t>(samples.size(), PackedLength(sampleCount, m_bitsPerSample)))));
}

void CSampledFunction::Compute(std::span<const double> inputs, std::vector<double>& outputs) const {
    if (m_samples.empty()) return;
    std::array<Between, limits::kInterpolatedInputs> axes;
    size_t axisCount = 0;
    uint64_t corner = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const double encoded = m_domain[i].MapTo(m_encode[i], m_domain[i].Clamp(inputs[i]));
        const double position = Interval{0, m_size[i] - 1.0}.Clamp(encoded);
        // Each interpolated axis doubles the samples read, so once `axes` is full, further inputs
        // snap to the nearest point.
        const bool interpolates = axisCount < axes.size();
        const double point = interpolates ? std::floor(position) : std::round(position);
        // An input right on a point needs no neighbour. This also keeps the last point from asking
        // for one beyond the grid.
        if (interpolates && position > point) axes[axisCount++] = {m_strides[i], position - point};
        corner += SaturatedProduct(static_cast<uint64_t>(point), m_strides[i]);
    }
    // The shift is done in 64 bits, since samples may be 32 bits wide.
    const Interval sampleRange{0, static_cast<double>((uint64_t{1} << m_bitsPerSample) - 1)};
    for (size_t j = 0; j < m_outputCount; ++j) {
        outputs.push_back(sampleRange.MapTo(m_decode[j], Interpolate(corner + j, std::span(axes).first(axisCount))));
    }
}

double CSampledFunction::Interpolate(uint64_t index, std::span<const Between> axes) const {
    if (axes.empty()) return ReadSample(m_samples, index, m_bitsPerSample);
    const auto [stride, fraction] = axes.front();
    // Blends the two halves of the cell along the first axis: samples 10 and 20 with a fraction of
    // 0.25 give 12.5.
    return Interval{Interpolate(index, axes.subspan(1)), Interpolate(index + stride, axes.subspan(1))}.At(fraction);
}

}  // namespace PDF::DOM::Tools
