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
    src/content/BaseFilterContentStream.cpp
    src/content/Graphics.cpp
    src/content/OpContentStream.cpp
    src/content/OperatorHeap.cpp
    src/content/OperatorIndex.cpp
    src/content/OperatorRecorder.cpp
    src/content/Operators.cpp
    src/content/TextObject.cpp
    src/content/rewrite/*ContentStream.cpp
    src/content/syntax/*.cpp
    tests/content/ContentSyntaxTest.cpp
    tests/content/OptimizersTest.cpp
    src/objects/EntryMap.cpp
    src/objects/Output.cpp
    src/objects/Parser.cpp
    src/objects/SyntaxWriter.cpp
    src/objects/Tokenizer.cpp
    src/objects/Values.cpp
    tests/support/PdfBuilder.cpp
)
