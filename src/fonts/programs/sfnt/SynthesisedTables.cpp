/*
 * Builds the remaining tables of a synthetic TrueType font byte by byte. For the cmap,
 * CollectSegments groups the codes that have glyphs into runs and WriteSegmentSubtable encodes
 * them as format 4. The other functions append their leading fields, grow the table with zeros to
 * its fixed size where it has one, and overwrite single fields by offset. The tables depend on one
 * another: hhea announces one long metric, and hmtx is written to that layout.
 */
#include "fonts/programs/sfnt/SynthesisedTables.h"

#include "fonts/programs/FontBytes.h"
#include "fonts/programs/IPDFFont.h"
#include "fonts/programs/sfnt/NameTable.h"
#include "fonts/programs/sfnt/SfntDirectory.h"
#include "fonts/programs/sfnt/SfntLayout.h"

namespace PDF {

using namespace FontBytes;
using namespace SfntLayout;

namespace {

// Format 4 has to end with a segment for this code, so it is not available for a real character.
// As the loop bound in CollectSegments it also keeps the 16-bit counter from wrapping.
constexpr uint16_t kTerminalCode = 0xFFFF;

/// Consecutive codes that have glyphs.
struct Segment {
    uint16_t first = 0;
    std::vector<uint16_t> glyphs;

    /// Such a segment needs only a delta, and no entries in the glyph array.
    bool HasConsecutiveGlyphs() const {
        // Searches for a neighbour that is not one higher: 5, 6, 7 passes and 5, 7 does not. A
        // single glyph passes. Comparing as int keeps 65535 + 1 from wrapping to 0.
        return std::ranges::adjacent_find(glyphs, [](int a, int b) { return b != a + 1; }) == glyphs.end();
    }
};

std::vector<Segment> CollectSegments(IPDFFont& font, uint16_t numGlyphs) {
    const uint16_t end = font.IsMultiByte() ? kTerminalCode : 0x100;
    std::vector<Segment> segments;
    for (uint16_t code = 0; code < end; ++code) {
        const uint16_t glyph = font.CodeToGID(code);
        // A skipped code leaves a gap, which ends the current segment.
        if (glyph == 0 || glyph >= numGlyphs) continue;
        // A segment that starts at 65 with two glyphs expects code 67 next; code 68 opens a new
        // one.
        if (segments.empty() || segments.back().first + segments.back().glyphs.size() != code)
            segments.push_back({code, {}});
        segments.back().glyphs.push_back(glyph);
    }
    segments.push_back({kTerminalCode, {0}});
    return segments;
}

Bytes WriteSegmentSubtable(const std::vector<Segment>& segments) {
    constexpr int kFormat = 4;
    const size_t count = segments.size();
    Bytes ends, starts, deltas, offsets, glyphs;
    for (const Segment& segment : segments) {
        const bool byDelta = segment.HasConsecutiveGlyphs();
        Append16(ends, segment.first + segment.glyphs.size() - 1);
        Append16(starts, segment.first);
        // Readers add the delta modulo 65536. Code 65 with glyph 5 gives -60; the terminal segment
        // gives 0 - 65535, stored as 1, and 65535 + 1 wraps to glyph 0.
        Append16(deltas, byDelta ? segment.glyphs.front() - segment.first : 0);
        // Counted in bytes from this very entry to the segment's first glyph: the rest of the
        // offsets array, then the glyphs already stored. For the second of three segments, with no
        // glyphs stored yet, that is 6 - 2 + 0 = 4.
        Append16(offsets, byDelta ? 0 : 2 * count - offsets.size() + glyphs.size());
        for (size_t i = 0; !byDelta && i < segment.glyphs.size(); ++i)
            Append16(glyphs, segment.glyphs[i]);
    }
    // The format has a reserved zero word between the end codes and the start codes.
    Append16(ends, 0);

    Bytes subtable;
    Append16(subtable, kFormat, /*length*/ 0, /*language*/ 0, 2 * count);
    AppendSearchFields(subtable, count, 2);
    // The glyph array must directly follow the offsets, since the entries computed above count
    // across that border.
    for (const Bytes* array : {&ends, &starts, &deltas, &offsets, &glyphs})
        Append(subtable, *array);
    Put16(subtable, 2, subtable.size());
    return subtable;
}

std::wstring GetStyleName(int style) {
    // Compares the whole value, so a style with any further bit set is named Regular.
    switch (style) {
        case IPDFFont::kStyleBold: return L"Bold";
        case IPDFFont::kStyleItalic: return L"Italic";
        case IPDFFont::kStyleBold | IPDFFont::kStyleItalic: return L"Bold Italic";
        default: return L"Regular";
    }
}

}  // namespace

std::optional<SfntTable> CreateCmapTable(IPDFFont& font, uint16_t numGlyphs) {
    const Bytes subtable = WriteSegmentSubtable(CollectSegments(font, numGlyphs));
    // The length field has 16 bits. The offsets inside the subtable are smaller than its length,
    // so this one test covers them too.
    if (subtable.size() > UINT16_MAX) return std::nullopt;
    Bytes cmap;
    Append16(cmap, /*version*/ 0, /*subtables*/ 1, kPlatformWindows, kEncodingUnicodeBmp);
    Append32(cmap, kCmapHeaderSize + kCmapRecordSize);
    Append(cmap, subtable);
    return SfntTable{SfntTag::Cmap, std::move(cmap)};
}

SfntTable CreateNameTable(std::wstring_view uniqueName, int style) {
    const std::wstring family(uniqueName);
    const std::wstring styleName = GetStyleName(style);
    const std::pair<SfntName, std::wstring> names[] = {
        {SfntName::Family, family},
        {SfntName::Subfamily, styleName},
        {SfntName::UniqueId, L"Unique ID"},
        {SfntName::FullName, styleName == L"Regular" ? family : family + L' ' + styleName},
    };
    // Each name is stored twice, for Macintosh and for Windows. Four names make 8 records, and the
    // strings begin at byte 6 + 8 * 12 = 102. Records must be sorted by platform first, hence the
    // two loops in this order.
    const size_t records = 2 * std::size(names);
    Bytes table;
    Bytes storage;
    Append16(table, /*format*/ 0, records, kNameHeaderSize + records * kNameRecordSize);
    for (const auto& [id, text] : names) {
        // storage.size() is taken before the text is appended, so it is the string's own offset.
        Append16(table, kPlatformMacintosh, /*Roman*/ 0, /*English*/ 0, static_cast<int>(id), text.size(),
                 storage.size());
        for (const wchar_t character : text)
            storage.push_back(character < 0x80 ? static_cast<uint8_t>(character) : '?');
    }
    for (const auto& [id, text] : names) {
        // The length is in bytes, at two per character.
        Append16(table, kPlatformWindows, kEncodingUnicodeBmp, kLanguageUsEnglish, static_cast<int>(id),
                 2 * text.size(), storage.size());
        for (const wchar_t character : text)
            Append16(storage, character);
    }
    Append(table, storage);
    return {SfntTag::Name, std::move(table)};
}

SfntTable CreateHheaTable() {
    constexpr int kAscender = kSynthesisedUnitsPerEm;
    // Integer division: -2048 / 10 gives -204.
    constexpr int kDescender = -kSynthesisedUnitsPerEm / 10;
    Bytes hhea;
    Append32(hhea, kVersion1);
    Append16(hhea, kAscender, kDescender);
    hhea.resize(kHheaSize);
    Put16(hhea, kHheaNumberOfHMetrics, 1);
    return {SfntTag::Hhea, std::move(hhea)};
}

SfntTable CreateHmtxTable(std::span<const int16_t> leftSideBearings) {
    constexpr int kNominalAdvance = 8;
    Bytes hmtx;
    // This advance and the first bearing form the one long metric; the glyphs after it have a bare
    // bearing and share the advance. Three glyphs take 2 + 3 * 2 = 8 bytes.
    Append16(hmtx, kNominalAdvance);
    for (const int16_t bearing : leftSideBearings)
        Append16(hmtx, bearing);
    return {SfntTag::Hmtx, std::move(hmtx)};
}

SfntTable CreateMaxpTable(uint16_t numGlyphs, uint16_t maxPoints, uint16_t maxContours) {
    constexpr size_t kSize = 32;
    constexpr uint16_t kLeastPoints = 242;
    constexpr uint16_t kLeastContours = 60;
    Bytes maxp;
    Append32(maxp, kVersion1);
    // The outline limits are raised to a minimum: 100 points are stated as 242, while 300 stay
    // 300.
    Append16(maxp, numGlyphs, std::max(maxPoints, kLeastPoints), std::max(maxContours, kLeastContours),
             /*maxCompositePoints*/ 0, /*maxCompositeContours*/ 0, /*maxZones*/ 2);
    maxp.resize(kSize);
    return {SfntTag::Maxp, std::move(maxp)};
}

SfntTable CreateOS2Table(uint16_t weight, uint16_t winAscent, uint16_t winDescent) {
    constexpr size_t kSize = 96;
    constexpr size_t kUnicodeRanges = 42;
    constexpr size_t kWinAscent = 74;
    constexpr size_t kCodePageRanges = 78;
    Bytes os2;
    Append16(os2, /*version*/ 3, /*xAvgCharWidth*/ 0, weight);
    // The table needs its full size before the writes by offset below.
    os2.resize(kSize);
    Put16(os2, kWinAscent, winAscent);
    Put16(os2, kWinAscent + 2, winDescent);
    // The font claims every script, so that Windows never falls back to another one.
    std::fill_n(os2.begin() + kUnicodeRanges, 4 * sizeof(uint32_t), 0xFF);
    std::fill_n(os2.begin() + kCodePageRanges, 2 * sizeof(uint32_t), 0xFF);
    return {SfntTag::OS2, std::move(os2)};
}

}  // namespace PDF
