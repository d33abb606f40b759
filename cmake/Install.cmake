# What `cmake --install` gives a host: the DLL with the compiler's runtime and the data packs in bin/, the import
# library in lib/, the public headers in include/, the licences in share/doc/mv-pdf-lib/, and the CMake package
# mv-pdf-lib, whose target mv-pdf-lib::mv-pdf-lib a host links.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

install(TARGETS mv-pdf-lib EXPORT mv-pdf-lib-targets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${MVPDF_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
# The library reads its packs from its own folder.
get_property(packs GLOBAL PROPERTY MVPDF_PACKS)
install(FILES ${packs} DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY include/mvpdf DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The terms of everything inside the DLL, beside it and in the packs: the Debian copyright file of each package that
# it comes from, cross-built ones from their source packages.
set(doc_dir ${CMAKE_INSTALL_DOCDIR})
install(FILES THIRD-PARTY-NOTICES.md DESTINATION ${doc_dir})
set(built_from_source libjpeg-turbo openjpeg2 lcms2 jxrlib openssl)
if(MVPDF_WITH_JBIG2)
    list(APPEND built_from_source jbig2dec)
endif()
foreach(package ${built_from_source})
    install(FILES ${MVPDF_CACHE}/sources/${package}/debian/copyright
            DESTINATION ${doc_dir}/licences RENAME ${package})
endforeach()
set(installed_packages gcc-mingw-w64-base mingw-w64-common libz-mingw-w64-dev
    fonts-urw-base35 poppler-data libgs-common icc-profiles-free aglfn)
foreach(package ${installed_packages})
    install(FILES /usr/share/doc/${package}/copyright DESTINATION ${doc_dir}/licences RENAME ${package})
endforeach()

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/mv-pdf-lib)
install(EXPORT mv-pdf-lib-targets NAMESPACE mv-pdf-lib:: DESTINATION ${package_dir})
configure_package_config_file(cmake/package/mv-pdf-lib-config.cmake.in
    ${CMAKE_BINARY_DIR}/generated/mv-pdf-lib-config.cmake INSTALL_DESTINATION ${package_dir}
    PATH_VARS CMAKE_INSTALL_BINDIR)
# The interfaces change with each minor version; within one, later builds keep the earlier ones working.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/generated/mv-pdf-lib-config-version.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/generated/mv-pdf-lib-config.cmake
              ${CMAKE_BINARY_DIR}/generated/mv-pdf-lib-config-version.cmake
        DESTINATION ${package_dir})
