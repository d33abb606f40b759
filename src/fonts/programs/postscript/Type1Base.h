#pragma once

#include "fonts/programs/Glyphs.h"
#include "fonts/programs/LookupTables.h"
#include "fonts/programs/postscript/CharstringInterpreter.h"

namespace PDF {

inline constexpr Matrix kDefaultFontMatrix = Matrix::Scaling(0.001, 0.001);

/// The matrix of six numbers; nothing when they are fewer or would flatten the glyphs.
std::optional<Matrix> ToFontMatrix(std::span<const double> numbers);

/// The base of the two sources whose glyphs are charstrings.
class CType1Base : public CGlyphs, protected ICharstringFont {
public:
    const ITable* GetTable(TableKind kind, PlatformEncoding subtable = PlatformEncoding::None) final;

protected:
    virtual const ITable& GetCodeTable() const = 0;
    /// From glyph space to ems.
    virtual Matrix GetFontMatrix(uint16_t glyph) const = 0;

    CNameTable m_glyphNames;

private:
    std::optional<Glyph> DrawGlyph(uint16_t glyph, WorkBudget& budget) final;
    SfntFont CreateOutlineTables() final;
    int FindGlyph(std::string_view name) final { return GetGlyphIdByName(name); }
};

}  // namespace PDF
