/*
 * Cuts program text into tokens by moving the front of one string view forward. Tokens and binary
 * data are views into the caller's text, so that text must outlive them. Number arrays are read
 * with the same Next as plain tokens, while TakeBinary steps over raw bytes that must not be
 * tokenised.
 */
#include "fonts/programs/postscript/PostScriptScanner.h"

#include <algorithm>
#include <charconv>

#include "base/NumberFormat.h"

namespace PDF {
namespace {

bool IsDelimiter(char character) {
    return std::string_view("%()/<>[]{}").find(character) != std::string_view::npos;
}

std::optional<int> ParseInteger(std::string_view text, int radix) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, radix);
    // The whole token has to be a number: "12a" stops before the end and an empty token is an
    // error, so both give no value.
    return result.ec == std::errc() && result.ptr == end ? std::optional(value) : std::nullopt;
}

}  // namespace

PostScriptScanner PostScriptScanner::After(std::string_view key, std::string_view text) {
    const size_t found = text.find(key);
    return PostScriptScanner(found == std::string_view::npos ? std::string_view() : text.substr(found + key.size()));
}

bool PostScriptScanner::IsWhiteSpace(char character) {
    return character == ' ' || character == '\n' || character == '\r' || character == '\t' || character == '\f' ||
           character == '\0';
}

void PostScriptScanner::SkipWhiteSpaceAndComments() {
    // A comment is removed up to its line break, which the next turn takes as white space. One
    // that ends the text has no break, and min turns npos into the remaining size.
    while (!m_rest.empty() && (m_rest.front() == '%' || IsWhiteSpace(m_rest.front())))
        m_rest.remove_prefix(m_rest.front() == '%' ? std::min(m_rest.find_first_of("\r\n"), m_rest.size()) : 1);
}

std::string_view PostScriptScanner::Next() {
    SkipWhiteSpaceAndComments();
    if (m_rest.empty()) return {};
    size_t length = 1;
    // The slash is itself a delimiter, so a name needs its own test to grow beyond one character.
    // "/A/B" gives "/A" and then "/B".
    if (IsName(m_rest) || !IsDelimiter(m_rest.front())) {
        while (length < m_rest.size() && !IsWhiteSpace(m_rest[length]) && !IsDelimiter(m_rest[length]))
            ++length;
    }
    const std::string_view token = m_rest.substr(0, length);
    m_rest.remove_prefix(length);
    return token;
}

std::string_view PostScriptScanner::TakeBinary(size_t length) {
    if (m_rest.empty()) return {};
    // Exactly one separator is dropped, because the data may itself begin with a byte that looks
    // like white space.
    const std::string_view data = m_rest.substr(1, length);
    m_rest.remove_prefix(1 + data.size());
    return data;
}

std::vector<double> PostScriptScanner::ReadNumberArray() {
    std::vector<double> numbers;
    if (const std::string_view open = Next(); open != "[" && open != "{") return numbers;
    std::string_view token = Next();
    // The token that ends the loop, usually the closing bracket, is consumed too.
    while (const std::optional<double> number = ConsumeReal(token)) {
        numbers.push_back(*number);
        token = Next();
    }
    return numbers;
}

std::optional<int> PostScriptScanner::ToInteger(std::string_view token) {
    constexpr int kLargestRadix = 36;
    const size_t mark = token.find('#');
    if (mark == std::string_view::npos) return ParseInteger(token, 10);
    const int radix = ParseInteger(token.substr(0, mark), 10).value_or(0);
    // from_chars accepts bases from 2 to 36 only, hence the test before the call. "8#101" gives
    // 65.
    return radix >= 2 && radix <= kLargestRadix ? ParseInteger(token.substr(mark + 1), radix) : std::nullopt;
}

}  // namespace PDF
