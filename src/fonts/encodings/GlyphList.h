#pragma once

#include <cstdint>
#include <string_view>

namespace PDF {

/// The (first) Unicode value of a name in the Adobe Glyph List or the Zapf Dingbats list; 0 for any other name.
uint16_t LookupGlyphName(std::string_view name);

/// As LookupGlyphName, and also for the names that the list's rules compose: "uni0410", "u0410", "a.sc", "f_i".
uint16_t GlyphNameToUnicode(std::string_view name);

/// The ligature character that stands for `text`, else its first unit; 0 for an empty text.
uint16_t FoldLigature(std::u16string_view text);

}  // namespace PDF
