#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "fonts/encodings/CharCode.h"

namespace PDF {

/// The built-in single-byte encodings. PDFDoc has no glyph names and Expert no Unicode table.
enum class BaseEncoding { Standard, MacRoman, MacOSRoman, WinAnsi, PDFDoc, MacExpert, Symbol, ZapfDingbats, Expert };

/// By code; 0 where the code has no character.
using UnicodeTable = std::array<uint16_t, kByteCodeCount>;

/// The encoding that a name such as "WinAnsiEncoding" stands for.
std::optional<BaseEncoding> FindBaseEncoding(std::string_view name);

/// Empty where the code has no glyph.
std::string_view GetEncodingGlyphName(BaseEncoding encoding, uint8_t code);
const UnicodeTable& GetEncodingTable(BaseEncoding encoding);

/// The lowest code of a glyph name or a character. The character bullet, which fills the gaps of WinAnsiEncoding,
/// gives its proper code there.
std::optional<uint8_t> FindCodeOfName(BaseEncoding encoding, std::string_view name);
std::optional<uint8_t> FindCodeOfCharacter(const UnicodeTable& table, wchar_t character);

constexpr unsigned EncodingBit(BaseEncoding encoding) {
    return 1u << static_cast<unsigned>(encoding);
}

/// The EncodingBit of every encoding that has a code for each character of `text`.
unsigned GetStandardEncodingMask(std::wstring_view text);

}  // namespace PDF
