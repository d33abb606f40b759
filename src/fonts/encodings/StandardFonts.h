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

/// What a font's name and descriptor say of its looks, for choosing the standard font nearest to it.
struct FontLooks {
    bool fixedPitch = false;
    bool serif = false;
    bool bold = false;
    bool italic = false;
};

/// The standard font whose metrics stand in for a font that gives neither widths nor a program, as other readers
/// choose it: by the family and style words of `baseFont` first (a subset tag is passed over), by `looks` where the
/// name has none. Never null.
const StandardFont& FindNearestStandardFont(std::string_view baseFont, FontLooks looks);

/// In ems; 0 for an unknown font or glyph.
double GetStandardWidth(std::string_view glyphName, std::string_view baseFont);

}  // namespace PDF
