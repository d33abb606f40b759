#pragma once

#include "base/Bytes.h"
#include "content/functions/FunctionBase.h"

namespace PDF::DOM::Tools {

/// FunctionType 0. It interpolates linearly, whatever its Order.
class CSampledFunction final : public CFunctionBase {
public:
    CSampledFunction(const CPDFDictionary& dictionary, ByteSpan samples);

private:
    /// An input that lies between two sample points.
    struct Between {
        uint64_t stride;
        double fraction;
    };

    void Compute(std::span<const double> inputs, std::vector<double>& outputs) const override;
    double Interpolate(uint64_t index, std::span<const Between> axes) const;

    unsigned m_bitsPerSample;
    std::vector<uint32_t> m_size;
    /// The distance, in samples, between neighbouring points along each input.
    std::vector<uint64_t> m_strides;
    std::vector<Interval> m_encode;
    std::vector<Interval> m_decode;
    /// Empty when the function is unusable.
    Bytes m_samples;
};

}  // namespace PDF::DOM::Tools
