/*
 * Drives a glyph source through its outlines, name lookup and code tables, then has it build an
 * sfnt file and aborts if that cannot be read.
 */
#pragma once

#include <cstdlib>

#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/IPDFFont.h"
#include "fonts/programs/sfnt/SfntFont.h"

namespace PDF {

/// Asks a glyph source for all it has. The font file built from it must read back.
inline void ExerciseGlyphs(IGlyphs& source) {
    struct Font final : IPDFFont {
        const ITable* codes = nullptr;

        bool IsMultiByte() override { return false; }
        // Without a table the code itself is the glyph index.
        uint16_t CodeToGID(uint16_t code) override { return codes ? codes->Lookup(code) : code; }
        std::wstring GetUniqueName() override { return L"Fuzzed"; }
        bool GetDocumentFlag(bool) override { return false; }
        int GetStyle() override { return 0; }
    } font;

    for (uint16_t glyph = 0; glyph < source.GetGlyphCount(); ++glyph)
        source.GetGlyphPath(glyph);
    source.GetGlyphIdByName("A");
    for (const auto subtable :
         {PlatformEncoding::MacRoman, PlatformEncoding::WindowsSymbol, PlatformEncoding::WindowsUnicode}) {
        if (const ITable* codes = source.GetTable(TableKind::Codes, subtable)) {
            // Samples the codes 0, 251, 502 and so on, instead of looking up each one.
            for (uint32_t code = 0; code < kCodeCount; code += 251)
                codes->Lookup(static_cast<uint16_t>(code));
            // A later table replaces an earlier one, so the font is built with the last encoding
            // found.
            font.codes = codes;
        }
    }
    if (!SfntFont().Read(source.BuildSfnt(font, true))) std::abort();
}

}  // namespace PDF
