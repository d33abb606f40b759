/*
 * Builds PDF functions from objects and computes the interpolating, stitching and PostScript
 * kinds. CreateFunction starts a FunctionBuilder that lives for one call and picks the class by
 * FunctionType; the constructor of a stitching function calls back into the same builder for its
 * parts. Functions held in streams are built once and kept with the stream, outside the builder's
 * own map. When evaluated, the classes derived from CFunctionBase supply only Compute, which
 * receives as many inputs as m_domain has intervals.
 */
#include "content/functions/Function.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/Limits.h"
#include "base/NestingGuard.h"
#include "content/functions/SampledFunction.h"
#include "content/type4/Program.h"
#include "objects/Objects.h"

namespace PDF::DOM::Tools {
namespace {

enum class FunctionType { Missing = -1, Sampled = 0, Interpolation = 2, Stitching = 3, PostScript = 4 };

FunctionType GetFunctionType(const CPDFDictionary& dictionary) {
    // An unknown number is cast as it is; it matches no enumerator that the callers test for and
    // so yields no function.
    return static_cast<FunctionType>(dictionary.GetIntOr("FunctionType", static_cast<int>(FunctionType::Missing)));
}

class CIdentityFunction final : public IFunction {
public:
    void Evaluate(std::span<const double> inputs, std::vector<double>& outputs) const override {
        outputs.assign(inputs.begin(), inputs.end());
    }
    // Zero stands for no fixed count: Evaluate gives back as many values as it gets.
    size_t GetInputCount() const override { return 0; }
    size_t GetOutputCount() const override { return 0; }
};

class CInterpolationFunction final : public CFunctionBase {
public:
    explicit CInterpolationFunction(const CPDFDictionary& dictionary)
        : CFunctionBase(dictionary), m_exponent(dictionary.GetNumberOr("N", 1)) {
        const std::vector<double> start = ReadEnd(dictionary.GetArray("C0"), 0);
        const std::vector<double> end = ReadEnd(dictionary.GetArray("C1"), 1);
        // The shortest array decides: three numbers in C0 and four in C1 give three outputs. An
        // absent Range sets no limit.
        m_outputCount = std::min({start.size(), end.size(), m_range.empty() ? SIZE_MAX : m_range.size()});
        for (size_t i = 0; i < m_outputCount; ++i)
            m_ends.push_back({start[i], end[i]});
        // Further Domain intervals are dropped, so that Evaluate expects a single input. Without a
        // Domain the count stays 0.
        LimitInputCount(1);
    }

private:
    static std::vector<double> ReadEnd(CPDFArray* array, double fallback) {
        return array ? ReadLeadingNumbers(array, limits::kFunctionArity) : std::vector{fallback};
    }

    void Compute(std::span<const double> inputs, std::vector<double>& outputs) const override {
        // Reached with no inputs when there is no Domain; m_domain[0] would not exist then.
        if (inputs.empty()) return;
        const double x = m_domain[0].Clamp(inputs[0]);
        // With N = 2, C0 = 1 and C1 = 0, an input of 0.5 gives the fraction 0.25 and the output
        // 0.75.
        const double fraction = m_exponent == 1 ? x : std::pow(x, m_exponent);
        for (const Interval& ends : m_ends)
            outputs.push_back(ends.At(fraction));
    }

    double m_exponent;
    std::vector<Interval> m_ends;
};

class CPostScriptFunction final : public CFunctionBase {
public:
    CPostScriptFunction(const CPDFDictionary& dictionary, ByteSpan text) : CFunctionBase(dictionary) {
        m_program.Parse(AsText(text));
    }

private:
    void Compute(std::span<const double> inputs, std::vector<double>& outputs) const override {
        type4::Stack stack;
        // Evaluate has checked that there are as many inputs as intervals. The last input ends on
        // top of the stack.
        for (size_t i = 0; i < inputs.size(); ++i)
            stack.Push(type4::Value::Real(m_domain[i].Clamp(inputs[i])));
        m_program.Execute(stack);
        // Takes no more than the Range describes, and fewer if the program leaves fewer. Without a
        // Range there are no outputs.
        for (const type4::Value& value : stack.Top(std::min(m_outputCount, stack.Size())))
            outputs.push_back(value.number);
    }

    type4::CProgram m_program;
};

/// The function of a stream, kept with the stream.
struct StreamFunction {
    explicit StreamFunction(CPDFStream& stream) {
        const CPDFDictionary& dictionary = stream.GetDictionary();
        const FunctionType type = GetFunctionType(dictionary);
        // Tested before decoding, so that a stream of another type costs nothing more.
        if (type != FunctionType::Sampled && type != FunctionType::PostScript) return;
        // The decoded bytes end with this constructor, so the functions must keep copies of what
        // they need.
        const std::optional<DecodedData> data = stream.GetDecodedData();
        if (!data) return;
        if (type == FunctionType::Sampled)
            function = std::make_shared<CSampledFunction>(dictionary, data->GetBytes());
        else
            function = std::make_shared<CPostScriptFunction>(dictionary, data->GetBytes());
    }

    // Null for another type or data that cannot be decoded; the null is kept with the stream too.
    FunctionPtr function;
};

/// Builds one function with all that it stitches together. A part that is named many times is built once for each
/// depth.
class FunctionBuilder {
public:
    FunctionPtr Build(CPDFObject* object);

private:
    FunctionPtr BuildFromDictionary(const CPDFDictionary& dictionary);

    // The dictionaries being built, from the outermost inwards; their number is the current depth.
    NestingStack m_inProgress;
    /// Keyed by the depth too: reusing a deep part further down would get round the limit.
    std::map<std::pair<const CPDFDictionary*, size_t>, FunctionPtr> m_built;
};

class CStitchingFunction final : public CFunctionBase {
public:
    CStitchingFunction(const CPDFDictionary& dictionary, FunctionBuilder& builder) : CFunctionBase(dictionary) {
        // The parts come first, because their number limits how many bounds and intervals are
        // read.
        if (const CPDFArray* parts = dictionary.GetArray("Functions")) ReadParts(*parts, builder);
        m_bounds = ReadLeadingNumbers(dictionary.GetArray("Bounds"), m_parts.size());
        m_encode = ReadIntervals(dictionary.GetArray("Encode"), m_parts.size());
        // Each part needs an Encode interval, and neighbouring parts need a bound between them.
        // Three parts with one bound and three intervals leave two parts, and the next line keeps
        // one bound for them.
        m_parts.resize(std::min(m_bounds.size() + 1, m_encode.size()));
        m_bounds.resize(m_parts.empty() ? 0 : m_parts.size() - 1);
        if (m_parts.empty()) m_outputCount = 0;
        LimitInputCount(1);
    }

private:
    void ReadParts(const CPDFArray& parts, FunctionBuilder& builder) {
        for (CPDFObject* element : parts) {
            FunctionPtr part = builder.Build(element);
            // An unusable part ends the list; the parts before it remain.
            if (!part) return;
            // Without a Range the first part sets the number of outputs, which the later ones must
            // match.
            if (m_parts.empty() && m_range.empty()) m_outputCount = part->GetOutputCount();
            if (part->GetOutputCount() != m_outputCount) return;
            m_parts.push_back(std::move(part));
        }
    }

    void Compute(std::span<const double> inputs, std::vector<double>& outputs) const override {
        if (m_parts.empty() || inputs.empty()) return;
        const double x = m_domain[0].Clamp(inputs[0]);
        // Searches from the last part down, so an input equal to a bound belongs to the part after
        // it. With Domain 0 to 1 and one bound at 0.5, 0.5 falls in part 1 and 0.25 in part 0.
        size_t part = m_bounds.size();
        while (part > 0 && x < m_bounds[part - 1])
            --part;
        const Interval span{part == 0 ? m_domain[0].first : m_bounds[part - 1],
                            part == m_bounds.size() ? m_domain[0].last : m_bounds[part]};
        // In that example 0.25 lies halfway through 0 to 0.5, so an Encode of 0 to 1 passes on
        // 0.5. A span of no length gives the start of the Encode interval instead of dividing by
        // zero.
        const double encoded = span.MapTo(m_encode[part], x);
        m_parts[part]->Evaluate({&encoded, 1}, outputs);
    }

    std::vector<FunctionPtr> m_parts;
    std::vector<double> m_bounds;
    std::vector<Interval> m_encode;
};

FunctionPtr FunctionBuilder::Build(CPDFObject* object) {
    // References are followed first, so that the map and the nesting check see the dictionary
    // itself.
    object = CPDFObject::Resolve(object);
    if (const auto* name = As<CPDFName>(object))
        return name->GetValue() == "Identity" ? std::make_shared<CIdentityFunction>() : nullptr;
    if (auto* stream = As<CPDFStream>(object)) return stream->GetView<StreamFunction>().function;
    const auto* dictionary = As<CPDFDictionary>(object);
    if (!dictionary) return nullptr;
    // Taken before the guard is made, so that the lookup and the store use the same depth.
    const std::pair key(dictionary, m_inProgress.size());
    if (const auto built = m_built.find(key); built != m_built.end()) return built->second;
    const NestingGuard nesting(m_inProgress, dictionary, limits::kFunctionDepth);
    // A function that stitches itself in ends here, at the latest when the depth limit is reached.
    if (!nesting) return nullptr;
    // The entry is made only after the build has finished. A null result is stored as well, so a
    // broken part is not tried again at this depth.
    return m_built[key] = BuildFromDictionary(*dictionary);
}

FunctionPtr FunctionBuilder::BuildFromDictionary(const CPDFDictionary& dictionary) {
    switch (GetFunctionType(dictionary)) {
        case FunctionType::Interpolation: return std::make_shared<CInterpolationFunction>(dictionary);
        case FunctionType::Stitching: return std::make_shared<CStitchingFunction>(dictionary, *this);
        // Sampled and PostScript functions need the data of a stream, which a plain dictionary
        // lacks.
        default: return nullptr;
    }
}

}  // namespace

// A new builder for each call, since its map is keyed by plain pointers into the document. A
// function without a stream is therefore rebuilt every time; callers with many inputs should keep
// the result.
FunctionPtr CreateFunction(CPDFObject* object) {
    return FunctionBuilder().Build(object);
}

void EvaluateFunction(CPDFObject* object, std::span<const double> inputs, std::vector<double>& outputs) {
    outputs.clear();
    if (const FunctionPtr function = CreateFunction(object)) function->Evaluate(inputs, outputs);
}

}  // namespace PDF::DOM::Tools
