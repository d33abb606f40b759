# Settings that hold for everything compiled here.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Line tables are enough for backtraces, and compile and link far faster than full debug information.
set(CMAKE_CXX_FLAGS_DEBUG "-gdwarf-4 -g1")

add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
add_compile_definitions(MVPDF_WITH_JBIG2=$<BOOL:${MVPDF_WITH_JBIG2}>)

# Paths are made relative, so that checkouts share what any of them has compiled.
include(${CMAKE_CURRENT_LIST_DIR}/CacheFolder.cmake)
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_DIR=${MVPDF_CACHE}/ccache CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_INODECACHE=1 CCACHE_MAXSIZE=15G
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

if(NOT WIN32)
    # The vptr check would need the type information of classes that are not portable.
    add_compile_options(-O1 -fsanitize=address,undefined,float-cast-overflow,fuzzer-no-link -fno-sanitize-recover=all)
    add_compile_options(-fno-sanitize=vptr)
    add_compile_definitions(_GLIBCXX_ASSERTIONS MVPDF_CHECKED)
    add_link_options(-fsanitize=address,undefined -fuse-ld=lld)
    return()
endif()

add_compile_definitions(UNICODE _UNICODE NOMINMAX)
# At -O2, GCC 12 reports out-of-bounds copies inside inlined standard-library code that cannot happen (its bugs
# 105329 and 105651, among others). The checked and native builds keep these checks.
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND NOT MVPDF_CHECKED)
    add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
endif()
# Basic-block vectorisation is turned off, for a different reason in each width.
# GCC 12 at -O2 turns two neighbouring roundings of a double through float into a pair of two-lane vector
# conversions, which it then folds away: the values come back unrounded. Only 64-bit code has a two-lane float
# vector, so only it is wrong.
# 32-bit code writes doubles in pieces (a zero as two 32-bit words, a matrix one double at a time) and the vectoriser
# reads them back in pairs, 16 bytes at once, a read that waits until the pieces have reached the cache. Where a
# glyph is laid out and then read for its text, those waits took a seventh of the time to extract a book's text.
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND (CMAKE_SIZEOF_VOID_P EQUAL 4 OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13))
    add_compile_options($<$<CONFIG:Release>:-fno-tree-slp-vectorize>)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-pipe;-fmax-errors=12;-fpch-preprocess;-Wa,-mbig-obj>")
# An exception crosses from the DLL to its host only if both use the one shared unwinder.
add_link_options(-static-libstdc++ -shared-libgcc LINKER:--dynamicbase,--nxcompat)

if(MVPDF_CHECKED)
    add_compile_definitions(MVPDF_CHECKED _GLIBCXX_ASSERTIONS)
    add_compile_options(-fsanitize=undefined,float-cast-overflow -fsanitize-undefined-trap-on-error)
    # Several times faster than GNU ld. This compiler ignores -fuse-ld, but takes an ld from a folder that it is given.
    find_program(LLD ld.lld REQUIRED)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/linker)
    file(CREATE_LINK ${LLD} ${CMAKE_BINARY_DIR}/linker/ld SYMBOLIC)
    add_link_options(-B${CMAKE_BINARY_DIR}/linker -fno-use-linker-plugin)
endif()

# Programs get the 1 MB stack that a 32-bit host's thread has, and more only where frames are larger.
if(MVPDF_CHECKED)
    set(stack_megabytes 8)
else()
    math(EXPR stack_megabytes "${CMAKE_SIZEOF_VOID_P} / 4")
endif()
math(EXPR stack_bytes "${stack_megabytes} << 20")
string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--stack,${stack_bytes}")

set(MVPDF_PRECOMPILED_HEADERS
    <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <mutex> <optional> <set> <span>
    <stdexcept> <string> <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector>
    <windows.h> <objbase.h> <objidl.h> <oleauto.h> <gdiplus.h>)
