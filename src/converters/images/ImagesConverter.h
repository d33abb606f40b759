#pragma once

#include <memory>
#include <optional>

#include "base/Bytes.h"
#include "converters/Converter.h"
#include "converters/Settings.h"
#include "platform/GdiPlus.h"

struct tagBITMAPINFO;
struct tagBITMAPINFOHEADER;
struct HENHMETAFILE__;

namespace PDF {
class CPDFPage;
}

namespace PDF::Converters {

/// The bytes of a packed device-independent bitmap in front of its pixels: the header as long as it says, the
/// colour masks behind a plain header of bit fields, and the colour table. Raises DataError when that overflows.
size_t DibHeaderBytes(const tagBITMAPINFOHEADER& header);

/// Asked for the metafile of `index`, from 1; non-zero when it wrote one to `*metafile`.
using MetafileSource = int(__stdcall*)(uint32_t index, HENHMETAFILE__** metafile);

/// Turns images into pages, one for each frame, and pages or enhanced metafiles into image and metafile files.
class CImagesConverter final : public IConverter {
public:
    /// GDI+ decodes every format that its codecs know; the image format of the layout chooses the library's own
    /// reader for the others. Raises IExceptionBadPtr for a null stream, IExceptionBadFormat when nothing reads it.
    void Load(IStream* stream) override;
    void SetLayoutSettings(const ImageLayoutSettings& settings);
    /// A page count of 0 reads as 1.
    void SetExportSettings(const ImageExportSettings& settings);
    /// TIFF pages and GIF frames each make a page; other images one.
    size_t ConvertToPages(CPDFDocument* document, size_t index, MV_PDF_LIB::IProgress* progress) override;
    /// Writes the page at `first` and, for TIFF, the pages after it up to the page count.
    void ExportPages(IStream* output, CPDFDocument* document, size_t first, MV_PDF_LIB::IProgress* progress);

    /// A device-independent bitmap, borrowed until the next source: its header with the colour table, and its
    /// pixels. `pixelBytes` bounds what is read of them.
    void SetDIB(const tagBITMAPINFO* info, const void* pixels, size_t pixelBytes);
    /// Takes the bitmap over.
    void SetBitmap(std::unique_ptr<Gdiplus::Bitmap> bitmap);
    /// Writes `metafile`, or the metafiles that `source` delivers, as the export settings say. The metafiles stay
    /// the caller's.
    void ExportMetafiles(IStream* output, HENHMETAFILE__* metafile, MetafileSource source,
                         MV_PDF_LIB::IProgress* progress);

private:
    struct Dib {
        const tagBITMAPINFO* info;
        const void* pixels;
        size_t pixelBytes;
    };

    CPDFPage* MakePage(CPDFDocument& document, size_t index);
    CPDFPage* MakeMetafilePage(CPDFDocument& document, size_t index, Gdiplus::Metafile& metafile);
    CPDFPage* MakeDibPage(CPDFDocument& document, size_t index);
    void ReadOwnFormat(IStream& stream);

    std::unique_ptr<Gdiplus::Image> m_image;
    std::optional<Dib> m_dib;
    /// Kept so that a JPEG file goes into the document unchanged.
    IStream* m_source = nullptr;
    ImageLayoutSettings m_layout;
    ImageExportSettings m_export;
};

}  // namespace PDF::Converters
