#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace PDF {

/// Splits the text of a Type 1 program into tokens. A name keeps its slash and any other delimiter is
/// a token of its own, parentheses included: an unbalanced string then cannot swallow the font.
class PostScriptScanner {
public:
    explicit PostScriptScanner(std::string_view text) : m_rest(text) {}

    /// A scanner that stands after the first `key` of `text`, or at the end when there is none.
    static PostScriptScanner After(std::string_view key, std::string_view text);

    /// Empty at the end.
    std::string_view Next();
    /// The data that follows the last token and one separator, or as much of it as there is.
    std::string_view TakeBinary(size_t length);
    /// The numbers of the array or procedure that comes next.
    std::vector<double> ReadNumberArray();
    std::string_view Rest() const { return m_rest; }

    static bool IsWhiteSpace(char character);
    static bool IsName(std::string_view token) { return token.starts_with('/'); }
    /// Decimal, or with a radix as in 8#101.
    static std::optional<int> ToInteger(std::string_view token);

private:
    void SkipWhiteSpaceAndComments();

    std::string_view m_rest;
};

}  // namespace PDF
