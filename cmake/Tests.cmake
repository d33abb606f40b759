# One test program for each folder of tests/. Those of tests/api see the DLL and the public headers only.

find_package(GTest CONFIG REQUIRED)
include(GoogleTest)

if(WIN32)
    file(GLOB_RECURSE test_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} tests/*.cpp)
else()
    set(test_files ${portable_files})
endif()

function(files_of_area result area)
    list(FILTER test_files INCLUDE REGEX "^tests/${area}/")
    set(${result} ${test_files} PARENT_SCOPE)
endfunction()

# Programs of their own, such as stand-in DLLs, are in folders below tests/support.
files_of_area(support_sources support)
list(FILTER support_sources INCLUDE REGEX "^tests/support/[^/]*$")
add_library(test_support STATIC ${support_sources})
target_include_directories(test_support PUBLIC tests)
target_link_libraries(test_support PUBLIC mvpdf_engine GTest::gmock)
if(WIN32)
    target_precompile_headers(test_support PRIVATE ${MVPDF_PRECOMPILED_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
    # jxrlib's headers must not meet the Windows headers.
    set_source_files_properties(tests/support/JpegXr.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    # The stand-in browser is written against the C form of the COM declarations.
    set_source_files_properties(tests/support/StandInBrowser.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endif()

# Emulated processors are several times slower.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(seconds_per_test 180)
else()
    set(seconds_per_test 60)
endif()

file(GLOB areas CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/tests tests/*)
list(REMOVE_ITEM areas support)
foreach(area ${areas})
    files_of_area(sources ${area})
    if(NOT sources)
        continue()
    endif()
    add_executable(test-${area} ${sources})
    target_link_libraries(test-${area} PRIVATE test_support GTest::gtest_main)
    if(WIN32)
        target_precompile_headers(test-${area} REUSE_FROM test_support)
        target_link_libraries(test-${area} PRIVATE mvpdf_allocator)
    endif()
    gtest_discover_tests(test-${area} TEST_PREFIX ${area}. NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT ${seconds_per_test})
endforeach()

if(WIN32)
    # A host of its own, which sees the library through the public headers and LoadLibrary only.
    add_executable(catching-host tests/support/host/CatchingHost.cpp)
    target_include_directories(catching-host PRIVATE include)

    add_dependencies(test-Common make-trust-store)

    # A TWAIN source manager that the scanner tests load in place of the system's.
    add_library(stand-in-twain SHARED tests/support/twain/SourceManager.cpp)
    set_target_properties(stand-in-twain PROPERTIES PREFIX "")
    target_include_directories(stand-in-twain PRIVATE src tests)
    # DSM_Entry is exported by its plain name, as the system's manager exports it.
    target_link_options(stand-in-twain PRIVATE -Wl,--kill-at)
    # A copy of GDI+ for the conversion of metafiles into EMF+. Wine hands out its own GDI+ for any file of that
    # name, so the copy has another.
    add_library(stand-in-gdiplus SHARED tests/support/gdiplus/GdiPlusCopy.cpp)
    set_target_properties(stand-in-gdiplus PROPERTIES PREFIX "")
    target_include_directories(stand-in-gdiplus PRIVATE tests)
    target_link_options(stand-in-gdiplus PRIVATE -Wl,--kill-at)
    add_dependencies(test-converters stand-in-twain stand-in-gdiplus)

    target_link_libraries(test-api PRIVATE mv-pdf-lib)
    add_dependencies(test-api mvpdf catching-host)
endif()

# Draws a page into a PNG file through the engine: build/PRESET/bin/render-page.exe IN.pdf OUT.png [PAGE] [DPI].
if(WIN32)
    add_executable(render-page tests/support/render-page/RenderPage.cpp)
    target_link_libraries(render-page PRIVATE test_support)
    target_link_options(render-page PRIVATE -municode)
endif()

# The loopback time-stamp authority of the signature tests.
configure_file(tests/support/tsa/time-stamp-server.py ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/time-stamp-server.py COPYONLY)
