# The code that makes no Windows calls, and its tests. The native preset builds these under the sanitizers.
# Each entry is a pattern that also matches in the folders below.

set(MVPDF_PORTABLE
    src/base/*.cpp
    tests/base/*.cpp
    tests/support/PdfBuilder.cpp
)
