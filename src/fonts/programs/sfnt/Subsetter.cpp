/*
 * Cuts a TrueType font down to the glyphs that a set of codes needs. SubsetGlyphs marks those
 * glyphs and their components, lets Renumbering assign dense ids, and builds new glyf, loca and
 * hmtx data from the old tables. Reading and every check that can fail come before the first
 * AddTable, so a refusal leaves the font and the caller's map as they were.
 */
#include "base/Limits.h"
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/sfnt/GlyfTable.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/programs/sfnt/SfntLayout.h"

namespace PDF {

using namespace FontBytes;
using namespace SfntLayout;

namespace {

// Walks the component tree with a stack of its own instead of recursion, so deep nesting costs no
// call stack.
void MarkGlyphAndComponents(const GlyfTable& table, uint16_t first, std::vector<bool>& marks) {
    std::vector<uint16_t> pending{first};
    while (!pending.empty()) {
        const uint16_t glyph = pending.back();
        pending.pop_back();
        // The mark is set before the components are pushed, so a composite that refers back to
        // itself ends here. Ids beyond the font are dropped.
        if (glyph >= marks.size() || marks[glyph]) continue;
        marks[glyph] = true;
        for (const GlyphComponent& component : ReadGlyphComponents(table.GetGlyphData(glyph)))
            pending.push_back(component.glyph);
    }
}

/// The glyphs that stay, and the ids they get.
class Renumbering {
public:
    // Marks on glyphs 0, 3 and 7 give the ids 0, 1 and 2. Dropped glyphs stay at 0, which is also
    // the new id of glyph 0, since SubsetGlyphs marks that one first.
    explicit Renumbering(const std::vector<bool>& marks) : m_newIds(marks.size()) {
        for (size_t glyph = 0; glyph < marks.size(); ++glyph) {
            if (marks[glyph]) {
                m_newIds[glyph] = static_cast<uint16_t>(m_kept.size());
                m_kept.push_back(glyph);
            }
        }
    }

    const std::vector<size_t>& GetKept() const { return m_kept; }
    bool IsInFont(uint16_t glyph) const { return glyph < m_newIds.size(); }
    uint16_t GetNewId(uint16_t glyph) const { return IsInFont(glyph) ? m_newIds[glyph] : 0; }

private:
    std::vector<size_t> m_kept;
    std::vector<uint16_t> m_newIds;
};

struct Outlines {
    Bytes glyf;
    Bytes loca;
};

/// Nothing when the glyphs overlap so much that their copies outgrow `maxSize` or the offsets.
std::optional<Outlines> CopyOutlines(const GlyfTable& table, const Renumbering& ids, uint64_t maxSize) {
    // The head table is not rewritten, so loca keeps its offset format. Short offsets are stored
    // halved in 16 bits and reach no further than 2 * 65535 = 131070 bytes.
    if (!table.HasLongOffsets()) maxSize = std::min<uint64_t>(maxSize, uint64_t{2} * UINT16_MAX);
    Outlines out;
    const auto appendOffset = [&] {
        if (table.HasLongOffsets())
            Append32(out.loca, out.glyf.size());
        else
            Append16(out.loca, out.glyf.size() / 2);
    };
    // loca has one entry more than there are glyphs: a glyph lies between its own entry and the
    // next.
    appendOffset();
    for (const size_t glyph : ids.GetKept()) {
        const ByteSpan data = table.GetGlyphData(glyph);
        const size_t start = out.glyf.size();
        Append(out.glyf, data);
        // Halved offsets can express only even positions: a 13-byte glyph takes 14 bytes, and a
        // glyph after it at the start of the table gets the short offset 7.
        if (data.size() % 2 != 0) out.glyf.push_back(0);
        if (out.glyf.size() > maxSize) return std::nullopt;
        for (const GlyphComponent& component : ReadGlyphComponents(data)) {
            // Patches the copy, not the source. A component outside the font keeps its old id,
            // which is also outside the smaller font; mapping it to 0 would draw glyph 0 instead.
            if (ids.IsInFont(component.glyph))
                Put16(out.glyf, start + component.glyphField, ids.GetNewId(component.glyph));
        }
        appendOffset();
    }
    return out;
}

struct Metrics {
    Bytes hmtx;
    size_t longMetrics = 0;
};

/// The glyphs from the last long metric on share its advance, and go on sharing it.
Metrics CopyMetrics(const SfntFont& font, size_t longMetrics, const Renumbering& ids) {
    const ByteSpan hmtx = font.GetTableData(SfntTag::Hmtx);
    // SubsetGlyphs has ruled out 0 long metrics, so this does not wrap.
    const size_t lastLong = longMetrics - 1;
    Metrics out;
    bool hasSharedAdvance = false;
    for (const size_t glyph : ids.GetKept()) {
        // With 3 long metrics and the kept glyphs 0, 1, 5 and 9, glyph 5 takes the advance of
        // entry 2 and ends the long metrics; glyph 9 adds just its bearing. This works because the
        // kept glyphs are in ascending order.
        if (!hasSharedAdvance) {
            Append16(out.hmtx, U16(hmtx, std::min(glyph, lastLong) * kLongMetricSize));
            ++out.longMetrics;
            hasSharedAdvance = glyph >= lastLong;
        }
        Append16(out.hmtx, font.GetLeftSideBearing(static_cast<uint16_t>(glyph)).value_or(0));
    }
    return out;
}

// Works on a copy, so the font changes only when the result goes to AddTable.
SfntTable WithField(SfntTable table, size_t offset, size_t value) {
    Put16(table.data, offset, value);
    return table;
}

}  // namespace

bool SfntFont::SubsetGlyphs(const CodeSet& used, std::span<uint16_t> codeToGlyph) {
    const GlyfTable table(*this);
    const size_t longMetrics = U16(GetTableData(SfntTag::Hhea), kHheaNumberOfHMetrics);
    // A missing maxp or hhea shows up as a count of 0, which is why their FindTable results are
    // dereferenced below without a test.
    if (!FindTable(SfntTag::Glyf) || !FindTable(SfntTag::Head) || !FindTable(SfntTag::Hmtx) ||
        table.GetGlyphCount() == 0 || GetGlyphCount() == 0 || longMetrics == 0)
        return false;

    const size_t codes = std::min(codeToGlyph.size(), used.size());
    std::vector<bool> marks(GetGlyphCount());
    MarkGlyphAndComponents(table, 0, marks);
    for (size_t code = 0; code < codes; ++code) {
        if (used[code]) MarkGlyphAndComponents(table, codeToGlyph[code], marks);
    }

    const Renumbering ids(marks);
    // Several loca entries may point at the same bytes, but each kept glyph gets its own copy, so
    // the result can be larger than the source. The limit is a multiple of the old glyf size.
    std::optional<Outlines> outlines =
        CopyOutlines(table, ids, uint64_t{GetTableData(SfntTag::Glyf).size()} * limits::kSfntOverlap);
    if (!outlines) return false;
    Metrics metrics = CopyMetrics(*this, longMetrics, ids);

    AddTable(WithField(*FindTable(SfntTag::Maxp), kMaxpNumGlyphs, ids.GetKept().size()));
    AddTable(WithField(*FindTable(SfntTag::Hhea), kHheaNumberOfHMetrics, metrics.longMetrics));
    AddTable({SfntTag::Hmtx, std::move(metrics.hmtx)});
    AddTable({SfntTag::Glyf, std::move(outlines->glyf)});
    AddTable({SfntTag::Loca, std::move(outlines->loca)});
    // Comes last because the marking above needs the old ids. Codes that shared a glyph still
    // share it.
    for (size_t code = 0; code < codes; ++code)
        codeToGlyph[code] = used[code] ? ids.GetNewId(codeToGlyph[code]) : 0;
    return true;
}

}  // namespace PDF
