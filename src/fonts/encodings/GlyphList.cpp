/*
 * Turns glyph names into single UTF-16 units. A name loses its suffix and is split at underscores;
 * each component is looked up in the list or read as hexadecimal, and the collected units are
 * folded into a ligature or cut to the first. Zero means no value throughout, so one unknown
 * component voids the whole name.
 */
#include "fonts/encodings/GlyphList.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/Bytes.h"

namespace PDF {
namespace {

/// A name in kGlyphNameText. Offsets spare the loader thousands of relocations.
struct GlyphListEntry {
    uint32_t offset;
    uint16_t length;
    uint16_t unicode;
};

#include "GlyphList.inc"

constexpr std::pair<std::u16string_view, uint16_t> kLigatures[] = {
    {u"Et", 0x0026}, {u"\u017Fs", 0x00DF}, {u"ss", 0x00DF}, {u"AE", 0x00C6},  {u"ae", 0x00E6},  {u"OE", 0x0152},
    {u"oe", 0x0153}, {u"IJ", 0x0132},      {u"ij", 0x0133}, {u"ue", 0x1D6B},  {u"ff", 0xFB00},  {u"fi", 0xFB01},
    {u"fl", 0xFB02}, {u"\u017Ft", 0xFB05}, {u"st", 0xFB06}, {u"ffi", 0xFB03}, {u"ffl", 0xFB04},
};

constexpr size_t kUnitDigits = 4;

std::string_view NameOf(const GlyphListEntry& entry) {
    return {kGlyphNameText + entry.offset, entry.length};
}

/// Appends the units of groups of four hexadecimal digits; false when `digits` is anything else.
bool AppendHexUnits(std::u16string& text, std::string_view digits) {
    if (digits.empty() || digits.size() % kUnitDigits != 0) return false;
    for (size_t i = 0; i < digits.size(); ++i) {
        const int digit = HexDigitValue(digits[i]);
        if (digit < 0) return false;
        if (i % kUnitDigits == 0) text.push_back(0);
        // Each digit shifts the unit by four bits, so "0410" builds 0x0410. On failure, units
        // already appended stay in `text`, and GlyphNameToUnicode discards them.
        text.back() = static_cast<char16_t>(text.back() << 4 | digit);
    }
    return true;
}

bool AppendComponent(std::u16string& text, std::string_view name) {
    // The list goes first, so a listed name that begins with "u" is not rejected for lacking
    // hexadecimal digits.
    if (const uint16_t listed = LookupGlyphName(name)) {
        text.push_back(listed);
        return true;
    }
    if (name.starts_with("uni")) return AppendHexUnits(text, name.substr(3));
    return name.starts_with('u') && name.size() == 1 + kUnitDigits && AppendHexUnits(text, name.substr(1));
}

}  // namespace

uint16_t LookupGlyphName(std::string_view name) {
    // The binary search needs kGlyphList sorted by name in string_view order.
    const auto* const found = std::ranges::lower_bound(kGlyphList, name, {}, NameOf);
    return found != std::end(kGlyphList) && NameOf(*found) == name ? found->unicode : 0;
}

uint16_t GlyphNameToUnicode(std::string_view name) {
    // "a.sc" becomes "a", while ".notdef" becomes empty, skips the loop and gives 0.
    name = name.substr(0, name.find('.'));
    std::u16string text;
    while (!name.empty()) {
        const std::string_view component = name.substr(0, name.find('_'));
        if (!AppendComponent(text, component)) return 0;
        // The last component has no underscore after it, hence the minimum. "f_i" collects "fi",
        // which folds to 0xFB01.
        name.remove_prefix(std::min(name.size(), component.size() + 1));
    }
    return FoldLigature(text);
}

uint16_t FoldLigature(std::u16string_view text) {
    if (text.empty()) return 0;
    if (text.size() > 1) {
        for (const auto& [letters, ligature] : kLigatures) {
            if (letters == text) return ligature;
        }
    }
    return text.front();
}

}  // namespace PDF
