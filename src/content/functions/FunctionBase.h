#pragma once

#include "content/functions/Function.h"
#include "content/functions/Interval.h"

namespace PDF {
class CPDFDictionary;
}

namespace PDF::DOM::Tools {

/// What the four function types share: Domain and Range.
class CFunctionBase : public IFunction {
public:
    void Evaluate(std::span<const double> inputs, std::vector<double>& outputs) const final;
    size_t GetInputCount() const final { return m_domain.size(); }
    size_t GetOutputCount() const final { return m_outputCount; }

protected:
    explicit CFunctionBase(const CPDFDictionary& dictionary);

    /// Appends the unclipped outputs. There is one input for each interval of the domain, not yet clamped to it.
    virtual void Compute(std::span<const double> inputs, std::vector<double>& outputs) const = 0;

    void LimitInputCount(size_t count);

    std::vector<Interval> m_domain;
    std::vector<Interval> m_range;
    size_t m_outputCount;
};

}  // namespace PDF::DOM::Tools
