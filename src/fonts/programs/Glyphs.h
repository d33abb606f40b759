#pragma once

#include "fonts/programs/GlyphPath.h"
#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/WorkBudget.h"

#include <optional>
#include <unordered_map>

namespace PDF {

/// What the readers of font programs share: the path cache, the name index and the built font file.
class CGlyphs : public IGlyphs {
public:
    CGlyphs() = default;
    CGlyphs(const CGlyphs&) = delete;
    CGlyphs& operator=(const CGlyphs&) = delete;

    const GlyphPath* GetGlyphPath(uint16_t glyph, int* width = nullptr) final;
    uint16_t GetGlyphCount() const final { return m_glyphCount; }
    Bytes BuildSfnt(IPDFFont& font, bool withOS2) final;
    int GetGlyphIdByName(std::string_view name) final;

protected:
    struct Glyph {
        GlyphPath path;
        int width = 0;
    };

    /// Called once the program is read; its size in bytes bounds the work spent on all its glyphs.
    void SetGlyphCount(size_t count, size_t programSize);

    /// The outline in ems with y upwards; nothing for a damaged glyph.
    virtual std::optional<Glyph> DrawGlyph(uint16_t glyph, WorkBudget& budget) = 0;
    /// A font that has the outlines, to which BuildSfnt adds names and a cmap.
    virtual SfntFont CreateOutlineTables() = 0;

private:
    std::optional<Glyph> DrawWithinBudget(uint16_t glyph);

    uint16_t m_glyphCount = 0;
    uint64_t m_stepsLeft = 0;
    std::unordered_map<uint16_t, std::optional<Glyph>> m_glyphs;
    std::optional<std::unordered_map<std::string_view, uint16_t>> m_glyphsByName;
};

}  // namespace PDF
