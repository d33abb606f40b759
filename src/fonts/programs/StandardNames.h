#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The fixed name tables of the font formats. tools/make-font-program-tables.py writes their contents.

namespace PDF {

/// The 391 standard strings of the Compact Font Format, by string id.
std::span<const std::string_view> GetCffStandardStrings();

/// String ids by glyph id for the predefined charset 0 (ISOAdobe), 1 (Expert) or 2 (ExpertSubset).
std::span<const uint16_t> GetCffPredefinedCharset(size_t charset);

/// The glyph name of a code in PostScript's StandardEncoding or ExpertEncoding; empty for none.
std::string_view GetStandardEncodingName(uint8_t code);
std::string_view GetExpertEncodingName(uint8_t code);

/// The 258 glyph names of the standard Macintosh order, as the post table numbers them.
std::span<const std::string_view> GetMacintoshGlyphNames();

}  // namespace PDF
