/*
 * Holds the metrics of the 14 standard fonts and finds one by exact name or by likeness. Exact
 * lookup compares names and aliases and can fail; the nearest-font lookup searches the name for
 * family and style words, falls back on the given looks, and computes an index into the same
 * table. Widths are found through a sorted list of glyph names that all the fonts share.
 */
#include "fonts/encodings/StandardFonts.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace PDF {
namespace {

#include "StandardWidths.inc"

// The order is part of the logic: FindNearestStandardFont computes positions. Each family takes
// four rows (regular, italic, bold, bold italic), and Symbol and ZapfDingbats must stay at 12 and
// 13.
constexpr StandardFont kStandardFonts[] = {
    {"Courier", "CourierNew", 0.629, -0.157, false, false, kCourierWidths},
    {"Courier-Oblique", "CourierNew,Italic", 0.629, -0.157, false, true, kCourierObliqueWidths},
    {"Courier-Bold", "CourierNew,Bold", 0.629, -0.157, true, false, kCourierBoldWidths},
    {"Courier-BoldOblique", "CourierNew,BoldItalic", 0.629, -0.157, true, true, kCourierBoldObliqueWidths},
    {"Helvetica", "Arial", 0.718, -0.207, false, false, kHelveticaWidths},
    {"Helvetica-Oblique", "Arial,Italic", 0.718, -0.207, false, true, kHelveticaObliqueWidths},
    {"Helvetica-Bold", "Arial,Bold", 0.718, -0.207, true, false, kHelveticaBoldWidths},
    {"Helvetica-BoldOblique", "Arial,BoldItalic", 0.718, -0.207, true, true, kHelveticaBoldObliqueWidths},
    {"Times-Roman", "TimesNewRoman", 0.683, -0.217, false, false, kTimesRomanWidths},
    {"Times-Italic", "TimesNewRoman,Italic", 0.683, -0.217, false, true, kTimesItalicWidths},
    {"Times-Bold", "TimesNewRoman,Bold", 0.683, -0.217, true, false, kTimesBoldWidths},
    {"Times-BoldItalic", "TimesNewRoman,BoldItalic", 0.683, -0.217, true, true, kTimesBoldItalicWidths},
    {"Symbol", "Symbol", 1.01, -0.293, false, false, kSymbolWidths},
    {"ZapfDingbats", "ZapfDingbats", 0.82, -0.143, false, false, kZapfDingbatsWidths},
};

}  // namespace

double StandardFont::GetWidth(std::string_view glyphName) const {
    if (glyphName == ".notdef") glyphName = "space";
    // The binary search needs kWidthGlyphNames sorted, and the position found also indexes
    // `widths`, so both must keep one order. It yields the first name not less than the one
    // sought, hence the test for equality.
    const auto* const found = std::ranges::lower_bound(kWidthGlyphNames, glyphName);
    if (found == std::end(kWidthGlyphNames) || *found != glyphName) return 0;
    return widths[static_cast<size_t>(found - kWidthGlyphNames)] / 1000.0;
}

const StandardFont* FindStandardFont(std::string_view baseFont) {
    // "Times" is neither a name nor an alias in the table, but is accepted too.
    if (baseFont == "Times") baseFont = "Times-Roman";
    for (const StandardFont& font : kStandardFonts) {
        if (font.name == baseFont || font.alias == baseFont) return &font;
    }
    return nullptr;
}

namespace {

constexpr size_t kSubsetTagLength = 6;

std::string LowerCaseFamily(std::string_view baseFont) {
    // Only the '+' at index 6 marks a tag: "ABCDEF+Arial-Bold" becomes "arial-bold".
    if (baseFont.size() > kSubsetTagLength && baseFont[kSubsetTagLength] == '+') {
        baseFont.remove_prefix(kSubsetTagLength + 1);
    }
    std::string lower(baseFont);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool HasAnyWord(const std::string& name, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [&name](std::string_view word) { return name.find(word) != std::string::npos; });
}

/// The first of the four styles of a family in the table: regular, italic, bold, bold italic.
enum class Family : size_t { Courier = 0, Helvetica = 4, Times = 8 };

}  // namespace

const StandardFont& FindNearestStandardFont(std::string_view baseFont, FontLooks looks) {
    constexpr size_t kSymbol = 12;
    constexpr size_t kDingbats = 13;
    const std::string name = LowerCaseFamily(baseFont);
    if (HasAnyWord(name, {"dingbat"})) return kStandardFonts[kDingbats];
    if (HasAnyWord(name, {"symbol"})) return kStandardFonts[kSymbol];

    Family family = looks.fixedPitch ? Family::Courier : looks.serif ? Family::Times : Family::Helvetica;
    // The order settles names with words of several families: "SansMono" is Courier, and
    // "SansSerif" is Helvetica although it contains "serif".
    if (HasAnyWord(name, {"courier", "mono"})) {
        family = Family::Courier;
    } else if (HasAnyWord(name, {"arial", "helvetica", "sans", "gothic", "verdana", "tahoma"})) {
        family = Family::Helvetica;
    } else if (HasAnyWord(name, {"times", "roman", "serif", "georgia", "garamond"})) {
        family = Family::Times;
    }
    // Looks and words add up: a name without style words does not undo a style set in `looks`.
    const bool italic = looks.italic || HasAnyWord(name, {"italic", "oblique"});
    const bool bold = looks.bold || HasAnyWord(name, {"bold", "black", "heavy", "semibold", "demi"});
    // "Georgia-BoldItalic" gives 8 + 1 + 2 = 11, Times-BoldItalic.
    return kStandardFonts[static_cast<size_t>(family) + (italic ? 1 : 0) + (bold ? 2 : 0)];
}

double GetStandardWidth(std::string_view glyphName, std::string_view baseFont) {
    const StandardFont* const font = FindStandardFont(baseFont);
    return font ? font->GetWidth(glyphName) : 0;
}

}  // namespace PDF
