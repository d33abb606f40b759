# The third-party libraries, gathered in the target mvpdf_dependencies. For Windows, tools/build-dependencies makes them.

add_library(mvpdf_dependencies INTERFACE)

# import_library(NAME HEADER [SUFFIXES folder...] [DEFINITIONS macro...])
function(import_library name header)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SUFFIXES;DEFINITIONS")
    if(WIN32)
        set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
    endif()
    find_library(${name}_LIBRARY ${name} REQUIRED)
    find_path(${name}_INCLUDE_DIR ${header} PATH_SUFFIXES ${arg_SUFFIXES} REQUIRED)
    add_library(dependency::${name} UNKNOWN IMPORTED)
    set_target_properties(dependency::${name} PROPERTIES
        IMPORTED_LOCATION ${${name}_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${${name}_INCLUDE_DIR}
        INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINITIONS}")
    target_link_libraries(mvpdf_dependencies INTERFACE dependency::${name})
endfunction()

import_library(z zlib.h)
import_library(jpeg jpeglib.h)
# Our own Windows build of OpenJPEG is static; the build machine's is a shared library, which this would hide.
if(WIN32)
    set(openjp2_definitions OPJ_STATIC)
endif()
import_library(openjp2 openjpeg.h SUFFIXES openjpeg-2.5 DEFINITIONS ${openjp2_definitions})
import_library(lcms2 lcms2.h DEFINITIONS CMS_NO_REGISTER_KEYWORD)
import_library(crypto openssl/evp.h)
if(MVPDF_WITH_JBIG2)
    import_library(jbig2dec jbig2.h)
endif()

if(WIN32)
    import_library(jxr JXRGlue.h SUFFIXES jxrlib)
    # It brings a guiddef.h and a sal.h of its own, which must not hide Windows'.
    set_target_properties(dependency::jxr PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "" INTERFACE_COMPILE_OPTIONS -idirafter${jxr_INCLUDE_DIR})
    target_link_libraries(mvpdf_dependencies INTERFACE
        gdiplus gdi32 ole32 oleaut32 uuid shlwapi shell32 version winmm winspool wininet crypt32 bcrypt ws2_32 usp10)
    # MinGW's own folder must keep its place behind the C++ headers in the search order.
    set_property(TARGET dependency::z PROPERTY INTERFACE_INCLUDE_DIRECTORIES)
endif()
