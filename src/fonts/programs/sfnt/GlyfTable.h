#pragma once

#include "base/Bytes.h"
#include "fonts/programs/GlyphPath.h"
#include "fonts/programs/WorkBudget.h"

#include <optional>
#include <vector>

namespace PDF {

class SfntFont;

/// One part of a composite glyph.
struct GlyphComponent {
    uint16_t glyph = 0;
    /// Where `glyph` is stored in the composite's data.
    size_t glyphField = 0;
    Matrix transform;

    /// Places the component so that one of its points lies on a point of those before it.
    struct Anchor {
        size_t ownPoint = 0;
        size_t compositePoint = 0;
    };
    std::optional<Anchor> anchor;
};

/// The components in a glyph's data; none for a simple glyph.
std::vector<GlyphComponent> ReadGlyphComponents(ByteSpan glyph);

/// The glyf table of a font as its loca table divides it. It borrows both.
class GlyfTable {
public:
    GlyfTable() = default;
    explicit GlyfTable(const SfntFont& font);

    bool HasLongOffsets() const { return m_offsetSize == 4; }
    /// As many as loca lists.
    size_t GetGlyphCount() const;
    /// Empty for a glyph without an outline or outside the table.
    ByteSpan GetGlyphData(size_t glyph) const;
    /// In font units; nothing for a damaged glyph.
    std::optional<GlyphPath> DrawGlyph(uint16_t glyph, WorkBudget& budget) const;

private:
    uint32_t GetOffset(size_t glyph) const;

    ByteSpan m_glyf;
    ByteSpan m_loca;
    size_t m_offsetSize = 2;
};

}  // namespace PDF
