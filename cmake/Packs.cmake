# The data packs, written beside the DLL and the test programs.

set(MVPDF_PACK_KEY "{6C0B7E52-93D4-4A1F-B8E7-25F0C4A9D613}" CACHE STRING
    "The key with which enciphered data packs are read; the packs made here are not enciphered")
set(MVPDF_ICC_DIR /usr/share/color/icc CACHE PATH "Where the installed ICC profiles are")
set(MVPDF_PACK_DIR "${CMAKE_BINARY_DIR}/bin")

set_property(SOURCE "${PROJECT_SOURCE_DIR}/src/Common/OLETools/CompFile.cpp" APPEND PROPERTY
             COMPILE_DEFINITIONS "MVPDF_PACK_KEY=\"${MVPDF_PACK_KEY}\"")

# mvpdf_add_pack(<file name> [ENCIPHERED] [TEST_ONLY] <source>...)
# A source is <stream name>=<file>, a file, or a folder that stands for all files below it; paths are absolute, and a
# file may be the output of a custom command. Packs that ship are listed in the global property MVPDF_PACKS.
function(mvpdf_add_pack name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ENCIPHERED;TEST_ONLY" "" "")
  set(pack "${MVPDF_PACK_DIR}/${name}")
  set(tool "${PROJECT_SOURCE_DIR}/tools/make-pack")
  list(TRANSFORM arg_UNPARSED_ARGUMENTS REPLACE "^[^=]*=" "" OUTPUT_VARIABLE inputs)
  if(arg_ENCIPHERED)
    set(key --key "${MVPDF_PACK_KEY}")
  endif()
  add_custom_command(
    OUTPUT "${pack}"
    COMMAND "${MVPDF_PYTHON}" "${tool}" ${key} "${pack}" ${arg_UNPARSED_ARGUMENTS}
    DEPENDS "${tool}" ${inputs}
    VERBATIM)
  set_property(TARGET mvpdf_packs APPEND PROPERTY SOURCES "${pack}")
  if(NOT arg_TEST_ONLY)
    set_property(GLOBAL APPEND PROPERTY MVPDF_PACKS "${pack}")
  endif()
endfunction()

add_custom_target(mvpdf_packs ALL)
add_dependencies(mvpdf_engine mvpdf_packs)

set(standard_fonts "${CMAKE_BINARY_DIR}/generated/standard-fonts")
add_custom_command(
  OUTPUT "${standard_fonts}"
  COMMAND "${MVPDF_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/make-font-tables.py" "${standard_fonts}" programs
  COMMAND "${CMAKE_COMMAND}" -E touch "${standard_fonts}"
  DEPENDS "${PROJECT_SOURCE_DIR}/tools/make-font-tables.py"
  VERBATIM)
mvpdf_add_pack(StdFonts.dat "${standard_fonts}")

mvpdf_add_pack(StdCMaps.dat /usr/share/poppler/cMap)

# sRGB.icc is a version 2 profile, as the output intent of PDF/A-1 must be.
mvpdf_add_pack(StdColors.dat
  "cmyk.icm=${MVPDF_ICC_DIR}/ghostscript/default_cmyk.icc"
  "rgb4.icm=${MVPDF_ICC_DIR}/sRGB.icc"
  "rgb.icm=${MVPDF_ICC_DIR}/sRGB.icc")

mvpdf_add_pack(EncipheredTestPack.dat ENCIPHERED TEST_ONLY
  "rgb.icm=${MVPDF_ICC_DIR}/sRGB.icc"
  "profiles/gray=${MVPDF_ICC_DIR}/Gray.icc")

# The annotation pack is drawn from the readable sources in data/annots.
file(GLOB_RECURSE annots_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/annots/*")
set(annots_pack "${MVPDF_PACK_DIR}/StdAnnots.dat")
add_custom_command(
  OUTPUT "${annots_pack}"
  COMMAND "${MVPDF_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/make-annots-pack.py" "${PROJECT_SOURCE_DIR}/tools/make-pack"
          "${annots_pack}" "${PROJECT_SOURCE_DIR}/data/annots" "${CMAKE_BINARY_DIR}/generated/annots"
  DEPENDS "${PROJECT_SOURCE_DIR}/tools/make-annots-pack.py" "${PROJECT_SOURCE_DIR}/tools/make-pack" ${annots_sources}
  VERBATIM)
set_property(TARGET mvpdf_packs APPEND PROPERTY SOURCES "${annots_pack}")
set_property(GLOBAL APPEND PROPERTY MVPDF_PACKS "${annots_pack}")

# The public key, in Base64, of the one certificate whose bundles the trust store takes as StdStore.dat. Empty
# takes none. tools/trust-store makes bundles and prints the key that goes here.
set(MVPDF_TRUST_BUNDLE_KEY "" CACHE STRING "Base64 public key of the signer of the certificate bundle")
set_property(SOURCE "${PROJECT_SOURCE_DIR}/src/resources/EngineResources.cpp" APPEND PROPERTY
             COMPILE_DEFINITIONS "MVPDF_TRUST_BUNDLE_KEY=\"${MVPDF_TRUST_BUNDLE_KEY}\"")
