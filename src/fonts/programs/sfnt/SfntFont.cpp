/*
 * Holds a font's tables sorted by tag and answers questions about metrics, names and characters
 * straight from their bytes. Lookups use binary search, so `AddTable` must keep that order.
 * `m_cmap` is a view into the cmap table's bytes, and the methods that change the tables bind it
 * again.
 */
#include "fonts/programs/sfnt/SfntFont.h"

#include "fonts/programs/FontBytes.h"
#include "fonts/programs/sfnt/SfntLayout.h"

#include <algorithm>
#include <random>

namespace PDF {

using namespace FontBytes;
using namespace SfntLayout;

namespace {

// Makes six random capitals and a plus sign, such as "QWERTY+". The tag is drawn once per font,
// and `Clear` leaves it alone.
std::string DrawSubsetTag() {
    constexpr int kLetters = 6;
    std::random_device device;
    std::minstd_rand generator(device());
    std::uniform_int_distribution<int> letter('A', 'Z');
    std::string tag;
    for (int i = 0; i < kLetters; ++i)
        tag += static_cast<char>(letter(generator));
    return tag + '+';
}

}  // namespace

SfntFont::SfntFont() : m_subsetTag(DrawSubsetTag()) {}

SfntFont SfntFont::Clone() const {
    SfntFont copy;
    copy.m_tables = m_tables;
    copy.m_subsetTag = m_subsetTag;
    // The copy needs a view of its own cmap bytes; copying `m_cmap` would tie it to the source
    // font.
    copy.BindCmap();
    return copy;
}

void SfntFont::Clear() {
    m_tables.clear();
    BindCmap();
}

void SfntFont::BindCmap() {
    m_cmap = CCMAPTable::FindBest(GetTableData(SfntTag::Cmap));
}

// Inserts at the sorted place, or replaces the table that already has this tag, so tags stay
// unique.
void SfntFont::AddTable(SfntTable table) {
    const SfntTag tag = table.tag;
    const auto place = std::ranges::lower_bound(m_tables, tag, {}, &SfntTable::tag);
    if (place != m_tables.end() && place->tag == tag)
        *place = std::move(table);
    else
        m_tables.insert(place, std::move(table));
    if (tag == SfntTag::Cmap) BindCmap();
}

// Returns how many tables remain, whether or not one was removed.
size_t SfntFont::RemoveTable(SfntTag tag) {
    std::erase_if(m_tables, [tag](const SfntTable& table) { return table.tag == tag; });
    BindCmap();
    return m_tables.size();
}

// Keeps the tables listed here and drops the rest, the name table included, so names must be read
// beforehand. The cmap depends on `dropCmap` alone.
void SfntFont::KeepTables(bool dropCmap) {
    using enum SfntTag;
    static constexpr SfntTag kNeeded[] = {Head, Hhea, Loca, Maxp, Cvt, Prep, Glyf, Hmtx, Fpgm};
    std::erase_if(m_tables, [dropCmap](const SfntTable& table) {
        return table.tag == Cmap ? dropCmap : std::ranges::count(kNeeded, table.tag) == 0;
    });
    BindCmap();
}

const SfntTable* SfntFont::FindTable(SfntTag tag) const {
    const auto found = std::ranges::lower_bound(m_tables, tag, {}, &SfntTable::tag);
    return found != m_tables.end() && found->tag == tag ? &*found : nullptr;
}

ByteSpan SfntFont::GetTableData(SfntTag tag) const {
    const SfntTable* table = FindTable(tag);
    return table ? ByteSpan(table->data) : ByteSpan();
}

const SfntTable* SfntFont::GetTable(size_t index) const {
    return index < m_tables.size() ? &m_tables[index] : nullptr;
}

// Stores nothing: it reports whether the tables can supply metrics, with room in hmtx for all the
// long records that hhea announces.
bool SfntFont::LoadMetrics() const {
    const size_t longMetrics = U16(GetTableData(SfntTag::Hhea), kHheaNumberOfHMetrics);
    return U16(GetTableData(SfntTag::Head), kHeadUnitsPerEm) != 0 && FindTable(SfntTag::Cmap) && longMetrics != 0 &&
           GetTableData(SfntTag::Hmtx).size() >= longMetrics * kLongMetricSize;
}

// The result is a fraction of the em: 1024 units of 2048 give 0.5. Glyphs past the long records
// share the last one's advance, so with 3 records glyph 10 reads record 2.
double SfntFont::GetAdvance(uint16_t glyph) const {
    const double unitsPerEm = U16(GetTableData(SfntTag::Head), kHeadUnitsPerEm);
    const size_t longMetrics = U16(GetTableData(SfntTag::Hhea), kHheaNumberOfHMetrics);
    if (unitsPerEm == 0 || longMetrics == 0) return 0;
    return U16(GetTableData(SfntTag::Hmtx), std::min<size_t>(glyph, longMetrics - 1) * kLongMetricSize) / unitsPerEm;
}

std::optional<int16_t> SfntFont::GetLeftSideBearing(uint16_t glyph) const {
    const size_t longMetrics = U16(GetTableData(SfntTag::Hhea), kHheaNumberOfHMetrics);
    // After the long records, of 4 bytes each, come bare 2-byte bearings. With 3 records, glyph 5
    // is at 3 * 4 + 2 * 2 = 16, which is 2 * (3 + 5). Unlike the advance, the bearing stays in
    // font units.
    const size_t field = glyph < longMetrics ? glyph * kLongMetricSize + 2 : 2 * (longMetrics + glyph);
    const ByteSpan hmtx = GetTableData(SfntTag::Hmtx);
    return longMetrics != 0 && Fits(hmtx, field, 2) ? std::optional(S16(hmtx, field)) : std::nullopt;
}

// The vector is indexed by character code and has an entry even for codes without a glyph.
std::vector<uint16_t> SfntFont::GetGlyphMap() const {
    std::vector<uint16_t> glyphs(kCodeCount);
    for (size_t code = 0; code < kCodeCount; ++code)
        glyphs[code] = GetGlyphId(static_cast<uint16_t>(code));
    return glyphs;
}

std::optional<std::vector<uint16_t>> SfntFont::GetGlyphIndices(std::span<const uint16_t> codes,
                                                               bool markMissing) const {
    return CmapGetGlyphIndices(GetTableData(SfntTag::Cmap), codes, markMissing);
}

std::vector<CCMAPTable::Range> SfntFont::GetUnicodeRanges() const {
    return GetCmapUnicodeRanges(GetTableData(SfntTag::Cmap));
}

uint16_t SfntFont::GetGlyphCount() const {
    return U16(GetTableData(SfntTag::Maxp), kMaxpNumGlyphs);
}

std::wstring SfntFont::GetNameString(SfntName id) const {
    return GetNameRecordString(GetTableData(SfntTag::Name), id);
}

std::wstring SfntFont::GetFamilyName() const {
    return GetFamilyNameOfTable(GetTableData(SfntTag::Name));
}

std::wstring SfntFont::GetPostScriptName() const {
    return GetPostScriptNameOfTable(GetTableData(SfntTag::Name));
}

}  // namespace PDF
