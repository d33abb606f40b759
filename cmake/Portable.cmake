# The code that makes no Windows calls, and its tests. The native preset builds these under the sanitizers.
# Each entry is a pattern that also matches in the folders below.

set(MVPDF_PORTABLE
    src/base/*.cpp
    src/fonts/encodings/BaseEncodings.cpp
    src/fonts/encodings/CMap*.cpp
    src/fonts/encodings/CodeRangeMap.cpp
    src/fonts/encodings/FontEncoding.cpp
    src/fonts/encodings/GlyphList.cpp
    src/fonts/encodings/StandardFonts.cpp
    tests/base/*.cpp
    tests/fonts/encodings/*.cpp
    tests/support/PdfBuilder.cpp
)
