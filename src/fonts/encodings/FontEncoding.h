#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fonts/encodings/CharCode.h"

namespace PDF {

/// Maps the codes of one font to CIDs, glyphs, glyph names and Unicode.
struct IPDFFontEncoding {
    virtual ~IPDFFontEncoding() = default;

    /// Takes the next code off the front of `codes`; false at the end.
    virtual bool NextCode(std::string_view& codes, CharCode& code) = 0;
    /// Whether every code is one byte, so that NextCode takes the bytes one at a time. Text is laid out without a
    /// call for each code where this holds. It is how the codes are read, not what kind of font it is: the encoding
    /// of a font created from a Windows Type 1 font is that of a simple font (IsMultiByte false) whose codes are two
    /// bytes each.
    virtual bool HasByteCodes() { return false; }
    /// These two load the font's program.
    virtual uint16_t CodeToGID(CharCode code) = 0;
    virtual uint16_t CIDToGID(uint16_t cid) = 0;
    /// Of a simple font's code; empty for none.
    virtual std::string_view GetGlyphName(CharCode code) = 0;
    /// The index of the code's metrics: the CID in a Type 0 font, the byte in a simple one.
    virtual uint16_t CharToCode(CharCode code) = 0;
    /// Appends one UTF-16 unit for each code.
    virtual void CodesToText(std::wstring& text, std::string_view codes);
    /// Whether the font is a composite one, whose codes are character identifiers through a CMap.
    virtual bool IsMultiByte() = 0;
    /// One UTF-16 unit, with ligatures folded into one character, or kNoUnicode.
    virtual uint16_t CodeToUnicode(CharCode code) = 0;
    /// All that the code stands for: more than one unit where CodeToUnicode would lose the rest, as for a
    /// character beyond the first plane or a glyph of several letters.
    virtual std::u16string CodeToText(CharCode code) {
        return std::u16string(1, static_cast<char16_t>(CodeToUnicode(code)));
    }
    /// In bytes.
    virtual size_t GetCodeLength(CharCode code) = 0;
    /// The entry of the descendant font's /CIDToGIDMap stream, if there is one.
    virtual std::optional<uint16_t> FindInCIDToGIDMap(uint16_t /*cid*/) { return std::nullopt; }
};

/// NextCode for codes that all have `length` bytes. A shorter rest ends the string.
/// Inline, as every glyph of a text passes through it.
inline bool NextFixedCode(std::string_view& codes, size_t length, CharCode& code) {
    if (codes.size() < length) return false;
    code = 0;
    for (size_t i = length; i-- != 0;) {
        code = code << 8 | static_cast<uint8_t>(codes[i]);
    }
    codes.remove_prefix(length);
    return true;
}

}  // namespace PDF
