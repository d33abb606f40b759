/*
 * Reads Domain and Range and wraps the Compute of the derived classes with the input count check
 * and the clipping.
 */
#include "content/functions/FunctionBase.h"

#include <algorithm>

#include "base/Limits.h"
#include "objects/Dictionary.h"

namespace PDF::DOM::Tools {

CFunctionBase::CFunctionBase(const CPDFDictionary& dictionary)
    : m_domain(ReadIntervals(dictionary.GetArray("Domain"), limits::kFunctionArity)),
      m_range(ReadIntervals(dictionary.GetArray("Range"), limits::kFunctionArity)),
      m_outputCount(m_range.size()) {}

void CFunctionBase::Evaluate(std::span<const double> inputs, std::vector<double>& outputs) const {
    outputs.clear();
    if (inputs.size() != m_domain.size()) return;
    Compute(inputs, outputs);
    // Compute may give fewer or more values than Range has intervals; surplus ones stay unclipped.
    for (size_t i = 0; i < std::min(outputs.size(), m_range.size()); ++i)
        outputs[i] = m_range[i].Clamp(outputs[i]);
}

// Only ever shortens the domain, so it cannot make up missing intervals.
void CFunctionBase::LimitInputCount(size_t count) {
    m_domain.resize(std::min(m_domain.size(), count));
}

}  // namespace PDF::DOM::Tools
