#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace PDF {

class CPDFDictionary;

/// The /Encoding of a simple font, as its dictionary states it. The names belong to the document.
struct EncodingEntry {
    struct Difference {
        uint8_t code;
        std::string_view name;
    };

    /// What a value in /Differences that is neither number nor name means.
    enum class StrayValue {
        /// Nothing; but an array that does not begin with a number is ignored.
        IsSkipped,
        /// The names up to the next number are ignored.
        EndsRun,
    };

    EncodingEntry(const CPDFDictionary& font, StrayValue stray);

    /// /Encoding when it is a name, else its /BaseEncoding.
    std::string_view baseName;
    /// In the order of the array.
    std::vector<Difference> differences;
};

}  // namespace PDF
