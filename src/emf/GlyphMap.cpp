/*
 * Turns glyph indexes of a Windows font into character codes for a PDF font. The first request for
 * a font inverts the Windows character ranges and adds the codes the PDF font already holds. Later
 * requests look the glyph up in that cache and, failing that, claim an unused code. A claimed code
 * goes into both the font's own code map and the cache, and the two must stay in step.
 */
#include "emf/GlyphMap.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "fonts/Font.h"

namespace PDF::Emf {

std::map<WORD, wchar_t> MapGlyphsToCharacters(HDC dc) {
    std::map<WORD, wchar_t> map;
    const DWORD size = GetFontUnicodeRanges(dc, nullptr);
    if (size < sizeof(GLYPHSET)) return map;
    std::vector<uint8_t> buffer(size);
    auto* set = reinterpret_cast<GLYPHSET*>(buffer.data());
    if (GetFontUnicodeRanges(dc, set) == 0) return map;
    // The count is capped by the ranges that fit in the buffer, so the loop cannot read past its
    // end.
    const DWORD ranges = std::min<DWORD>(set->cRanges, (size - offsetof(GLYPHSET, ranges)) / sizeof(WCRANGE));
    for (DWORD r = 0; r < ranges; ++r) {
        std::wstring chars;
        for (USHORT i = 0; i < set->ranges[r].cGlyphs; ++i) {
            chars.push_back(static_cast<wchar_t>(set->ranges[r].wcLow + i));
        }
        std::vector<WORD> indexes(chars.size());
        if (chars.empty()) continue;
        GetGlyphIndicesW(dc, chars.c_str(), static_cast<int>(chars.size()), indexes.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        for (size_t i = 0; i < chars.size(); ++i) {
            if (indexes[i] != 0xFFFF) map.try_emplace(indexes[i], chars[i]);
        }
    }
    return map;
}

std::optional<wchar_t> GlyphCodes::CodeOf(HDC dc, CPDFFont& font, WORD glyph) {
    // The cache is keyed by the font's address and filled from `dc` on the first call only.
    auto [found, inserted] = m_fonts.try_emplace(&font);
    FontCodes& fontCodes = found->second;
    if (inserted) {
        fontCodes.characters = MapGlyphsToCharacters(dc);
        // Glyphs that no character maps to have codes of their own in the font already, from earlier imports.
        for (const auto& [code, mapped] : font.GetGlyphCodeMap())
            fontCodes.characters.try_emplace(mapped, static_cast<wchar_t>(code));
    }
    if (const auto character = fontCodes.characters.find(glyph); character != fontCodes.characters.end())
        return character->second;
    uint32_t& next = fontCodes.next;
    std::map<uint16_t, uint16_t>& codes = font.GetGlyphCodeMap();
    // The 32-bit counter can reach 0x10000 and end the loop, where a 16-bit one would wrap to 0.
    for (; next <= 0xFFFF; ++next) {
        const wchar_t candidate = static_cast<wchar_t>(next);
        WORD index = 0;
        const bool mapped =
            GetGlyphIndicesW(dc, &candidate, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 && index != 0xFFFF;
        // Free means that the Windows font shows nothing for the code and that no glyph has
        // claimed it.
        if (!mapped && !codes.contains(static_cast<uint16_t>(next))) break;
    }
    if (next > 0xFFFF) return std::nullopt;
    const auto code = static_cast<wchar_t>(next++);
    codes.emplace(static_cast<uint16_t>(code), glyph);
    fontCodes.characters.emplace(glyph, code);
    return code;
}

}  // namespace PDF::Emf
