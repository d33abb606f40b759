#pragma once

#include <array>
#include <map>
#include <unordered_map>

#include "fonts/encodings/BaseEncodings.h"
#include "fonts/encodings/PdfFontEncoding.h"

namespace PDF {

struct IGlyphs;

/// The encoding of a Type 1 or TrueType font: one byte is a glyph name, which gives the glyph and the character.
class SimpleEncoding : public DOM::Tools::CPDFFontEncoding {
public:
    explicit SimpleEncoding(CPDFFont& font);

    bool NextCode(std::string_view& codes, CharCode& code) override { return NextFixedCode(codes, 1, code); }
    bool HasByteCodes() override { return true; }
    uint16_t CodeToGID(CharCode code) override { return CIDToGID(CharToCode(code)); }
    uint16_t CIDToGID(uint16_t cid) override;
    std::string_view GetGlyphName(CharCode code) override;
    uint16_t CharToCode(CharCode code) override { return static_cast<uint8_t>(code); }
    bool IsMultiByte() override { return false; }
    uint16_t CodeToUnicode(CharCode code) override;
    size_t GetCodeLength(CharCode) override { return 1; }

protected:
    std::string_view GetNameOfByte(uint8_t code);

private:
    using CodeCache = std::array<std::optional<uint16_t>, kByteCodeCount>;

    void ChooseImplicitBase();
    std::string_view GetBuiltInName(uint8_t code);
    uint16_t FindUnicode(uint8_t code);
    uint16_t FindGlyph(uint8_t code);
    uint16_t FindSubstituteGlyph(IGlyphs& glyphs, uint8_t code);
    uint16_t FindTrueTypeGlyph(IGlyphs& glyphs, uint8_t code);
    uint16_t FindPostScriptGlyph(IGlyphs& glyphs, uint8_t code);
    int FindGlyphOfSynonym(IGlyphs& glyphs, std::string_view name);

    std::map<uint8_t, std::string> m_differences;
    /// Whether the dictionary names the base encoding.
    bool m_baseNamed = false;
    /// Until it is needed, an implicit base is not chosen, because choosing may read the program.
    bool m_baseChosen = false;
    /// Nothing stands for the program's built-in encoding.
    std::optional<BaseEncoding> m_base;
    /// Whether a TrueType program is indexed by the codes themselves and not by their names.
    bool m_symbolic = false;
    CodeCache m_unicodes;
    CodeCache m_glyphs;
    std::optional<std::unordered_map<uint16_t, uint16_t>> m_glyphsByUnicode;
};

/// The encoding of a font created from a Windows Type 1 font, whose codes are UTF-16 units, low byte first.
class CreatedType1Encoding final : public SimpleEncoding {
public:
    using SimpleEncoding::SimpleEncoding;

    bool NextCode(std::string_view& codes, CharCode& code) override { return NextFixedCode(codes, 2, code); }
    bool HasByteCodes() override { return false; }
    uint16_t CharToCode(CharCode code) override;
    uint16_t CodeToUnicode(CharCode code) override { return static_cast<uint16_t>(code); }

private:
    std::optional<UnicodeTable> m_characters;
};

}  // namespace PDF
