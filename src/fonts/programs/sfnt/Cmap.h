#pragma once

#include "fonts/programs/IGlyphs.h"

#include <optional>
#include <span>
#include <vector>

namespace PDF {

/// One subtable of a cmap table, in format 0, 2, 4, 6 or 12. It borrows the table's bytes.
class CCMAPTable final : public ITable {
public:
    struct Range {
        uint16_t first = 0;
        uint16_t last = 0;

        bool operator==(const Range&) const = default;
    };

    /// Maps nothing.
    CCMAPTable() = default;

    /// Any other Unicode subtable stands in for a missing WindowsUnicode one.
    static std::optional<CCMAPTable> Find(ByteSpan cmap, PlatformEncoding subtable);
    /// The Unicode subtable, else the symbol one, else the Macintosh one.
    static CCMAPTable FindBest(ByteSpan cmap);

    /// A symbol subtable, which begins at 0xF000 or later, answers a one-byte code from that page.
    uint16_t Lookup(uint16_t code) const override;
    uint16_t GetFirstCode() const override;
    /// The ascending, disjoint runs of codes that have a glyph.
    std::vector<Range> GetRanges() const;

private:
    explicit CCMAPTable(ByteSpan subtable);

    uint16_t LookupHighByte(uint16_t code) const;
    uint16_t LookupSegments(uint16_t code) const;
    uint16_t LookupGroups(uint16_t code) const;
    /// The first segment that does not end before `code`, or the number of segments.
    size_t FindSegment(uint16_t code) const;
    void IndexSegments(size_t count, size_t firstEnd, size_t stride, size_t endSize);

    /// Runs to the end of the cmap table: the lengths that subtables state are often wrong.
    ByteSpan m_data;
    uint16_t m_format = 0;
    /// The running maximum of the segments' last codes, which orders even an unsorted subtable.
    std::vector<uint16_t> m_segmentReach;
};

uint16_t GetCmapSubtableCount(ByteSpan cmap);

/// The offset of the first subtable of that platform and encoding; 0 when there is none.
uint32_t FindCmapSubtable(ByteSpan cmap, uint16_t platform, uint16_t encoding);

/// One lookup in the best subtable. Keep a CCMAPTable for many.
uint16_t CmapLookup(uint16_t code, ByteSpan cmap);

/// As GetGlyphIndicesW: a code without a glyph gives 0xFFFF with `markMissing`, else 0. Nothing
/// without a Unicode or symbol subtable.
std::optional<std::vector<uint16_t>> CmapGetGlyphIndices(ByteSpan cmap, std::span<const uint16_t> codes,
                                                         bool markMissing);

/// As GetFontUnicodeRanges: the characters of the Unicode or symbol subtable.
std::vector<CCMAPTable::Range> GetCmapUnicodeRanges(ByteSpan cmap);

}  // namespace PDF
