/*
 * Plain storage for the numbers that SfntFont::GetMetrics gathers from four tables. The width of a
 * member is also the number of bytes read for it, so a wider type would shift the fields listed
 * after it in the same ReadFields call.
 */
#pragma once

#include <array>
#include <cstdint>

namespace PDF {

/// Font-wide values under the names that the sfnt format gives them; 0 where the font has none.
struct SfntMetrics {
    // head
    uint16_t unitsPerEm = 0;
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    uint16_t macStyle = 0, lowestRecPPEM = 0;

    // hhea
    int16_t ascender = 0, descender = 0, lineGap = 0;
    uint16_t advanceWidthMax = 0;
    int16_t minLeftSideBearing = 0, minRightSideBearing = 0, xMaxExtent = 0;
    int16_t caretSlopeRise = 0, caretSlopeRun = 0, caretOffset = 0;

    // OS/2
    int16_t xAvgCharWidth = 0;
    uint16_t usWeightClass = 0, usWidthClass = 0, fsType = 0;
    int16_t ySubscriptXSize = 0, ySubscriptYSize = 0, ySubscriptXOffset = 0, ySubscriptYOffset = 0;
    int16_t ySuperscriptXSize = 0, ySuperscriptYSize = 0, ySuperscriptXOffset = 0, ySuperscriptYOffset = 0;
    int16_t yStrikeoutSize = 0, yStrikeoutPosition = 0, sFamilyClass = 0;
    std::array<uint8_t, 10> panose{};
    int16_t sTypoAscender = 0, sTypoDescender = 0, sTypoLineGap = 0;
    uint16_t usWinAscent = 0, usWinDescent = 0;
    // Four bytes wide, unlike their neighbours: they begin at byte 78, which puts sxHeight at 86.
    uint32_t ulCodePageRange1 = 0, ulCodePageRange2 = 0;
    int16_t sxHeight = 0, sCapHeight = 0;
    uint16_t usDefaultChar = 0;

    // post
    double italicAngle = 0;
    int16_t underlinePosition = 0, underlineThickness = 0;
    // A flag that the file stores in 32 bits; nonzero means a monospaced font.
    uint32_t isFixedPitch = 0;
};

}  // namespace PDF
