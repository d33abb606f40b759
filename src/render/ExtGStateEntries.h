#pragma once

#include <optional>
#include <string_view>

#include "content/Operands.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"

namespace PDF::Content {

/// The number under `key` of a graphics state parameter dictionary, when it is one.
inline std::optional<double> GetNumberEntry(const CPDFDictionary& parameters, std::string_view key) {
    const CPDFNumber* const number = parameters.GetNumber(key);
    return number ? std::optional(number->GetValue()) : std::nullopt;
}

/// The dash pattern of a /D entry: the leading numbers of its first element, and its second element as the phase.
inline DashPattern ReadDashEntry(const CPDFArray& entry) {
    DashPattern pattern;
    if (const CPDFArray* const lengths = entry.GetArray(0)) {
        for (size_t i = 0; i < lengths->GetCount(); ++i) {
            const CPDFNumber* const length = lengths->GetNumber(i);
            if (!length) break;
            pattern.array.push_back(length->GetValue());
        }
    }
    pattern.phase = entry.GetNumberOr(1);
    return pattern;
}

}  // namespace PDF::Content
