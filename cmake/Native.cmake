# The portable part of the engine for the build machine itself, and the fuzzers.

include(${CMAKE_CURRENT_LIST_DIR}/Portable.cmake)
file(GLOB_RECURSE portable_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${MVPDF_PORTABLE})

set(engine_sources ${portable_files})
list(FILTER engine_sources INCLUDE REGEX "^src/")
add_library(mvpdf_engine STATIC ${engine_sources})
target_include_directories(mvpdf_engine PUBLIC include src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(mvpdf_engine PUBLIC mvpdf_dependencies)

# fuzz/NameFuzzer.cpp becomes bin/NameFuzzer, and the test fuzz.Name replays fuzz/seeds/Name.
file(GLOB fuzzers CONFIGURE_DEPENDS fuzz/*Fuzzer.cpp)
foreach(source ${fuzzers})
    get_filename_component(program ${source} NAME_WE)
    string(REGEX REPLACE "Fuzzer$" "" name ${program})
    add_executable(${program} ${source})
    target_link_libraries(${program} PRIVATE mvpdf_engine)
    target_include_directories(${program} PRIVATE tests)
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz.${name} COMMAND ${program} -runs=0 ${CMAKE_SOURCE_DIR}/fuzz/seeds/${name})
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 120)
endforeach()
