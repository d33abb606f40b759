/*
 * Reads CMap source through a shrinking view: what a method consumes is dropped from the front of
 * m_text. Keywords and names come back as views into the source, which must outlive them. The
 * caller takes a keyword and then asks for the operands that should follow it. Hex strings,
 * numbers and delimiters are tested after blanks and comments are skipped, and one that does not
 * fit is left for another method to try.
 */
#include "fonts/encodings/CMapLexer.h"

#include <algorithm>

#include "base/ByteReader.h"
#include "fonts/encodings/CharCode.h"

namespace PDF {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsSmallLetter(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsInName(char c) {
    return !IsBlank(c) && std::string_view("%()/<>[]{}").find(c) == std::string_view::npos;
}

bool IsInLine(char c) {
    return c != '\n' && c != '\r';
}

}  // namespace

std::string_view CMapLexer::TakeWhile(bool (*belongs)(char)) {
    const std::string_view taken(m_text.begin(), std::ranges::find_if_not(m_text, belongs));
    m_text.remove_prefix(taken.size());
    return taken;
}

void CMapLexer::SkipBlanks() {
    TakeWhile(IsBlank);
    while (m_text.starts_with('%')) {
        TakeWhile(IsInLine);
        TakeWhile(IsBlank);
    }
}

bool CMapLexer::Accept(char delimiter) {
    SkipBlanks();
    if (!m_text.starts_with(delimiter)) return false;
    m_text.remove_prefix(1);
    return true;
}

std::string_view CMapLexer::NextKeyword() {
    for (;;) {
        // Names are taken whole, so their small letters are not mistaken for keywords: "/Base
        // usecmap" records Base and returns usecmap.
        if (Accept('/')) {
            m_lastName = TakeWhile(IsInName);
        } else if (m_text.empty() || IsSmallLetter(m_text.front())) {
            return TakeWhile(IsSmallLetter);
        } else {
            m_text.remove_prefix(1);
        }
    }
}

std::optional<std::string> CMapLexer::ReadHexString() {
    if (!Accept('<')) return std::nullopt;
    std::string bytes;
    for (bool highHalf = true; !m_text.empty(); m_text.remove_prefix(1)) {
        if (IsBlank(m_text.front())) continue;
        const int digit = HexDigitValue(m_text.front());
        // Any other character ends the string, and the closing '>' may be absent.
        if (digit < 0) break;
        if (highHalf) {
            // A lone last digit keeps a zero low half: <414> gives the bytes 41 40.
            bytes.push_back(static_cast<char>(digit << 4));
        } else {
            bytes.back() = static_cast<char>(bytes.back() | digit);
        }
        highHalf = !highHalf;
    }
    Accept('>');
    return bytes;
}

std::optional<WrittenCode> CMapLexer::ReadCode() {
    const std::optional<std::string> bytes = ReadHexString();
    // The string is already consumed when its size is refused, so a caller cannot read it again as
    // something else.
    if (!bytes || bytes->empty() || bytes->size() > kMaxCodeLength) return std::nullopt;
    return WrittenCode{ByteReader(AsBytes(*bytes)).Unsigned(bytes->size()), bytes->size()};
}

std::optional<WrittenRange> CMapLexer::ReadRange() {
    const std::optional<WrittenCode> low = ReadCode();
    const std::optional<WrittenCode> high = low ? ReadCode() : std::nullopt;
    // Bounds of unequal length give nothing, which ends the block for callers that loop on
    // ReadRange.
    if (!high || high->length != low->length) return std::nullopt;
    return WrittenRange{*low, *high};
}

std::optional<uint32_t> CMapLexer::ReadNumber() {
    SkipBlanks();
    const std::string_view digits = TakeWhile(IsDigit);
    if (digits.empty()) return std::nullopt;
    uint32_t number = 0;
    for (const char digit : digits) {
        number = number * 10 + static_cast<uint32_t>(digit - '0');
    }
    return number;
}

}  // namespace PDF
