/*
 * Reads the input as a font, exercises its glyphs, then subsets it to every third code below 256.
 */
#include "ExerciseGlyphs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace PDF;
    SfntFont font;
    if (!font.Read({data, size})) return 0;
    font.GetMetrics();
    font.GetPostScriptName();
    font.GetCharAdvance('A');
    if (const auto source = CreateTrueTypeGlyphSource(font)) ExerciseGlyphs(*source);

    CodeSet used;
    std::vector<uint16_t> glyphs(0x100);
    for (uint16_t code = 0; code < glyphs.size(); code += 3) {
        used.set(code);
        glyphs[code] = font.GetGlyphId(code);
    }
    // A subset whose metrics load must still give a glyph source; aborting makes the fuzzer report
    // it.
    if (font.SubsetGlyphs(used, glyphs) && !CreateTrueTypeGlyphSource(font) && font.LoadMetrics()) std::abort();
    return 0;
}
