# Sourced with the processor as argument: the environment of Wine for the scripts in this folder.

. "${BASH_SOURCE[0]%/*}/../lib/common.sh"

arch=$1
# One prefix serves one display at a time.
state=$MVPDF_CACHE/wine/$arch${MVPDF_DISPLAY:+-display${MVPDF_DISPLAY//[^0-9A-Za-z]/-}}

export WINEPREFIX=$state/prefix
export WINEDEBUG=${WINEDEBUG--all}
# Without a debugger to start, a crash ends the program with a failure instead of waiting in a dialog.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d${MVPDF_DLL_OVERRIDES:+;$MVPDF_DLL_OVERRIDES}"
# Wine decodes arguments and file names by the locale.
export LC_ALL=C.UTF-8

if [ "$arch" = x86_64 ]; then
    export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
elif [ -x "$MVPDF_CACHE/wine/emulated/usr/lib/wine/wine" ]; then
    export WINEARCH=win32 WINELOADER=$MVPDF_CACHE/wine/emulated/usr/lib/wine/wine WINESERVER=/usr/lib/wine/wineserver64
else
    export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine WINESERVER=/usr/lib/wine/wineserver64
fi
