#pragma once

#include "fonts/programs/Glyphs.h"
#include "fonts/programs/sfnt/GlyfTable.h"
#include "fonts/programs/sfnt/SfntFont.h"

#include <map>

namespace PDF {

/// The glyph names of a post table of version 1 or 2. It borrows the table's bytes.
class CPOSTTable final : public ITable {
public:
    explicit CPOSTTable(ByteSpan post);

    std::string_view GetName(uint16_t glyph) const override;

private:
    uint32_t m_version = 0;
    ByteSpan m_nameIndices;
    std::vector<std::string_view> m_ownNames;
};

class CTrueTypeGlyphs final : public CGlyphs {
public:
    /// Both are false without a glyf, head, loca or maxp table.
    bool Init(ByteSpan image);
    /// `font` must stay alive and unchanged.
    bool InitFromSfnt(const SfntFont& font);

    const ITable* GetTable(TableKind kind, PlatformEncoding subtable = PlatformEncoding::None) override;
    GlyphsType GetType() const override { return GlyphsType::TrueType; }

private:
    std::optional<Glyph> DrawGlyph(uint16_t glyph, WorkBudget& budget) override;
    SfntFont CreateOutlineTables() override { return m_font->Clone(); }

    std::optional<SfntFont> m_ownFont;
    const SfntFont* m_font = nullptr;
    GlyfTable m_outlines;
    double m_unitsPerEm = 0;
    std::map<PlatformEncoding, CCMAPTable> m_cmaps;
    std::optional<CPOSTTable> m_names;
};

}  // namespace PDF
