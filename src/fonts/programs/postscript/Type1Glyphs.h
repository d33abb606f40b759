#pragma once

#include <map>

#include "fonts/programs/postscript/Type1Base.h"

namespace PDF {

/// Glyph ids follow the CharStrings dictionary, except that ".notdef" is always glyph 0.
class CType1Glyphs final : public CType1Base {
public:
    /// False when the program has no charstrings.
    bool Init(ByteSpan file);

    GlyphsType GetType() const override { return GlyphsType::Type1; }
    Matrix GetFontMatrix(uint16_t) const override { return m_fontMatrix; }

private:
    /// Points into the program's text, and is decrypted when first used.
    struct Charstring {
        std::string_view cipher;
        mutable std::optional<Bytes> plain;
    };
    using NamedCharstrings = std::vector<std::pair<std::string_view, std::string_view>>;

    void ReadEncoding(std::string_view text);
    void ReadCharstrings(std::string_view text);
    void SetGlyphs(NamedCharstrings glyphs, size_t announced);
    ByteSpan Decrypt(const Charstring& charstring) const;

    const ITable& GetCodeTable() const override { return m_encoding; }
    CharstringType GetCharstringType() const override { return CharstringType::Type1; }
    std::optional<ByteSpan> GetCharstring(uint16_t glyph) const override;
    std::optional<ByteSpan> GetSubroutine(uint16_t glyph, int operand, bool global) const override;
    std::span<const double> GetWeightVector() const override { return m_weightVector; }

    /// The clear text followed by the decrypted part.
    Bytes m_text;
    Matrix m_fontMatrix;
    std::vector<double> m_weightVector;
    CNameTable m_encoding;
    /// Negative when the charstrings are not encrypted.
    int m_lenIV = 4;
    std::vector<Charstring> m_charstrings;
    std::map<int, Charstring> m_subroutines;
};

}  // namespace PDF
