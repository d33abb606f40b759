#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace PDF {
class CPDFObject;
}

namespace PDF::DOM::Tools {

/// A PDF function. It is immutable and keeps nothing of the document it was read from.
struct IFunction {
    /// Replaces `outputs` by the values at `inputs`, clipped to the function's Range. They are left
    /// empty when the number of inputs is not the function's, or when the function is unusable.
    virtual void Evaluate(std::span<const double> inputs, std::vector<double>& outputs) const = 0;
    virtual size_t GetInputCount() const = 0;
    virtual size_t GetOutputCount() const = 0;
    virtual ~IFunction() = default;
};

using FunctionPtr = std::shared_ptr<const IFunction>;

/// The function that a dictionary, a stream or the name Identity describes, else null.
/// The data of a stream is decoded and parsed only on the first call for that stream.
FunctionPtr CreateFunction(CPDFObject* object);

/// Evaluates the function of `object` once; `outputs` is left empty when there is none.
void EvaluateFunction(CPDFObject* object, std::span<const double> inputs, std::vector<double>& outputs);

}  // namespace PDF::DOM::Tools
