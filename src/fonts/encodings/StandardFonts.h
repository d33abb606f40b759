#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace PDF {

/// One of the 14 fonts that every reader has. Lengths are in ems.
struct StandardFont {
    /// 0 for a glyph that the font lacks; ".notdef" is as wide as "space".
    double GetWidth(std::string_view glyphName) const;

    /// Also the name of its program in the fonts pack.
    std::string_view name;
    /// The other name that files use for it.
    std::string_view alias;
    double ascent;
    double descent;
    bool bold;
    bool italic;
    /// Thousandths of an em, in the order of the sorted glyph names of all 14 fonts.
    std::span<const uint16_t> widths;
};

/// Null unless `baseFont` is exactly a standard font's name or alias.
const StandardFont* FindStandardFont(std::string_view baseFont);

/// In ems; 0 for an unknown font or glyph.
double GetStandardWidth(std::string_view glyphName, std::string_view baseFont);

}  // namespace PDF
