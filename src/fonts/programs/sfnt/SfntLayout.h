#pragma once

#include <cstddef>

// Where the fields lie that more than one reader or writer of sfnt tables touches.

namespace PDF::SfntLayout {

constexpr size_t kHeadCheckSumAdjustment = 8;
constexpr size_t kHeadUnitsPerEm = 18;
constexpr size_t kHeadIndexToLocFormat = 50;
constexpr size_t kHheaNumberOfHMetrics = 34;
constexpr size_t kHheaSize = 36;
constexpr size_t kMaxpNumGlyphs = 4;
constexpr size_t kLongMetricSize = 4;
constexpr size_t kCmapHeaderSize = 4;
constexpr size_t kCmapRecordSize = 8;
constexpr size_t kNameHeaderSize = 6;
constexpr size_t kNameRecordSize = 12;
constexpr size_t kGlyphHeaderSize = 10;

constexpr int kVersion1 = 0x00010000;
constexpr int kPlatformUnicode = 0;
constexpr int kPlatformMacintosh = 1;
constexpr int kPlatformWindows = 3;
constexpr int kEncodingUnicodeBmp = 1;
constexpr int kEncodingUnicodeFull = 10;
constexpr int kLanguageUsEnglish = 0x409;

/// Tables, and the glyphs that we write, begin on multiples of four bytes.
constexpr size_t Padded(size_t size) {
    return (size + 3) & ~size_t{3};
}

}  // namespace PDF::SfntLayout
