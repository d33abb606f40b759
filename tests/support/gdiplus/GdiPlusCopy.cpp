// A copy of GDI+ with the flat functions that a metafile conversion calls. It keeps no graphics state of its own:
// the conversion writes the source's enhanced metafile records to the stream, which the process's own GDI+ then
// reads as the converted metafile.

#include <windows.h>

#include <vector>

#include "support/gdiplus/GdiPlusCopy.h"

namespace {

// Answers each flat call with a GDI+ status code and notes what was asked in one shared block of
// counters and settings, which the exported accessor at the end hands out. Startup gives a token,
// a single address stands for a graphics object, and a metafile object wraps the caller's handle
// until conversion copies that handle's records to the stream. The counters are plain integers
// without a lock and last as long as the module stays loaded.
constexpr int kOk = 0;
constexpr int kInvalidParameter = 2;

GdiPlusCopyCalls g_calls;
// Only its address matters: it is the graphics object handed out, and later calls recognise it by
// comparing pointers.
int g_graphics;

// Borrows the handle. Creation refuses to take ownership and disposal deletes just this wrapper,
// so the caller keeps the handle valid through the conversion and deletes it itself.
struct Metafile {
    HENHMETAFILE handle;
};

}  // namespace

#define EXPORTED extern "C" __declspec(dllexport)

EXPORTED int WINAPI GdiplusStartup(ULONG_PTR* token, const void* input, void*) {
    // The token is the new startup count, so the first one is 1; shutdown ignores which token it
    // gets.
    if (!token || !input) return kInvalidParameter;
    *token = ++g_calls.startups;
    return kOk;
}

EXPORTED void WINAPI GdiplusShutdown(ULONG_PTR) {
    ++g_calls.shutdowns;
}

EXPORTED int WINAPI GdipCreateFromHDC(HDC dc, void** graphics) {
    if (!dc || !graphics) return kInvalidParameter;
    *graphics = &g_graphics;
    return kOk;
}

EXPORTED int WINAPI GdipDeleteGraphics(void* graphics) {
    return graphics == &g_graphics ? kOk : kInvalidParameter;
}

EXPORTED int WINAPI GdipCreateMetafileFromEmf(HENHMETAFILE handle, BOOL deleteHandle, Metafile** metafile) {
    if (!handle || !metafile || deleteHandle) return kInvalidParameter;
    *metafile = new Metafile{handle};
    ++g_calls.liveMetafiles;
    return kOk;
}

EXPORTED int WINAPI GdipDisposeImage(Metafile* metafile) {
    if (!metafile) return kInvalidParameter;
    delete metafile;
    --g_calls.liveMetafiles;
    return kOk;
}

EXPORTED int WINAPI GdipSetSmoothingMode(void*, int mode) {
    g_calls.smoothingMode = mode;
    return kOk;
}

EXPORTED int WINAPI GdipSetInterpolationMode(void*, int mode) {
    g_calls.interpolationMode = mode;
    return kOk;
}

EXPORTED int WINAPI GdipSetTextRenderingHint(void*, int hint) {
    g_calls.textRenderingHint = hint;
    return kOk;
}

EXPORTED int WINAPI GdipSetPixelOffsetMode(void*, int mode) {
    g_calls.pixelOffsetMode = mode;
    return kOk;
}

EXPORTED int WINAPI GdipConvertToEmfPlusToStream(const void* graphics, Metafile* metafile, INT* conversionFailed,
                                                 IStream* stream, int emfType, const WCHAR*, Metafile** result) {
    if (graphics != &g_graphics || !metafile || !stream) return kInvalidParameter;
    g_calls.emfType = emfType;
    if (conversionFailed) *conversionFailed = FALSE;
    // Without a buffer the call only reports the size. Zero means that the handle gave no records,
    // and the function then fails before writing to the stream.
    const UINT size = GetEnhMetaFileBits(metafile->handle, 0, nullptr);
    std::vector<BYTE> bytes(size);
    if (size == 0 || GetEnhMetaFileBits(metafile->handle, size, bytes.data()) != size) return kInvalidParameter;
    if (FAILED(stream->Write(bytes.data(), size, nullptr))) return kInvalidParameter;
    // Success comes without a metafile object, so the caller has to take the outcome from the
    // stream.
    if (result) *result = nullptr;
    return kOk;
}

EXPORTED const GdiPlusCopyCalls* StandInGdiPlusCalls() {
    return &g_calls;
}
