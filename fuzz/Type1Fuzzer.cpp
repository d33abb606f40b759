/*
 * Exercises the input as Type 1 glyphs, but only once Init accepts it.
 */
#include "ExerciseGlyphs.h"
#include "fonts/programs/postscript/Type1Glyphs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PDF::CType1Glyphs source;
    if (source.Init({data, size})) PDF::ExerciseGlyphs(source);
    return 0;
}
