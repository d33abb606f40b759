#pragma once

#include "fonts/programs/sfnt/SfntTable.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Tables made from scratch, so that Windows can load any font program as a TrueType font.

namespace PDF {

struct IGlyphs;
struct IPDFFont;

constexpr int kSynthesisedUnitsPerEm = 2048;

/// A Windows Unicode cmap whose characters are the codes of `font`. Nothing when the mapping is too
/// scattered for the 64 KB of a format 4 subtable.
std::optional<SfntTable> CreateCmapTable(IPDFFont& font, uint16_t numGlyphs);

/// `style` is that of IPDFFont::GetStyle.
SfntTable CreateNameTable(std::wstring_view uniqueName, int style);

struct GlyfTables {
    SfntTable glyf;
    SfntTable loca;
    SfntTable head;
    /// By glyph id.
    std::vector<int16_t> leftSideBearings;
    uint16_t maxPoints = 0;
    uint16_t maxContours = 0;
};

/// The outlines of `source` as quadratic curves.
GlyfTables CreateGlyfTables(IGlyphs& source);

SfntTable CreateHheaTable();
/// Advances are nominal: text is placed glyph by glyph from the widths in the PDF.
SfntTable CreateHmtxTable(std::span<const int16_t> leftSideBearings);
SfntTable CreateMaxpTable(uint16_t numGlyphs, uint16_t maxPoints, uint16_t maxContours);
SfntTable CreateOS2Table(uint16_t weight, uint16_t winAscent, uint16_t winDescent);

}  // namespace PDF
