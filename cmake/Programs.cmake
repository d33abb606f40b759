# The sample host and the benchmarks.

file(GLOB host_sources CONFIGURE_DEPENDS samples/mvpdf/*.cpp)
add_executable(mvpdf ${host_sources})
target_link_libraries(mvpdf PRIVATE mv-pdf-lib dependency::z gdiplus shlwapi msimg32 crypt32)
target_link_options(mvpdf PRIVATE -municode)
# The tour's samples go beside the program.
file(GLOB tour_samples CONFIGURE_DEPENDS samples/mvpdf/tour/*)
foreach(sample ${tour_samples})
    get_filename_component(name ${sample} NAME)
    configure_file(${sample} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tour/${name} COPYONLY)
endforeach()

file(GLOB bench_sources CONFIGURE_DEPENDS bench/*Bench.cpp)
if(bench_sources AND NOT MVPDF_CHECKED)
    find_package(benchmark CONFIG REQUIRED)
    add_executable(bench ${bench_sources} bench/GdiPlusTiming.cpp)
    target_compile_definitions(bench PRIVATE BENCHMARK_STATIC_DEFINE)
    target_link_libraries(bench PRIVATE test_support mvpdf_engine benchmark::benchmark_main)
    add_dependencies(bench mv-pdf-lib)
    # Opens a file of a gigabyte through the library and reports the memory it took: docs/performance.md.
    add_executable(large-file bench/LargeFile.cpp)
    target_link_libraries(large-file PRIVATE mv-pdf-lib psapi)
    target_link_options(large-file PRIVATE -municode)
    # Times the loading of the library's imports, of the library, and its first steps: docs/performance.md. It loads
    # the library at run time, so takes only its headers.
    add_executable(start-up bench/StartUp.cpp)
    target_include_directories(start-up PRIVATE $<TARGET_PROPERTY:mv-pdf-lib,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_options(start-up PRIVATE -municode)
    add_dependencies(start-up mv-pdf-lib)
endif()

# Makes the signed certificate bundle StdStore.dat: see tools/trust-store/MakeTrustStore.cpp.
add_executable(make-trust-store tools/trust-store/MakeTrustStore.cpp)
target_link_libraries(make-trust-store PRIVATE mvpdf_engine mvpdf_allocator)
target_link_options(make-trust-store PRIVATE -municode)
