# Standard tables, generated at build time from installed data into ${CMAKE_BINARY_DIR}/generated.

set(MVPDF_PYTHON /usr/bin/python3 CACHE FILEPATH "A Python that has fontTools")

# mvpdf_generate_table(<file under generated/> <script in tools/> [script arguments...])
# The script gets the path to write as its first argument.
function(mvpdf_generate_table name script)
  set(output "${CMAKE_BINARY_DIR}/generated/${name}")
  get_filename_component(folder "${output}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${MVPDF_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/${script}" "${output}" ${ARGN}
    DEPENDS "${PROJECT_SOURCE_DIR}/tools/${script}"
    VERBATIM)
  target_sources(mvpdf_engine PRIVATE "${output}")
endfunction()

mvpdf_generate_table(StandardNames.inc make-font-program-tables.py)
mvpdf_generate_table(GlyphList.inc make-font-tables.py glyphs)
mvpdf_generate_table(BaseEncodings.inc make-font-tables.py encodings)
mvpdf_generate_table(StandardWidths.inc make-font-tables.py widths)

# The viewer's cursors and icon, drawn in data/viewer, become resources of the DLL.
if(WIN32)
  set(viewer_resources "${CMAKE_BINARY_DIR}/generated/viewer/Viewer.rc")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/generated/viewer")
  add_custom_command(
    OUTPUT "${viewer_resources}"
    COMMAND "${MVPDF_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/make-viewer-resources.py" "${viewer_resources}"
            "${PROJECT_SOURCE_DIR}/data/viewer/cursors.txt" "${PROJECT_SOURCE_DIR}/data/viewer/icon.txt"
    DEPENDS "${PROJECT_SOURCE_DIR}/tools/make-viewer-resources.py" "${PROJECT_SOURCE_DIR}/data/viewer/cursors.txt"
            "${PROJECT_SOURCE_DIR}/data/viewer/icon.txt"
    VERBATIM)
  add_custom_target(viewer_resources DEPENDS "${viewer_resources}")
  add_dependencies(mv-pdf-lib viewer_resources)
  set_source_files_properties("${CMAKE_BINARY_DIR}/generated/Module.rc" PROPERTIES OBJECT_DEPENDS "${viewer_resources}")
endif()
