/*
 * Converts between wide text and the bytes of a PDF text string. Both directions share one table,
 * built at compile time, that maps a byte to its character, with 0 for a code that has none.
 * Encoding tries the table for the whole text and falls back to UTF-16 as soon as one character is
 * missing; decoding chooses by the byte order mark.
 */
#include "objects/TextString.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace PDF {
namespace {

constexpr std::string_view kByteOrderMark = "\xFE\xFF";

// Latin-1, but for two runs of typographic characters and a few codes without a character.
constexpr auto kPdfDocEncoding = [] {
    constexpr std::wstring_view kFrom18 = L"\u02D8\u02C7\u02C6\u02D9\u02DD\u02DB\u02DA\u02DC";
    constexpr std::wstring_view kFrom80 =
        L"\u2022\u2020\u2021\u2026\u2014\u2013\u0192\u2044\u2039\u203A\u2212\u2030\u201E\u201C\u201D\u2018"
        L"\u2019\u201A\u2122\uFB01\uFB02\u0141\u0152\u0160\u0178\u017D\u0131\u0142\u0153\u0161\u017E";

    std::array<wchar_t, 256> table{};
    for (size_t code = 0; code < table.size(); ++code) {
        table[code] = static_cast<wchar_t>(code);
    }
    std::ranges::copy(kFrom18, table.begin() + 0x18);
    std::ranges::copy(kFrom80, table.begin() + 0x80);
    table[0xA0] = L'\u20AC';
    table[0x7F] = table[0x9F] = table[0xAD] = 0;
    return table;
}();

std::optional<char> FindCode(wchar_t character) {
    const auto value = static_cast<size_t>(character);
    // Most of the table maps a code to itself, which saves the search. U+2022 is found by
    // searching, at 0x80. U+00A0 is not found at all, since 0xA0 holds the euro sign, and so
    // forces UTF-16.
    if (value < kPdfDocEncoding.size() && kPdfDocEncoding[value] == character) return static_cast<char>(value);
    const auto found = std::ranges::find(kPdfDocEncoding, character);
    if (found == kPdfDocEncoding.end()) return std::nullopt;
    return static_cast<char>(found - kPdfDocEncoding.begin());
}

std::string EncodeUtf16(std::wstring_view text) {
    std::string bytes(kByteOrderMark);
    for (const wchar_t unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit);
    }
    return bytes;
}

std::wstring DecodeUtf16(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (; bytes.size() >= 2; bytes.remove_prefix(2)) {
        // The casts keep a byte such as 0xAC from being sign-extended where char is signed.
        const int unit = static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]);
        // Zero units are left out and do not end the text; an odd last byte is ignored.
        if (unit != 0) text += static_cast<wchar_t>(unit);
    }
    return text;
}

}  // namespace

std::string EncodeTextString(std::wstring_view text) {
    text = text.substr(0, text.find(L'\0'));
    std::string bytes;
    bytes.reserve(text.size());
    for (const wchar_t character : text) {
        const std::optional<char> code = FindCode(character);
        if (!code) return EncodeUtf16(text);
        bytes += *code;
    }
    // A text that begins with thorn and y with diaeresis would be read back as UTF-16.
    return bytes.starts_with(kByteOrderMark) ? EncodeUtf16(text) : bytes;
}

std::wstring DecodeTextString(std::string_view bytes) {
    // This test precedes the cut at NUL below, because UTF-16 text is full of zero bytes.
    if (bytes.starts_with(kByteOrderMark)) return DecodeUtf16(bytes.substr(kByteOrderMark.size()));
    std::wstring text;
    text.reserve(bytes.size());
    for (const char byte : bytes.substr(0, bytes.find('\0'))) {
        const auto code = static_cast<uint8_t>(byte);
        // A code without a character decodes to its own value, so 0xAD gives U+00AD.
        text += kPdfDocEncoding[code] != 0 ? kPdfDocEncoding[code] : static_cast<wchar_t>(code);
    }
    return text;
}

}  // namespace PDF
