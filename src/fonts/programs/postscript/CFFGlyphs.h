#pragma once

#include "fonts/programs/postscript/CffStructures.h"
#include "fonts/programs/postscript/Type1Base.h"

namespace PDF {

/// The first font of a CFF program. A CID-keyed font has no glyph names, and its codes are CIDs.
class CCFFGlyphs final : public CType1Base {
public:
    /// False when the data is no CFF program.
    bool Init(ByteSpan program);
    /// Init without a copy of the program, which must then outlive the source.
    bool InitInPlace(ByteSpan program);

    GlyphsType GetType() const override { return GlyphsType::CFF; }

private:
    /// What each Font DICT of a CID-keyed font has of its own. A name-keyed font has one.
    struct Subfont {
        CffIndex subroutines;
        Matrix matrix;
    };

    CffIndex ReadLocalSubroutines(const CffDict& font) const;
    void ReadSubfonts(const CffDict& top);
    void ReadFdSelect(uint32_t offset);
    std::vector<uint16_t> ReadCharset(uint32_t offset, bool isCidKeyed) const;
    void SetCids(std::span<const uint16_t> cids, size_t cidCount);
    void SetNames(std::span<const uint16_t> stringIds);
    void ReadEncoding(uint32_t offset);
    void EncodeByName(size_t code, std::string_view name);
    std::string_view GetString(uint16_t stringId) const;
    const Subfont& GetSubfont(uint16_t glyph) const;

    const ITable& GetCodeTable() const override { return m_codes; }
    Matrix GetFontMatrix(uint16_t glyph) const override { return GetSubfont(glyph).matrix; }
    CharstringType GetCharstringType() const override { return m_charstringType; }
    std::optional<ByteSpan> GetCharstring(uint16_t glyph) const override { return m_charstrings.Get(glyph); }
    std::optional<ByteSpan> GetSubroutine(uint16_t glyph, int operand, bool global) const override;
    std::span<const double> GetWeightVector() const override { return {}; }

    /// The program that Init copied, when it did.
    Bytes m_ownProgram;
    ByteSpan m_program;
    CffIndex m_strings;
    CffIndex m_globalSubroutines;
    CffIndex m_charstrings;
    CharstringType m_charstringType = CharstringType::Type2;
    std::vector<Subfont> m_subfonts;
    Bytes m_subfontOfGlyph;
    CCodeTable m_codes;
};

}  // namespace PDF
