/*
 * Serves glyph outlines, glyph names and character maps from a TrueType font. Init parses an image
 * into a font that the object owns, while InitFromSfnt borrows the caller's, which must then
 * outlive the object. One of them has to succeed before GetTable or DrawGlyph is called, because
 * both go through m_font. Names and character maps are parsed on first request and kept.
 */
#include "fonts/programs/sfnt/TrueTypeGlyphs.h"

#include "fonts/programs/FontBytes.h"
#include "fonts/programs/StandardNames.h"
#include "fonts/programs/sfnt/SfntLayout.h"

namespace PDF {

using namespace FontBytes;
using namespace SfntLayout;

namespace {

constexpr uint32_t kPostWithOwnNames = 0x00020000;
constexpr size_t kPostHeaderSize = 32;

}  // namespace

// A table shorter than its header counts as version 0, for which GetName finds no names.
CPOSTTable::CPOSTTable(ByteSpan post) : m_version(post.size() >= kPostHeaderSize ? U32(post, 0) : 0) {
    if (m_version != kPostWithOwnNames) return;
    const size_t indicesSize = 2 * size_t{U16(post, kPostHeaderSize)};
    m_nameIndices = Clip(post, kPostHeaderSize + 2, indicesSize);
    ByteSpan strings = Clip(post, kPostHeaderSize + 2 + indicesSize);
    // The names are stored as a length byte and that many characters, so "foo" moves on by 4
    // bytes. A name that runs past the end stops the loop, and the indices, being 16 bits wide,
    // could not reach more than this many names.
    while (!strings.empty() && Fits(strings, 1, strings[0]) && m_ownNames.size() < UINT16_MAX) {
        m_ownNames.push_back(AsText(strings.subspan(1, strings[0])));
        strings = strings.subspan(size_t{1} + strings[0]);
    }
}

std::string_view CPOSTTable::GetName(uint16_t glyph) const {
    const size_t field = 2 * size_t{glyph};
    if (m_version != kVersion1 && !Fits(m_nameIndices, field, 2)) return {};
    const auto standardNames = GetMacintoshGlyphNames();
    // In version 1 the glyph id itself is the index. In version 2 the indices past the 258
    // standard names count into the font's own: 260 is own name 2.
    const size_t index = m_version == kVersion1 ? glyph : U16(m_nameIndices, field);
    if (index < standardNames.size()) return standardNames[index];
    const size_t own = index - standardNames.size();
    return own < m_ownNames.size() ? m_ownNames[own] : std::string_view();
}

bool CTrueTypeGlyphs::Init(ByteSpan image) {
    // m_font ends up pointing into m_ownFont, so it would not follow if this object were copied or
    // moved.
    return m_ownFont.emplace().Read(image) && InitFromSfnt(*m_ownFont);
}

bool CTrueTypeGlyphs::InitFromSfnt(const SfntFont& font) {
    m_unitsPerEm = U16(font.GetTableData(SfntTag::Head), kHeadUnitsPerEm);
    // Zero units per em would make DrawGlyph divide by zero.
    if (m_unitsPerEm == 0 || !font.FindTable(SfntTag::Glyf) || !font.FindTable(SfntTag::Loca) ||
        !font.FindTable(SfntTag::Maxp))
        return false;
    m_font = &font;
    m_outlines = GlyfTable(font);
    SetGlyphCount(m_outlines.GetGlyphCount(), font.GetFileSize());
    return true;
}

const ITable* CTrueTypeGlyphs::GetTable(TableKind kind, PlatformEncoding subtable) {
    if (kind == TableKind::GlyphNames) {
        if (!m_names && m_font->FindTable(SfntTag::Post)) m_names.emplace(m_font->GetTableData(SfntTag::Post));
        return m_names ? &*m_names : nullptr;
    }
    // Callers receive pointers into m_cmaps, so the container must not move its elements on
    // insertion. A subtable that was not found is not remembered and is searched for again.
    if (const auto known = m_cmaps.find(subtable); known != m_cmaps.end()) return &known->second;
    std::optional<CCMAPTable> table = CCMAPTable::Find(m_font->GetTableData(SfntTag::Cmap), subtable);
    return table ? &m_cmaps.emplace(subtable, std::move(*table)).first->second : nullptr;
}

std::optional<CGlyphs::Glyph> CTrueTypeGlyphs::DrawGlyph(uint16_t glyph, WorkBudget& budget) {
    std::optional<GlyphPath> path = m_outlines.DrawGlyph(glyph, budget);
    if (!path) return std::nullopt;
    // Rasterisers put a glyph's left edge where its bearing says, whatever its coordinates.
    const int16_t xMin = S16(m_outlines.GetGlyphData(glyph), 2);
    // An xMin of 50 with a bearing of 30 shifts the glyph by -20; without a bearing the shift is
    // 0.
    const int shift = m_font->GetLeftSideBearing(glyph).value_or(xMin) - xMin;
    // The shift is in font units, so it has to apply before the scaling to ems.
    path->Transform(Matrix::Translation(shift, 0) * Matrix::Scaling(1 / m_unitsPerEm, 1 / m_unitsPerEm));
    return Glyph{.path = std::move(*path)};
}

}  // namespace PDF
