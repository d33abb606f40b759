#pragma once

#include <map>
#include <optional>

#include "platform/Windows.h"

namespace PDF {
class CPDFFont;
}

namespace PDF::Emf {

/// The character of each glyph of the font selected into `dc`, as far as its Unicode ranges tell; the first
/// character wins where several share a glyph.
std::map<WORD, wchar_t> MapGlyphsToCharacters(HDC dc);

/// The codes that show glyphs, given by their indexes, in the PDF fonts of one import.
class GlyphCodes {
public:
    /// The code of `glyph` in `font`, whose Windows font is selected into `dc`: the glyph's character, or, for a
    /// glyph that no character maps to, the lowest code that stands for no glyph of the font, which the font then
    /// draws that glyph for. Empty when every code is taken.
    std::optional<wchar_t> CodeOf(HDC dc, CPDFFont& font, WORD glyph);

private:
    struct FontCodes {
        std::map<WORD, wchar_t> characters;
        /// Where the search for a free code goes on. Code 0 is never given: it stands for no code.
        uint32_t next = 1;
    };
    std::map<const CPDFFont*, FontCodes> m_fonts;
};

}  // namespace PDF::Emf
