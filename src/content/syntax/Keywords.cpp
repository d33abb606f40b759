/*
 * Translates between operators and their keywords, both ways generated from the list
 * PDF_CONTENT_OPERATORS, so an operator added there needs no change here.
 */
#include "content/syntax/Keywords.h"

#include <algorithm>

namespace PDF::Content {
namespace {

/// A word of up to three bytes as one number that keeps its length.
constexpr uint32_t Pack(std::string_view word) {
    // The leading 1 marks the length: f packs to 0x166, and a zero byte before it would give
    // 0x10066.
    uint32_t packed = 1;
    for (const char byte : word)
        packed = packed << 8 | static_cast<uint8_t>(byte);
    return packed;
}

}  // namespace

std::string_view GetKeyword(OpType type) {
#define PDF_OPERATOR_KEYWORD(Class, code, keyword, ...) keyword,
    // The extra first entry shifts the list by one, so OpType has to number the operators from 1
    // in list order.
    static constexpr std::string_view kKeywords[kOpTypeLimit] = {"", PDF_CONTENT_OPERATORS(PDF_OPERATOR_KEYWORD)};
#undef PDF_OPERATOR_KEYWORD
    return kKeywords[static_cast<size_t>(type)];
}

std::optional<OpType> FindOperator(std::string_view word) {
    // Has to precede Pack, where a fourth byte would push the leading 1 out of the 32 bits.
    if (word.size() > kLongestKeyword) return std::nullopt;
    switch (Pack(word)) {
#define PDF_OPERATOR_CASE(Class, code, keyword, ...) \
    case Pack(keyword): return OpType::Class;
        PDF_CONTENT_OPERATORS(PDF_OPERATOR_CASE)
#undef PDF_OPERATOR_CASE
        default: return std::nullopt;
    }
}

std::optional<OpType> FindOperatorAtStart(std::string_view text) {
    // Longest first, or scn would be taken for sc or s.
    for (size_t length = std::min(text.size(), kLongestKeyword); length > 0; --length) {
        if (const std::optional<OpType> type = FindOperator(text.substr(0, length))) return type;
    }
    return std::nullopt;
}

}  // namespace PDF::Content
