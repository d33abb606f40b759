#pragma once

#include <map>

#include "platform/Windows.h"

namespace PDF::Emf {

/// The character of each glyph of the font selected into `dc`, as far as its Unicode ranges tell; the first
/// character wins where several share a glyph.
std::map<WORD, wchar_t> MapGlyphsToCharacters(HDC dc);

}  // namespace PDF::Emf
