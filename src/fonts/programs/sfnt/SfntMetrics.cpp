/*
 * Fills an SfntMetrics from the head, hhea, OS/2 and post tables. GetMetrics fetches the four
 * tables in turn and hands them to small readers, which name a start offset and list fields in
 * file order for ReadFields. The field types decide how far the offset moves, so these lists and
 * the declarations in SfntMetrics must both agree with the table layouts. Nothing is cached: a
 * second call parses the tables again.
 */
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "fonts/programs/sfnt/SfntLayout.h"

namespace PDF {

using namespace FontBytes;

namespace {

/// Reads the consecutive fields that begin at `offset`, each as wide as its type.
template <class... Fields>
void ReadFields(ByteSpan table, size_t offset, Fields&... fields) {
    ((fields = static_cast<Fields>(UInt(table, offset, sizeof(Fields))), offset += sizeof(Fields)), ...);
}

void ReadHead(ByteSpan head, SfntMetrics& m) {
    constexpr size_t kXMin = 36;
    // Two calls, because unitsPerEm ends at byte 20 and the next wanted field starts at byte 36.
    ReadFields(head, SfntLayout::kHeadUnitsPerEm, m.unitsPerEm);
    ReadFields(head, kXMin, m.xMin, m.yMin, m.xMax, m.yMax, m.macStyle, m.lowestRecPPEM);
}

void ReadHhea(ByteSpan hhea, SfntMetrics& m) {
    constexpr size_t kAscender = 4;
    ReadFields(hhea, kAscender, m.ascender, m.descender, m.lineGap, m.advanceWidthMax, m.minLeftSideBearing,
               m.minRightSideBearing, m.xMaxExtent, m.caretSlopeRise, m.caretSlopeRun, m.caretOffset);
}

void ReadOS2(ByteSpan os2, SfntMetrics& m) {
    constexpr size_t kAvgCharWidth = 2;
    constexpr size_t kPanose = 32;
    constexpr size_t kTypoAscender = 68;
    ReadFields(os2, kAvgCharWidth, m.xAvgCharWidth, m.usWeightClass, m.usWidthClass, m.fsType, m.ySubscriptXSize,
               m.ySubscriptYSize, m.ySubscriptXOffset, m.ySubscriptYOffset, m.ySuperscriptXSize, m.ySuperscriptYSize,
               m.ySuperscriptXOffset, m.ySuperscriptYOffset, m.yStrikeoutSize, m.yStrikeoutPosition, m.sFamilyClass);
    // The 15 two-byte fields above end at byte 32, where panose begins. A table cut inside panose
    // leaves the whole array zero.
    if (Fits(os2, kPanose, m.panose.size())) std::ranges::copy(Clip(os2, kPanose, m.panose.size()), m.panose.begin());
    ReadFields(os2, kTypoAscender, m.sTypoAscender, m.sTypoDescender, m.sTypoLineGap, m.usWinAscent, m.usWinDescent,
               m.ulCodePageRange1, m.ulCodePageRange2, m.sxHeight, m.sCapHeight, m.usDefaultChar);
}

void ReadPost(ByteSpan post, SfntMetrics& m) {
    constexpr size_t kItalicAngle = 4;
    int32_t angle = 0;
    ReadFields(post, kItalicAngle, angle, m.underlinePosition, m.underlineThickness, m.isFixedPitch);
    // The file holds a signed 16.16 number: 0xFFF40000 is read as -786432 and becomes -12 degrees.
    m.italicAngle = angle / kFixedOne;
}

}  // namespace

SfntMetrics SfntFont::GetMetrics() const {
    SfntMetrics metrics;
    ReadHead(GetTableData(SfntTag::Head), metrics);
    ReadHhea(GetTableData(SfntTag::Hhea), metrics);
    ReadOS2(GetTableData(SfntTag::OS2), metrics);
    ReadPost(GetTableData(SfntTag::Post), metrics);
    return metrics;
}

}  // namespace PDF
