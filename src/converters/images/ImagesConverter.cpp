// Images into pages: loading a source and making a page of each of its frames.

#include "converters/images/ImagesConverter.h"

#include <mvpdf/Callbacks.h>
#include <mvpdf/Exceptions.h>

#include "base/Checked.h"
#include "converters/images/ImageFiles.h"
#include "converters/images/ImagePage.h"
#include "document/Document.h"
#include "dom/tools/CanvasAppearances.h"
#include "objects/Objects.h"
#include "pages/ConverterBuffers.h"
#include "pages/Image.h"
#include "pages/Page.h"
#include "platform/Handles.h"

namespace PDF::Converters {
namespace {

/// Sets flags of the document while it lives, and puts back the word as it was.
class FlagsDuring {
public:
    // Reads the flag word before the body changes it, because the destructor restores from that
    // copy. The object holds a reference, so the document must outlive it.
    FlagsDuring(CPDFDocument& document, uint32_t flags) : m_document(document), m_before(document.GetFlags()) {
        m_document.SetFlags(m_before | flags);
    }
    // Runs when building raises as well, so the flags never leak out of the scope. The whole word
    // is restored, which also undoes other flag changes made in the meantime.
    ~FlagsDuring() { m_document.SetFlags(m_before); }
    FlagsDuring(const FlagsDuring&) = delete;
    FlagsDuring& operator=(const FlagsDuring&) = delete;

private:
    CPDFDocument& m_document;
    uint32_t m_before;
};

constexpr float kDefaultDpi = 72;
constexpr double kMetresPerInch = 0.0254;

// Each reader tried on a source leaves the position wherever it stopped, so the next attempt has
// to start with this.
void Rewind(IStream& stream) {
    const LARGE_INTEGER start{};
    stream.Seek(start, STREAM_SEEK_SET, nullptr);
}

/// The stream read from its start by GDI+ as a `Kind` of image; null when it is not one.
template <class Kind>
std::unique_ptr<Gdiplus::Image> Decoded(IStream& stream) {
    Rewind(stream);
    auto image = std::make_unique<Kind>(&stream);
    // GDI+ constructors report failure through the status, not by raising, so an object that was
    // built may still hold no image.
    if (image->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return image;
}

bool HasRawFormat(Gdiplus::Image& image, const GUID& format) {
    GUID raw{};
    return image.GetRawFormat(&raw) == Gdiplus::Ok && raw == format;
}

// Narrows the settings to the single precision that PlaceImage works in. A resolution of 0 passes
// through unchanged and keeps its meaning of the image's own.
ImageLayout LayoutOf(const ImageLayoutSettings& settings) {
    ImageLayout layout;
    layout.pageWidth = static_cast<float>(settings.pageWidth);
    layout.pageHeight = static_cast<float>(settings.pageHeight);
    layout.leftMargin = static_cast<float>(settings.leftMargin);
    layout.rightMargin = static_cast<float>(settings.rightMargin);
    layout.topMargin = static_cast<float>(settings.topMargin);
    layout.bottomMargin = static_cast<float>(settings.bottomMargin);
    layout.pageSizeMode = settings.pageSizeMode;
    layout.horizontalAlignment = settings.horizontalAlignment;
    layout.verticalAlignment = settings.verticalAlignment;
    layout.resolutionX = static_cast<float>(settings.resolutionX);
    layout.resolutionY = static_cast<float>(settings.resolutionY);
    return layout;
}

std::optional<PixelRect> SourceRectOf(const ImageLayoutSettings& settings) {
    if (!settings.useSourceRect) return std::nullopt;
    return PixelRect{settings.sourceLeft, settings.sourceTop, settings.sourceWidth, settings.sourceHeight};
}

/// How the layout asks the pixels to be stored; nothing keeps the engine's default.
std::optional<ImageCompression> EncodingOf(const ImageLayoutSettings& settings, bool jpeg) {
    const ImageEncodingSettings& encoding = settings.encoding;
    // An explicit choice wins even over a JPEG source. Without one, a JPEG stays DCT coded and
    // other pixels are left to the default.
    if (encoding.compression != 0) {
        return ImageCompression::FromCode(encoding.compression | encoding.flags, static_cast<int>(encoding.quality));
    }
    if (jpeg) return ImageCompression{ImageCodec::Dct};
    return std::nullopt;
}

/// The bytes of the stream from its start; its position is put back.
Bytes WholeStream(IStream& stream) {
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    // A seek of 0 from the current position moves nothing and only reports where the stream
    // stands. That place is restored at the end because a GDI+ image goes on using its stream
    // after it was built.
    stream.Seek(zero, STREAM_SEEK_CUR, &position);
    Rewind(stream);
    size_t size = 0;
    Bytes bytes = ReadStreamToBuffer(stream, size);
    bytes.resize(size);
    LARGE_INTEGER back{};
    back.QuadPart = static_cast<LONGLONG>(position.QuadPart);
    stream.Seek(back, STREAM_SEEK_SET, nullptr);
    return bytes;
}

void Report(MV_PDF_LIB::IProgress* progress, size_t done, size_t total) {
    // Multiplies before dividing, since 1 / 3 in whole numbers would give 0 where 100 * 1 / 3
    // gives 33. The total must not be 0; the frame loop below reports only when there is at least
    // one frame.
    if (progress) progress->SetProgress(static_cast<int>(100 * done / total));
}

}  // namespace

size_t DibHeaderBytes(const BITMAPINFOHEADER& header) {
    size_t colours = header.biClrUsed;
    // A colour count of 0 means a full table for depths up to 8 bits: 8 bits give 256 entries, so
    // a 40-byte header takes 40 + 256 * 4 = 1064 bytes. Deeper bitmaps with a count of 0 have no
    // table.
    if (colours == 0 && header.biBitCount <= 8) colours = size_t{1} << header.biBitCount;
    size_t masks = 0;
    // Only the plain 40-byte header has its three masks behind it, 12 bytes that make 52 in all;
    // longer headers hold them inside their own size.
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER)) masks = 3;
    return CheckedAdd(header.biSize, CheckedMul(CheckedAdd(colours, masks), sizeof(RGBQUAD)));
}

void CImagesConverter::Load(IStream* stream) {
    if (!stream) throw MV_PDF_LIB::IExceptionBadPtr();
    // The pointer is kept without a reference being added, so the caller must keep the stream
    // alive until the pages are made. The old image and DIB are dropped before anything can fail,
    // so after a failed load MakePage raises IExceptionInvalidUse instead of converting the
    // previous source.
    m_source = stream;
    m_image.reset();
    m_dib.reset();
    if (IsDamagedPng(*stream)) throw MV_PDF_LIB::IExceptionBadFormat();
    // A metafile is asked for first: a bitmap decoder may take a metafile too, and draw it into pixels.
    m_image = Decoded<Gdiplus::Metafile>(*stream);
    if (!m_image) m_image = Decoded<Gdiplus::Bitmap>(*stream);
    if (m_image) return;
    Rewind(*stream);
    ReadOwnFormat(*stream);
    if (!m_image) throw MV_PDF_LIB::IExceptionBadFormat();
}

// Picks the reader by the layout's image format, so SetLayoutSettings has to come before Load for
// these files. An unlisted format or a reader that gives nothing leaves m_image empty, which Load
// turns into IExceptionBadFormat.
void CImagesConverter::ReadOwnFormat(IStream& stream) {
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    switch (static_cast<ImageFormat>(m_layout.imageFormat)) {
        case ImageFormat::Tga: bitmap = ReadTGA(stream); break;
        case ImageFormat::Pcx: bitmap = ReadPCX(stream); break;
        case ImageFormat::PhotoCd: bitmap = ReadPhotoCD(stream); break;
        case ImageFormat::Jpeg2000: bitmap = ReadJPEG2000(stream); break;
        case ImageFormat::Jbig2: bitmap = ReadJBIG2(stream); break;
        case ImageFormat::JpegXr: bitmap = ReadJPEGXR(stream); break;
        default: return;
    }
    if (!bitmap) return;
    // At 72 dots per inch a pixel is one point when the layout takes the image's own resolution:
    // 300 pixels become 300 points.
    bitmap->SetResolution(kDefaultDpi, kDefaultDpi);
    m_image = std::move(bitmap);
}

void CImagesConverter::SetLayoutSettings(const ImageLayoutSettings& settings) {
    // Validation comes before the assignment, so settings that it rejects by raising leave the
    // previous ones in force.
    Validate(settings);
    m_layout = settings;
}

void CImagesConverter::SetExportSettings(const ImageExportSettings& settings) {
    Validate(settings);
    m_export = settings;
    if (m_export.pageCount == 0) m_export.pageCount = 1;
}

void CImagesConverter::SetDIB(const tagBITMAPINFO* info, const void* pixels, size_t pixelBytes) {
    if (!info || !pixels) throw MV_PDF_LIB::IExceptionBadPtr();
    // One source is active at a time. The info and pixels are only pointed to, so both must stay
    // valid until the last conversion from them.
    m_image.reset();
    m_source = nullptr;
    m_dib = Dib{info, pixels, pixelBytes};
}

void CImagesConverter::SetBitmap(std::unique_ptr<Gdiplus::Bitmap> bitmap) {
    if (!bitmap) throw MV_PDF_LIB::IExceptionBadPtr();
    m_image = std::move(bitmap);
    // Without a stream MakePage has no file bytes to pass on, so the pages come from the pixels of
    // this bitmap.
    m_source = nullptr;
    m_dib.reset();
}

// Returns the number of pages made, which may be less than the number of frames. Only TIFF and GIF
// images have a frame dimension here; a DIB, a metafile or any other bitmap takes the single-page
// path.
size_t CImagesConverter::ConvertToPages(CPDFDocument* document, size_t index, MV_PDF_LIB::IProgress* progress) {
    if (!document) throw MV_PDF_LIB::IExceptionBadPtr();
    const GUID* dimension = nullptr;
    if (m_image && HasRawFormat(*m_image, Gdiplus::ImageFormatTIFF)) dimension = &Gdiplus::FrameDimensionPage;
    if (m_image && HasRawFormat(*m_image, Gdiplus::ImageFormatGIF)) dimension = &Gdiplus::FrameDimensionTime;
    if (!dimension) {
        const size_t made = MakePage(*document, index) ? 1 : 0;
        Report(progress, 1, 1);
        return made;
    }
    const UINT frames = m_image->GetFrameCount(dimension);
    size_t made = 0;
    for (UINT frame = 0; frame < frames; ++frame) {
        m_image->SelectActiveFrame(dimension, frame);
        // The position advances only for pages that were made, so they stay next to each other.
        // With index 5 and four frames of which the second gives no page, the pages go to 5, 6 and
        // 7, while progress still counts all four frames.
        if (MakePage(*document, index + made)) ++made;
        Report(progress, frame + 1, frames);
    }
    return made;
}

CPDFPage* CImagesConverter::MakePage(CPDFDocument& document, size_t index) {
    // The DIB is checked first because it has no GDI+ image behind it.
    if (m_dib) return MakeDibPage(document, index);
    if (!m_image) throw MV_PDF_LIB::IExceptionInvalidUse();
    // The type decides which cast is valid: Load and SetBitmap store nothing but metafiles and
    // bitmaps, so whatever is not a metafile here is a bitmap.
    if (m_image->GetType() == Gdiplus::ImageTypeMetafile)
        return MakeMetafilePage(document, index, static_cast<Gdiplus::Metafile&>(*m_image));
    auto& bitmap = static_cast<Gdiplus::Bitmap&>(*m_image);
    const std::optional<PixelRect> sourceRect = SourceRectOf(m_layout);
    const bool jpeg = HasRawFormat(bitmap, Gdiplus::ImageFormatJPEG);
    Bytes file;
    // The original file can stand for the image only when all of it is shown. With a source
    // rectangle the bytes stay empty and the pixels have to be used.
    if (jpeg && m_source && !sourceRect) file = WholeStream(*m_source);
    const std::optional<ImageCompression> encoding = EncodingOf(m_layout, jpeg);
    return MakeImagePage(document, index, bitmap, LayoutOf(m_layout), sourceRect ? &*sourceRect : nullptr,
                         m_layout.background, file, encoding ? &*encoding : nullptr);
}

CPDFPage* CImagesConverter::MakeMetafilePage(CPDFDocument& document, size_t index, Gdiplus::Metafile& metafile) {
    const SourceImage source{metafile.GetWidth(), metafile.GetHeight(), metafile.GetHorizontalResolution(),
                             metafile.GetVerticalResolution()};
    const ImagePlacement placed = PlaceImage(LayoutOf(m_layout), source, nullptr);
    // Taking the handle out of a metafile object spends the object, so it is taken out of a copy.
    std::unique_ptr<Gdiplus::Image> copy(metafile.Clone());
    if (!copy || copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
    // GetHENHMETAFILE hands the handle over to the caller, so the wrapper has to delete it, after
    // the appearance has been built from it.
    const Win::UniqueMetafile handle(static_cast<Gdiplus::Metafile&>(*copy).GetHENHMETAFILE());
    if (!handle) return nullptr;
    auto* form = document.New<CPDFStream>();
    {
        // The inner block ends the flag's life before the page is made, so it covers only the
        // building of the form.
        const FlagsDuring building(document, kBuildingMetafilePicture);
        DOM::Tools::CEMFAppearance(handle.Get(), 1, 0, 0, 0).Build(form, nullptr);
    }
    return MakePictureBoxPage(document, index, placed, *form, true, m_layout.background);
}

CPDFPage* CImagesConverter::MakeDibPage(CPDFDocument& document, size_t index) {
    const BITMAPINFOHEADER& header = m_dib->info->bmiHeader;
    // A shorter header, such as the 12-byte core header, lays its fields out differently and
    // cannot be read through this structure. A negative height is valid and marks rows stored from
    // the top.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0)
        throw MV_PDF_LIB::IExceptionBadFormat();
    const auto width = static_cast<uint32_t>(header.biWidth);
    // The subtraction is done unsigned because negating the lowest LONG would overflow:
    // -2147483648 becomes 2147483648.
    const uint32_t height =
        header.biHeight < 0 ? 0u - static_cast<uint32_t>(header.biHeight) : static_cast<uint32_t>(header.biHeight);
    // DIBs give pixels per metre: 2835 * 0.0254 is about 72 dots per inch. A field of 0 stays 0,
    // which SourceImage counts as 72.
    const auto perInch = [](LONG perMetre) { return static_cast<float>(perMetre * kMetresPerInch); };
    const SourceImage source{width, height, perInch(header.biXPelsPerMeter), perInch(header.biYPelsPerMeter)};
    const std::optional<PixelRect> sourceRect = SourceRectOf(m_layout);
    const ImagePlacement placed = PlaceImage(LayoutOf(m_layout), source, sourceRect ? &*sourceRect : nullptr);
    // Nothing of the bitmap is shown, so no page is made and the caller does not count one.
    if (placed.source.width == 0 || placed.source.height == 0) return nullptr;

    DOM::Tools::DibSource dib;
    dib.info = ByteSpan(reinterpret_cast<const uint8_t*>(m_dib->info), DibHeaderBytes(header));
    dib.bits = ByteSpan(static_cast<const uint8_t*>(m_dib->pixels), m_dib->pixelBytes);
    // The DIB counts rows as they lie in memory: from the bottom in a bottom-up bitmap.
    const uint32_t top = header.biHeight > 0 ? height - placed.source.top - placed.source.height : placed.source.top;
    dib.rect = {placed.source.left, top, placed.source.width, placed.source.height};
    auto* image = document.New<CPDFImage>();
    if (!image->SetDIB(dib)) return nullptr;
    // Passes false for JPEG because a DIB arrives as pixels, so only an explicit compression
    // setting changes the default.
    if (const std::optional<ImageCompression> encoding = EncodingOf(m_layout, false))
        image->SetRequestedCompression(*encoding);
    return MakePictureBoxPage(document, index, placed, *image, false, m_layout.background);
}

}  // namespace PDF::Converters
