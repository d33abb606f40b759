/*
 * Finds the glyph for a character code in a font's cmap table. Find chooses a subtable by platform
 * and encoding, the constructor prepares a search index for formats 4 and 12, and Lookup branches
 * on the format. Glyph 0 means "no glyph" throughout, and an unsupported format gives it for every
 * code. The free functions at the end wrap these steps for callers that hold only the table's
 * bytes.
 */
#include "fonts/programs/sfnt/Cmap.h"

#include "fonts/programs/FontBytes.h"
#include "fonts/programs/sfnt/SfntLayout.h"

namespace PDF {

using namespace FontBytes;
using namespace SfntLayout;

namespace {

enum Format : uint16_t { kByteArray = 0, kHighByte = 2, kSegments = 4, kTrimmedArray = 6, kGroups = 12 };

/// Format, length and language.
constexpr size_t kSubtableHeaderSize = 6;
constexpr size_t kEndCodes = 14;
constexpr size_t kGroupCount = 12;
constexpr size_t kFirstGroup = 16;
constexpr size_t kGroupSize = 12;
constexpr uint16_t kSymbolPage = 0xF000;
constexpr uint16_t kLastByteCode = 0xFF;

/// The arrays of a format 4 subtable that follow its end codes.
enum class SegmentArray { StartCode = 1, Delta, RangeOffset };

// With 3 segments the start codes begin at 14 + 2 + 2 * 3 = 22, the deltas at 28 and the range
// offsets at 34. Passing segment == segmentCount gives the end of an array, which the constructor
// uses for its size check.
size_t SegmentField(SegmentArray array, size_t segment, size_t segmentCount) {
    constexpr size_t kPadding = 2;
    return kEndCodes + kPadding + 2 * (static_cast<size_t>(array) * segmentCount + segment);
}

/// Formats 2 and 4 find their glyphs through an offset that counts from where it is stored.
uint16_t ReadGlyphThrough(ByteSpan data, size_t offsetField, size_t index, uint16_t delta) {
    // If the field at 34 holds 6 and index is 2, the glyph is read at 34 + 6 + 4 = 44.
    const uint16_t glyph = U16(data, offsetField + U16(data, offsetField) + 2 * index);
    // The delta must not be added to 0, or a missing glyph would turn into a real one. The cast
    // wraps the sum to 16 bits, so a large delta acts as a negative one.
    return glyph ? static_cast<uint16_t>(glyph + delta) : 0;
}

uint32_t FindOtherUnicodeSubtable(ByteSpan cmap) {
    constexpr uint16_t kUnicodeEncodings[] = {3, 4, 2, 1, 0};
    // The order is the preference: the full Windows encoding first, then those of the Unicode
    // platform as listed.
    if (const uint32_t offset = FindCmapSubtable(cmap, kPlatformWindows, kEncodingUnicodeFull)) return offset;
    for (const uint16_t encoding : kUnicodeEncodings) {
        if (const uint32_t offset = FindCmapSubtable(cmap, kPlatformUnicode, encoding)) return offset;
    }
    return 0;
}

std::optional<CCMAPTable> FindWindowsSubtable(ByteSpan cmap) {
    auto table = CCMAPTable::Find(cmap, PlatformEncoding::WindowsUnicode);
    return table ? table : CCMAPTable::Find(cmap, PlatformEncoding::WindowsSymbol);
}

}  // namespace

CCMAPTable::CCMAPTable(ByteSpan subtable) : m_data(subtable), m_format(U16(subtable, 0)) {
    if (m_format == kSegments) {
        // The field holds twice the number of segments.
        const size_t count = U16(m_data, kSubtableHeaderSize) / 2;
        // If the arrays do not fit, the index stays empty and LookupSegments finds nothing for any
        // code.
        if (Fits(m_data, 0, SegmentField(SegmentArray::RangeOffset, count, count)))
            IndexSegments(count, kEndCodes, 2, 2);
    } else if (m_format == kGroups) {
        // The stated group count is limited to the groups that the data has room for.
        const size_t present = Clip(m_data, kFirstGroup).size() / kGroupSize;
        IndexSegments(std::min<size_t>(U32(m_data, kGroupCount), present), kFirstGroup + 4, kGroupSize, 4);
    }
}

void CCMAPTable::IndexSegments(size_t count, size_t firstEnd, size_t stride, size_t endSize) {
    uint32_t reach = 0;
    for (size_t segment = 0; segment < count; ++segment) {
        // The index must ascend for the binary search, even if the end codes do not. Ends of 0x40,
        // 0x30, 0x80 are stored as 0x40, 0x40, 0x80, and the search never lands on the second
        // segment. Ends beyond 16 bits are cut to 0xFFFF, the largest code Lookup can take.
        reach = std::clamp<uint32_t>(UInt(m_data, firstEnd + segment * stride, endSize), reach, UINT16_MAX);
        m_segmentReach.push_back(static_cast<uint16_t>(reach));
    }
}

std::optional<CCMAPTable> CCMAPTable::Find(ByteSpan cmap, PlatformEncoding subtable) {
    if (subtable == PlatformEncoding::None) return std::nullopt;
    const auto pair = static_cast<uint16_t>(subtable);
    // The enum value packs the platform into the high byte and the encoding into the low one.
    uint32_t offset = FindCmapSubtable(cmap, pair >> 8, pair & 0xFF);
    // Only a request for Windows Unicode may be met by another Unicode subtable; the other
    // encodings have to match exactly.
    if (offset == 0 && subtable == PlatformEncoding::WindowsUnicode) offset = FindOtherUnicodeSubtable(cmap);
    if (offset == 0 || !Fits(cmap, offset, kSubtableHeaderSize)) return std::nullopt;
    return CCMAPTable(Clip(cmap, offset));
}

CCMAPTable CCMAPTable::FindBest(ByteSpan cmap) {
    auto table = FindWindowsSubtable(cmap);
    return table ? std::move(*table) : Find(cmap, PlatformEncoding::MacRoman).value_or(CCMAPTable());
}

uint16_t CCMAPTable::Lookup(uint16_t code) const {
    switch (m_format) {
        case kByteArray: return code <= kLastByteCode ? U8(m_data, kSubtableHeaderSize + code) : 0;
        case kHighByte: return LookupHighByte(code);
        case kSegments: return LookupSegments(code);
        case kTrimmedArray: {
            // A code below the first one wraps to a large index and so fails the count test: 0x20
            // - 0x30 becomes 0xFFF0, far above a count of 100.
            const size_t index = static_cast<uint16_t>(code - GetFirstCode());
            return index < U16(m_data, kSubtableHeaderSize + 2) ? U16(m_data, kSubtableHeaderSize + 4 + 2 * index) : 0;
        }
        case kGroups: return LookupGroups(code);
        default: return 0;
    }
}

uint16_t CCMAPTable::GetFirstCode() const {
    if (m_format == kSegments && !m_segmentReach.empty())
        return U16(m_data, SegmentField(SegmentArray::StartCode, 0, m_segmentReach.size()));
    return m_format == kTrimmedArray ? U16(m_data, kSubtableHeaderSize) : 0;
}

size_t CCMAPTable::FindSegment(uint16_t code) const {
    // Gives the first segment whose reach is not below the code, or the segment count if there is
    // none. With reaches 0x40 and 0x80, code 0x41 gives 1. The segment may still start after the
    // code, which callers must check.
    return static_cast<size_t>(std::ranges::lower_bound(m_segmentReach, code) - m_segmentReach.begin());
}

uint16_t CCMAPTable::LookupHighByte(uint16_t code) const {
    constexpr size_t kSubheaders = kSubtableHeaderSize + size_t{2} * 256;
    const bool isOneByte = code <= kLastByteCode;
    // The key is the byte offset of a subheader, chosen by the high byte of a two-byte code or by
    // the code itself when it is one byte.
    const size_t key = U16(m_data, kSubtableHeaderSize + size_t{2} * (isOneByte ? code : code >> 8));
    // Key 0 marks a one-byte code. A lone byte that should start a pair, or a pair whose first
    // byte stands alone, has no glyph.
    if (isOneByte != (key == 0)) return 0;
    const size_t subheader = kSubheaders + key;
    const size_t index = static_cast<uint16_t>((code & kLastByteCode) - U16(m_data, subheader));
    if (index >= U16(m_data, subheader + 2)) return 0;
    // A subheader holds first code, count, delta and range offset, two bytes each.
    return ReadGlyphThrough(m_data, subheader + 6, index, U16(m_data, subheader + 4));
}

uint16_t CCMAPTable::LookupSegments(uint16_t code) const {
    // Symbol fonts keep their characters from 0xF000 up, so 0x41 is looked up as 0xF041. This must
    // come before the segment search.
    if (code <= kLastByteCode && GetFirstCode() >= kSymbolPage) code |= kSymbolPage;
    const size_t count = m_segmentReach.size();
    const size_t segment = FindSegment(code);
    // The last code belongs to the segment that ends the table, whatever that maps it to.
    if (segment == count || code == UINT16_MAX) return 0;
    const uint16_t start = U16(m_data, SegmentField(SegmentArray::StartCode, segment, count));
    // The code lies in the gap before this segment.
    if (code < start) return 0;
    const uint16_t delta = U16(m_data, SegmentField(SegmentArray::Delta, segment, count));
    const size_t offsetField = SegmentField(SegmentArray::RangeOffset, segment, count);
    // Without a range offset the glyph is code plus delta, modulo 65536: 0x41 with delta 0xFFC3
    // gives 4.
    if (U16(m_data, offsetField) == 0) return static_cast<uint16_t>(code + delta);
    return ReadGlyphThrough(m_data, offsetField, code - start, delta);
}

uint16_t CCMAPTable::LookupGroups(uint16_t code) const {
    const size_t segment = FindSegment(code);
    const size_t group = kFirstGroup + segment * kGroupSize;
    const uint32_t start = U32(m_data, group);
    if (segment == m_segmentReach.size() || code < start) return 0;
    // A group holds its start code, end code and first glyph, four bytes each. With start 0x20 and
    // first glyph 3, code 0x41 gives 3 + 33 = 36.
    return static_cast<uint16_t>(U32(m_data, group + 8) + (code - start));
}

std::vector<CCMAPTable::Range> CCMAPTable::GetRanges() const {
    std::vector<Range> ranges;
    // Stopping before 0xFFFF keeps the 16-bit counter from wrapping into an endless loop. Codes
    // 65, 66 and 70 give the ranges 65-66 and 70-70.
    for (uint16_t code = 0; code < UINT16_MAX; ++code) {
        if (Lookup(code) == 0) continue;
        if (!ranges.empty() && ranges.back().last + 1 == code)
            ranges.back().last = code;
        else
            ranges.push_back({code, code});
    }
    return ranges;
}

uint16_t GetCmapSubtableCount(ByteSpan cmap) {
    return U16(cmap, 2);
}

uint32_t FindCmapSubtable(ByteSpan cmap, uint16_t platform, uint16_t encoding) {
    // The loop ends at the stated count or at the last complete record, whichever comes first.
    const ByteSpan records = Clip(cmap, kCmapHeaderSize, GetCmapSubtableCount(cmap) * kCmapRecordSize);
    for (size_t at = 0; Fits(records, at, kCmapRecordSize); at += kCmapRecordSize) {
        if (U16(records, at) == platform && U16(records, at + 2) == encoding) return U32(records, at + 4);
    }
    // 0 can stand for "not found" because the table's own header occupies that offset.
    return 0;
}

uint16_t CmapLookup(uint16_t code, ByteSpan cmap) {
    // Builds the table and its index on every call; for many codes CmapGetGlyphIndices does that
    // once.
    return CCMAPTable::FindBest(cmap).Lookup(code);
}

std::optional<std::vector<uint16_t>> CmapGetGlyphIndices(ByteSpan cmap, std::span<const uint16_t> codes,
                                                         bool markMissing) {
    // Mac Roman is not tried here, so a font with only that subtable gives no value rather than a
    // list of zeros.
    const auto table = FindWindowsSubtable(cmap);
    if (!table) return std::nullopt;
    std::vector<uint16_t> glyphs;
    for (const uint16_t code : codes) {
        const uint16_t glyph = table->Lookup(code);
        glyphs.push_back(glyph == 0 && markMissing ? UINT16_MAX : glyph);
    }
    return glyphs;
}

std::vector<CCMAPTable::Range> GetCmapUnicodeRanges(ByteSpan cmap) {
    const auto table = FindWindowsSubtable(cmap);
    return table ? table->GetRanges() : std::vector<CCMAPTable::Range>();
}

}  // namespace PDF
