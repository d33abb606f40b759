/*
 * Converts EMF records to EMF+ through a separately loaded copy of GDI+. The public function makes
 * a memory stream, lets the copy write the converted metafile into it, shuts the copy down and
 * then opens the stream with the GDI+ that the program itself uses. Only the bytes in the stream
 * pass between the two libraries, because an object made by one means nothing to the other.
 */
#include "converters/images/RuntimeGdiPlus.h"

#include "objects/Utilities.h"
#include "platform/Com.h"
#include "platform/Handles.h"
#include "platform/SystemLibrary.h"

namespace PDF::Converters {
namespace {

using GpStatus = Gdiplus::Status;
using Startup = GpStatus WINAPI(ULONG_PTR*, const Gdiplus::GdiplusStartupInput*, Gdiplus::GdiplusStartupOutput*);
using Shutdown = void WINAPI(ULONG_PTR);
using CreateFromHDC = GpStatus WINAPI(HDC, Gdiplus::GpGraphics**);
using DeleteGraphics = GpStatus WINAPI(Gdiplus::GpGraphics*);
using CreateMetafileFromEmf = GpStatus WINAPI(HENHMETAFILE, BOOL, Gdiplus::GpMetafile**);
using DisposeImage = GpStatus WINAPI(Gdiplus::GpImage*);
using SetSmoothingMode = GpStatus WINAPI(Gdiplus::GpGraphics*, Gdiplus::SmoothingMode);
using SetInterpolationMode = GpStatus WINAPI(Gdiplus::GpGraphics*, Gdiplus::InterpolationMode);
using SetTextRenderingHint = GpStatus WINAPI(Gdiplus::GpGraphics*, Gdiplus::TextRenderingHint);
using SetPixelOffsetMode = GpStatus WINAPI(Gdiplus::GpGraphics*, Gdiplus::PixelOffsetMode);
using ConvertToEmfPlusToStream = GpStatus WINAPI(const Gdiplus::GpGraphics*, Gdiplus::GpMetafile*, INT*, IStream*,
                                                 Gdiplus::EmfType, const WCHAR*, Gdiplus::GpMetafile**);

// Appended without a separator, so the module folder has to end in a backslash.
constexpr wchar_t kCopyPath[] = L"Data\\gdiplus.dll";

/// The second GDI+, started while it lives.
class CRuntimeGdiPlus {
public:
    explicit CRuntimeGdiPlus(const std::wstring& path) : m_library(Win::SystemLibrary::FromPath(path)) {
        auto* startup = m_library.Find<Startup>("GdiplusStartup");
        const Gdiplus::GdiplusStartupInput input;
        // The default input keeps GDI+'s own background thread, which is why the output argument
        // may be null. A missing library function or a failed start leaves `m_started` false, and
        // ConvertToEmfPlus then declines.
        m_started = startup && startup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~CRuntimeGdiPlus() {
        // The destructor's body runs before the members are destroyed, so the library is still
        // held here. A token is given back only when startup succeeded.
        if (auto* shutdown = m_library.Find<Shutdown>("GdiplusShutdown"); m_started && shutdown) shutdown(m_token);
    }
    // A copied object would shut the same token down twice.
    CRuntimeGdiPlus(const CRuntimeGdiPlus&) = delete;
    CRuntimeGdiPlus& operator=(const CRuntimeGdiPlus&) = delete;

    /// Whether the EMF+ records of `metafile` were written to `output`.
    bool ConvertToEmfPlus(HENHMETAFILE metafile, IStream& output) const;

private:
    Win::SystemLibrary m_library;
    ULONG_PTR m_token = 0;
    bool m_started = false;
};

bool CRuntimeGdiPlus::ConvertToEmfPlus(HENHMETAFILE metafile, IStream& output) const {
    if (!m_started || !metafile) return false;
    auto* createGraphics = m_library.Find<CreateFromHDC>("GdipCreateFromHDC");
    auto* deleteGraphics = m_library.Find<DeleteGraphics>("GdipDeleteGraphics");
    auto* createMetafile = m_library.Find<CreateMetafileFromEmf>("GdipCreateMetafileFromEmf");
    auto* dispose = m_library.Find<DisposeImage>("GdipDisposeImage");
    auto* smoothing = m_library.Find<SetSmoothingMode>("GdipSetSmoothingMode");
    auto* interpolation = m_library.Find<SetInterpolationMode>("GdipSetInterpolationMode");
    auto* textHint = m_library.Find<SetTextRenderingHint>("GdipSetTextRenderingHint");
    auto* pixelOffset = m_library.Find<SetPixelOffsetMode>("GdipSetPixelOffsetMode");
    auto* convert = m_library.Find<ConvertToEmfPlusToStream>("GdipConvertToEmfPlusToStream");
    // Everything is looked up before anything is created, so a library without one of these
    // functions is turned down with nothing to release.
    if (!createGraphics || !deleteGraphics || !createMetafile || !dispose || !smoothing || !interpolation ||
        !textHint || !pixelOffset || !convert)
        return false;
    // Nothing is drawn on this device context; it only serves to create the graphics object whose
    // settings the conversion takes.
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    if (!dc) return false;
    Gdiplus::GpGraphics* graphics = nullptr;
    if (createGraphics(dc.Get(), &graphics) != Gdiplus::Ok || !graphics) return false;
    smoothing(graphics, Gdiplus::SmoothingModeAntiAlias);
    interpolation(graphics, Gdiplus::InterpolationModeHighQualityBilinear);
    textHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    pixelOffset(graphics, Gdiplus::PixelOffsetModeHalf);
    bool converted = false;
    Gdiplus::GpMetafile* source = nullptr;
    // FALSE leaves the handle with the caller when `source` is disposed of.
    if (createMetafile(metafile, FALSE, &source) == Gdiplus::Ok && source) {
        INT failed = 0;
        Gdiplus::GpMetafile* result = nullptr;
        converted =
            convert(graphics, source, &failed, &output, Gdiplus::EmfTypeEmfPlusOnly, nullptr, &result) == Gdiplus::Ok;
        // The converted records are already in `output`, so the metafile object that comes with
        // them is not needed.
        if (result) dispose(result);
        dispose(source);
    }
    deleteGraphics(graphics);
    return converted;
}

}  // namespace

std::unique_ptr<Gdiplus::Metafile> ConvertToEmfPlus(HENHMETAFILE metafile) {
    return ConvertToEmfPlus(metafile, GetModuleFolder() + kCopyPath);
}

std::unique_ptr<Gdiplus::Metafile> ConvertToEmfPlus(HENHMETAFILE metafile, const std::wstring& copyPath) {
    Win::ComPtr<IStream> stream;
    // TRUE frees the memory together with the last reference to the stream.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()))) return nullptr;
    {
        // The block ends the copy's life before the stream is read back; on failure the early
        // return does the same.
        const CRuntimeGdiPlus copy(copyPath);
        if (!copy.ConvertToEmfPlus(metafile, *stream)) return nullptr;
    }
    const LARGE_INTEGER start{};
    // Writing left the position behind the data, so reading has to start from the beginning again.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    auto converted = std::make_unique<Gdiplus::Metafile>(stream.Get());
    // GDI+ constructors report failure through the status, not by an exception.
    if (converted->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return converted;
}

}  // namespace PDF::Converters
