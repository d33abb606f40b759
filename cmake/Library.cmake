# The engine, as a static library that tests link too, and the DLL around it.

enable_language(RC)

file(GLOB_RECURSE engine_sources CONFIGURE_DEPENDS src/*.cpp)
file(GLOB_RECURSE api_sources CONFIGURE_DEPENDS src/api/*.cpp)
list(REMOVE_ITEM engine_sources ${api_sources})

add_library(mvpdf_engine STATIC ${engine_sources})
target_include_directories(mvpdf_engine PUBLIC include src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(mvpdf_engine PUBLIC mvpdf_dependencies)
target_precompile_headers(mvpdf_engine PRIVATE ${MVPDF_PRECOMPILED_HEADERS})
# jxrlib's headers must not meet the Windows headers.
set_source_files_properties(src/converters/images/JpegXr.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
# A thin archive only names its members, so an edit does not copy them all again.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")

# Every module has an allocator of its own, so the DLL and each test program link this.
add_library(mvpdf_allocator INTERFACE)
if(MVPDF_CHECKED)
    add_library(mvpdf_checks OBJECT tests/support/checked/GuardPages.cpp tests/support/checked/Backtrace.cpp)
    target_link_libraries(mvpdf_allocator INTERFACE $<TARGET_OBJECTS:mvpdf_checks>)
    add_dependencies(mvpdf_allocator mvpdf_checks)
endif()

configure_file(src/api/Module.rc.in generated/Module.rc)
add_library(mv-pdf-lib SHARED ${api_sources} src/api/Exports.def ${CMAKE_BINARY_DIR}/generated/Module.rc)
set_target_properties(mv-pdf-lib PROPERTIES PREFIX "" DEFINE_SYMBOL "")
target_include_directories(mv-pdf-lib PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
# A host's exceptions and the library's unwind through the one shared libgcc.
target_link_options(mv-pdf-lib INTERFACE -shared-libgcc)
target_link_libraries(mv-pdf-lib PRIVATE mvpdf_engine mvpdf_allocator)
# Wine maps an image whose sections start on page boundaries straight from its file, where it reads an image of
# 512-byte sections into fresh memory each time the DLL loads; and an image loaded at its preferred base is not
# relocated, which would write again most pages that hold code. The base that the linker derives from this DLL's name
# falls on two of Wine's own 32-bit DLLs; 0x60000000 lies below all of them. Windows places the image where its
# address-space layout randomisation chooses in any case.
target_link_options(mv-pdf-lib PRIVATE LINKER:--file-alignment,0x1000)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(mv-pdf-lib PRIVATE LINKER:--image-base,0x60000000)
endif()
target_precompile_headers(mv-pdf-lib REUSE_FROM mvpdf_engine)

# The compiler's runtime goes beside the DLL. The DLL holds its own C++ library; the shared one is for hosts that
# do not link theirs statically.
set(MVPDF_RUNTIME_DLLS "")
foreach(name libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libwinpthread-1.dll libstdc++-6.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE ${path})
        file(COPY ${path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        list(APPEND MVPDF_RUNTIME_DLLS ${path})
    endif()
endforeach()

# Runs a program that this build made: ${MVPDF_WINE} PROGRAM ARGUMENTS...
set(MVPDF_WINE ${CMAKE_SOURCE_DIR}/tools/wine/run ${CMAKE_SYSTEM_PROCESSOR})
# Tests run through run-test, which runs a test again when Wine's loader, not the test, died.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tools/wine/run-test ${CMAKE_SYSTEM_PROCESSOR})
