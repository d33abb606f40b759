/*
 * Shares caching, work limits, name lookup and font building among the program readers. A derived
 * class reads its program, calls SetGlyphCount, and then supplies outlines on demand through
 * DrawGlyph.
 */
#include "fonts/programs/Glyphs.h"

#include "base/Limits.h"
#include "fonts/programs/IPDFFont.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/programs/sfnt/SynthesisedTables.h"

#include <algorithm>

namespace PDF {
namespace {

constexpr Matrix kFlipY{.d = -1};
constexpr uint16_t kNormalWeight = 400;
/// GDI clips glyphs to the OS/2 table's ascent and descent, so both are made nearly an em.
constexpr uint16_t kClipExtent = 2047;

}  // namespace

void CGlyphs::SetGlyphCount(size_t count, size_t programSize) {
    // Glyph ids are 16 bits wide, so a count of 70000 is cut to 65535.
    m_glyphCount = static_cast<uint16_t>(std::min<size_t>(count, UINT16_MAX));
    m_stepsLeft = limits::kGlyphSteps + uint64_t{programSize} * limits::kGlyphStepsPerProgramByte;
}

const GlyphPath* CGlyphs::GetGlyphPath(uint16_t glyph, int* width) {
    if (width) *width = 0;
    if (glyph >= m_glyphCount) return nullptr;
    auto cached = m_glyphs.find(glyph);
    // A failed drawing is cached as an empty entry, so a damaged glyph spends its steps only once.
    if (cached == m_glyphs.end()) cached = m_glyphs.emplace(glyph, DrawWithinBudget(glyph)).first;
    if (!cached->second) return nullptr;
    if (width) *width = cached->second->width;
    return &cached->second->path;
}

std::optional<CGlyphs::Glyph> CGlyphs::DrawWithinBudget(uint16_t glyph) {
    // One glyph may use at most kGlyphSteps, and less once the program's total runs low; only the
    // steps used are deducted.
    const uint64_t allowed = std::min<uint64_t>(m_stepsLeft, limits::kGlyphSteps);
    WorkBudget budget(allowed);
    std::optional<Glyph> drawn = DrawGlyph(glyph, budget);
    m_stepsLeft -= allowed - budget.GetLeft();
    if (drawn) drawn->path.Transform(kFlipY);
    return drawn;
}

int CGlyphs::GetGlyphIdByName(std::string_view name) {
    if (!m_glyphsByName) {
        m_glyphsByName.emplace();
        const ITable* names = GetTable(TableKind::GlyphNames);
        // The keys are views into the name table, which lives as long as this object. emplace
        // keeps the first glyph of a repeated name.
        for (uint16_t glyph = 0; names && glyph < m_glyphCount; ++glyph)
            m_glyphsByName->emplace(names->GetName(glyph), glyph);
    }
    const auto found = m_glyphsByName->find(name);
    return name.empty() || found == m_glyphsByName->end() ? kNoGlyph : found->second;
}

Bytes CGlyphs::BuildSfnt(IPDFFont& font, bool withOS2) {
    std::optional<SfntTable> cmap = CreateCmapTable(font, m_glyphCount);
    if (!cmap) return {};
    SfntFont sfnt = CreateOutlineTables();
    sfnt.AddTable(std::move(*cmap));
    sfnt.AddTable(CreateNameTable(font.GetUniqueName(), font.GetStyle()));
    if (withOS2) sfnt.AddTable(CreateOS2Table(kNormalWeight, kClipExtent, kClipExtent));
    return sfnt.Write();
}

}  // namespace PDF
