#pragma once

#include "fonts/programs/sfnt/Cmap.h"
#include "fonts/programs/sfnt/NameTable.h"
#include "fonts/programs/sfnt/SfntMetrics.h"
#include "fonts/programs/sfnt/SfntTable.h"

#include <bitset>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct HDC__;
struct IStream;
struct tagLOGFONTW;

namespace PDF {

constexpr size_t kCodeCount = 0x10000;

/// One bit for each 16-bit code.
using CodeSet = std::bitset<kCodeCount>;

/// The data of a table inside a font file (of a collection's first font); empty when there is none.
ByteSpan FindTableInImage(ByteSpan image, SfntTag tag);

/// A TrueType or OpenType font as a list of tables in memory, in the order of their tags.
/// Lookups in a font that lacks the table they need answer 0 or nothing.
class SfntFont {
public:
    SfntFont();
    SfntFont(SfntFont&&) = default;
    SfntFont& operator=(SfntFont&&) = default;

    SfntFont Clone() const;
    void Clear();

    /// Every reader replaces the tables. A table that runs past the end of the file is cut there.
    /// False when no table was found.
    bool Read(ByteSpan image);
    /// Reads the file that begins at position 0: the tables in `tags`, or all when it is empty.
    /// False when the stream fails or holds no table.
    bool ReadFromStream(IStream& stream, std::span<const SfntTag> tags = {});
    /// cmap, head, hhea, hmtx, name, OS/2 and post.
    bool ReadInfoTablesFromStream(IStream& stream);
    /// Reads from the font selected into `dc`, which may be null.
    void ReadTablesFromDC(HDC__* dc, std::span<const SfntTag> tags);
    /// The tables that draw and describe a TrueType font.
    void ReadFromDC(HDC__* dc, bool withName);
    /// Every table of the font, whatever kind of outlines it has.
    void ReadWholeFontFromDC(HDC__* dc);
    /// cmap, head, hhea and hmtx; returns LoadMetrics().
    bool ReadMetricsFromDC(HDC__* dc);

    /// Replaces a table of the same tag.
    void AddTable(SfntTable table);
    /// Returns the number of tables left.
    size_t RemoveTable(SfntTag tag);
    /// Drops every table that a PDF reader does not need.
    void KeepTables(bool dropCmap);
    const SfntTable* FindTable(SfntTag tag) const;
    /// Empty when there is no such table.
    ByteSpan GetTableData(SfntTag tag) const;
    size_t GetTableCount() const { return m_tables.size(); }
    const SfntTable* GetTable(size_t index) const;
    bool Equals(const SfntFont& other) const { return m_tables == other.m_tables; }

    /// Whether the font has the tables that GetAdvance and GetCharAdvance need.
    bool LoadMetrics() const;
    /// In ems.
    double GetAdvance(uint16_t glyph) const;
    /// In font units; nothing for a glyph that the hmtx table does not cover.
    std::optional<int16_t> GetLeftSideBearing(uint16_t glyph) const;
    double GetCharAdvance(uint16_t code) const { return GetAdvance(GetGlyphId(code)); }
    uint16_t GetGlyphId(uint16_t code) const { return m_cmap.Lookup(code); }
    /// The glyph of each of the 65536 codes.
    std::vector<uint16_t> GetGlyphMap() const;
    std::optional<std::vector<uint16_t>> GetGlyphIndices(std::span<const uint16_t> codes, bool markMissing) const;
    std::vector<CCMAPTable::Range> GetUnicodeRanges() const;
    /// As the maxp table states it.
    uint16_t GetGlyphCount() const;
    SfntMetrics GetMetrics() const;

    std::wstring GetNameString(SfntName id) const;
    std::wstring GetFamilyName() const;
    std::wstring GetPostScriptName() const;
    void GetLogFont(tagLOGFONTW& logFont) const;
    /// Six random capital letters and "+", to put before the name of a subset.
    const std::string& GetSubsetTag() const { return m_subsetTag; }

    /// Keeps glyph 0, the glyphs that `codeToGlyph` (see GetGlyphMap) gives for the `used` codes, and
    /// their components, numbered densely in their old order. `codeToGlyph` receives the new ids, and
    /// 0 for unused codes. Tables other than glyf, loca, hmtx, hhea and maxp keep the old ids, so
    /// follow with KeepTables. False, with nothing changed, when the font has no TrueType outlines.
    [[nodiscard]] bool SubsetGlyphs(const CodeSet& used, std::span<uint16_t> codeToGlyph);

    size_t GetFileSize() const;
    /// The font file, with its checksums; it begins with "OTTO" when there is a "CFF " table.
    Bytes Write() const;
    bool WriteToStream(IStream& stream) const;

private:
    void BindCmap();

    std::vector<SfntTable> m_tables;
    CCMAPTable m_cmap;
    std::string m_subsetTag;
};

}  // namespace PDF
