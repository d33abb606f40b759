# The folder that tools/lib/common.sh names, also when CMake is run by hand or by an editor.
if(DEFINED ENV{MVPDF_CACHE})
    set(MVPDF_CACHE $ENV{MVPDF_CACHE})
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(MVPDF_CACHE $ENV{XDG_CACHE_HOME}/mv-pdf-lib)
else()
    set(MVPDF_CACHE $ENV{HOME}/.cache/mv-pdf-lib)
endif()
