/*
 * Loads the input as a CFF font and exercises its glyphs if accepted.
 */
#include "ExerciseGlyphs.h"
#include "fonts/programs/postscript/CFFGlyphs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PDF::CCFFGlyphs source;
    if (source.Init({data, size})) PDF::ExerciseGlyphs(source);
    return 0;
}
