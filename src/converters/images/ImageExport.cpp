// Pages and enhanced metafiles into image and metafile files.

#include <mvpdf/Callbacks.h>
#include <mvpdf/Exceptions.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Checked.h"
#include "converters/images/ImageFiles.h"
#include "converters/images/ImagesConverter.h"
#include "converters/images/RuntimeGdiPlus.h"
#include "document/Document.h"
#include "objects/Utilities.h"
#include "objects/filters/Jpeg2000.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/Com.h"
#include "platform/Handles.h"
#include "platform/LockedBits.h"
#include "platform/Supersampling.h"
#include "render/bitmap/Quantizer.h"

namespace PDF::Converters {
namespace {

constexpr double kPointsPerInch = 72;
constexpr double kDefaultMetafileDpi = 96;
constexpr double kMillimetresPerInch = 25.4;
constexpr uint32_t kAllAnnotations = 0xFFFFFFFF;
constexpr size_t kRgbBytes = 3;
/// Where GDI+ draws without smoothing, pages are drawn at most this many times larger, within the pixels below.
constexpr int kLargestSupersampling = 3;
constexpr double kLargestDrawingPixels = 24e6;

// A range test, so it relies on the metafile formats being consecutive in the enumeration, with
// Emf first and Wmf last.
bool IsMetafileFormat(ImageFormat format) {
    return format >= ImageFormat::Emf && format <= ImageFormat::Wmf;
}

// The palette depths fall to the default: GDI+ cannot draw on an indexed bitmap, so such pictures
// are drawn in 24 bits and reduced afterwards by ToPalette.
Gdiplus::PixelFormat PixelFormatOf(Depth depth) {
    switch (depth) {
        case Depth::Argb32: return PixelFormat32bppARGB;
        case Depth::Rgb565: return PixelFormat16bppRGB565;
        case Depth::Rgb555: return PixelFormat16bppRGB555;
        default: return PixelFormat24bppRGB;
    }
}

// The zero defaults stand for nothing to draw; NewBitmap answers such a size with null.
struct PixelSize {
    INT width = 0;
    INT height = 0;
};

/// The page's rotated crop box at the export resolution, truncated.
PixelSize PageSize(CPDFPage& page, const ImageExportSettings& settings) {
    // A width of 595 points at 150 dpi gives 1239.58 and so 1239 pixels. A box that is too small
    // for the resolution can come out as 0.
    const Rect box = page.GetRotatedBox("CropBox");
    return {static_cast<INT>(box.Width() * settings.resolutionX / kPointsPerInch),
            static_cast<INT>(box.Height() * settings.resolutionY / kPointsPerInch)};
}

void SetDrawingQuality(Gdiplus::Graphics& graphics) {
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // Pixels then cover whole units from their corner instead of being centred on the coordinates,
    // so a picture drawn at 0, 0 fills its edge pixels fully.
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
}

// `clear` is false for metafiles whose background is fully transparent, so that they get no
// background record. Bitmaps are cleared in any case.
void DrawPageOn(Gdiplus::Graphics& graphics, CPDFPage& page, PixelSize size, uint32_t background, bool clear) {
    SetDrawingQuality(graphics);
    if (clear) graphics.Clear(Gdiplus::Color(background));
    DrawPageInRect(&graphics, page, Gdiplus::Rect(0, 0, size.width, size.height), page.GetRotate(), kAllAnnotations);
}

/// Every pixel grey by its luminance; alpha stays.
void MakeGrey(Gdiplus::Bitmap& bitmap) {
    const bool alpha = Gdiplus::IsAlphaPixelFormat(bitmap.GetPixelFormat());
    const Gdiplus::PixelFormat format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    const size_t step = alpha ? 4 : kRgbBytes;
    const Gdiplus::Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    // GDI+ converts to the requested format on locking and back on unlocking, so a 16-bit bitmap
    // can be worked on here as 24-bit rows.
    const Win::LockedBits bits(bitmap, all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, format);
    if (!bits) return;
    for (uint32_t y = 0; y < bitmap.GetHeight(); ++y) {
        const std::span<uint8_t> row = bits.Row(y);
        // The bytes of a pixel lie in the order blue, green, red, so the weight of red goes with
        // row[x + 2]. Pure red gives 0.299 * 255 = 76.2, stored as 76. The bound keeps padding
        // shorter than a pixel from being touched.
        for (size_t x = 0; x + kRgbBytes <= row.size(); x += step) {
            const auto grey = static_cast<uint8_t>(0.299 * row[x + 2] + 0.587 * row[x + 1] + 0.114 * row[x]);
            row[x] = row[x + 1] = row[x + 2] = grey;
        }
    }
}

/// The 24-bit pixels of `bitmap`, rows without padding.
Bytes RgbPixels(Gdiplus::Bitmap& bitmap) {
    // The bytes come out as blue, green, red, whatever the format of the bitmap, because the lock
    // converts to 24 bits. WriteJpeg2000 turns them round itself.
    const Gdiplus::Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    const Win::LockedBits bits(bitmap, all, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB);
    if (!bits) throw MV_PDF_LIB::IExceptionOutOfMemory();
    Bytes pixels;
    pixels.reserve(CheckedMul(bitmap.GetWidth(), bitmap.GetHeight(), kRgbBytes));
    for (uint32_t y = 0; y < bitmap.GetHeight(); ++y)
        Append(pixels, bits.Row(y));
    return pixels;
}

/// A copy of `bitmap` with `bitsPerIndex` bits a pixel and a palette chosen from its colours, dithered.
std::unique_ptr<Gdiplus::Bitmap> ToPalette(Gdiplus::Bitmap& bitmap, uint32_t bitsPerIndex) {
    const uint32_t width = bitmap.GetWidth();
    const uint32_t height = bitmap.GetHeight();
    // The palette may have 256, 16 or 2 colours for 8, 4 or 1 bits. The result holds one index
    // byte for each pixel, row after row, still to be packed.
    const DOM::Tools::QuantizedImage quantized =
        DOM::Tools::Quantize(RgbPixels(bitmap), width, size_t{1} << bitsPerIndex);
    const Gdiplus::PixelFormat format = bitsPerIndex == 8   ? PixelFormat8bppIndexed
                                        : bitsPerIndex == 4 ? PixelFormat4bppIndexed
                                                            : PixelFormat1bppIndexed;
    auto reduced = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height), format);
    if (reduced->GetLastStatus() != Gdiplus::Ok) throw MV_PDF_LIB::IExceptionOutOfMemory();
    reduced->SetResolution(bitmap.GetHorizontalResolution(), bitmap.GetVerticalResolution());
    // ColorPalette declares a single entry and is meant to be followed by more, so the block is
    // allocated by hand with room for the largest palette.
    std::vector<uint8_t> paletteBytes(sizeof(Gdiplus::ColorPalette) + 256 * sizeof(Gdiplus::ARGB));
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(paletteBytes.data());
    palette->Flags = 0;
    palette->Count = static_cast<UINT>(quantized.palette.size());
    // The alpha byte is set so that the entries are opaque.
    for (size_t i = 0; i < quantized.palette.size(); ++i)
        palette->Entries[i] = quantized.palette[i] | 0xFF000000;
    reduced->SetPalette(palette);
    const Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    // Locked in the bitmap's own indexed format, the rows take raw palette indexes and no colour
    // conversion happens.
    const Win::LockedBits bits(*reduced, all, Gdiplus::ImageLockModeWrite, format);
    if (!bits) throw MV_PDF_LIB::IExceptionOutOfMemory();
    const uint32_t perByte = 8 / bitsPerIndex;
    for (uint32_t y = 0; y < height; ++y) {
        const std::span<uint8_t> row = bits.Row(y);
        // The indexes are merged with OR below, so leftover bits in the row would spoil them.
        std::fill(row.begin(), row.end(), 0);
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t index = quantized.indexes[size_t{y} * width + x];
            // The leftmost pixel takes the highest bits of its byte. With 4 bits, pixel 4 goes to
            // byte 2 with a shift of 4, and pixel 5 to the same byte with a shift of 0.
            const uint32_t shift = 8 - bitsPerIndex * (x % perByte + 1);
            row[x / perByte] |= static_cast<uint8_t>(index << shift);
        }
    }
    return reduced;
}

/// Raises IExceptionOutOfMemory when an encoder or writer reports failure, so that no broken file counts as
/// written.
void RequireWritten(bool written) {
    if (!written) throw MV_PDF_LIB::IExceptionOutOfMemory();
}

// The two failures differ: a system without an encoder for the type raises IExceptionBadFormat, a
// save that fails raises IExceptionOutOfMemory through RequireWritten.
void SaveWithEncoder(Gdiplus::Image& image, IStream& output, const wchar_t* mimeType,
                     const Gdiplus::EncoderParameters* parameters) {
    CLSID encoder{};
    if (GetEncoderClsid(mimeType, encoder) < 0) throw MV_PDF_LIB::IExceptionBadFormat();
    RequireWritten(image.Save(&output, &encoder, parameters) == Gdiplus::Ok);
}

void WriteJpeg2000(Gdiplus::Bitmap& bitmap, IStream& output, bool grey) {
    const Bytes bgr = RgbPixels(bitmap);
    const size_t pixels = bgr.size() / kRgbBytes;
    Bytes samples;
    samples.reserve(grey ? pixels : bgr.size());
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* pixel = &bgr[i * kRgbBytes];
        // Finish has already run MakeGrey under the same flag, so one channel carries the grey and
        // a single component is encoded. Colour pixels are reordered from blue, green, red to red,
        // green, blue.
        if (grey) {
            samples.push_back(pixel[0]);
        } else {
            samples.insert(samples.end(), {pixel[2], pixel[1], pixel[0]});
        }
    }
    const std::optional<Bytes> file =
        DOM::Tools::EncodeJpeg2000(samples, bitmap.GetWidth(), bitmap.GetHeight(), grey ? 1 : 3);
    RequireWritten(file.has_value());
    // A stream may accept fewer bytes than offered and still report success, so the count is
    // compared as well.
    ULONG written = 0;
    RequireWritten(output.Write(file->data(), static_cast<ULONG>(file->size()), &written) == S_OK &&
                   written == file->size());
}

// Metafile formats and TIFF do not come here, as the exporting methods send them to WriteMetafile
// and WriteTiff. An unknown format value ends in IExceptionBadFormat.
void WriteBitmap(Gdiplus::Bitmap& bitmap, IStream& output, const ImageExportSettings& settings) {
    switch (static_cast<ImageFormat>(settings.imageFormat)) {
        case ImageFormat::Bmp: SaveWithEncoder(bitmap, output, L"image/bmp", nullptr); break;
        case ImageFormat::Gif: {
            // Some GIF encoders report success for pixels of more than 8 bits and write a broken file, so the
            // colours are chosen here.
            if (Gdiplus::IsIndexedPixelFormat(bitmap.GetPixelFormat())) {
                SaveWithEncoder(bitmap, output, L"image/gif", nullptr);
            } else {
                SaveWithEncoder(*ToPalette(bitmap, 8), output, L"image/gif", nullptr);
            }
            break;
        }
        case ImageFormat::Png: SaveWithEncoder(bitmap, output, L"image/png", nullptr); break;
        case ImageFormat::Jpeg: {
            // The parameters hold a pointer to this variable and not its value, so it has to live
            // until the save returns.
            ULONG quality = settings.quality;
            Gdiplus::EncoderParameters parameters{
                1, {{Gdiplus::EncoderQuality, 1, Gdiplus::EncoderParameterValueTypeLong, &quality}}};
            SaveWithEncoder(bitmap, output, L"image/jpeg", &parameters);
            break;
        }
        case ImageFormat::Tga: RequireWritten(WriteTGA(bitmap, output)); break;
        case ImageFormat::JpegXr: RequireWritten(WriteJPEGXR(bitmap, output)); break;
        case ImageFormat::Jpeg2000: WriteJpeg2000(bitmap, output, (settings.pixelFormat & kGreyBit) != 0); break;
        default: throw MV_PDF_LIB::IExceptionBadFormat();
    }
}

/// Applies the grey and palette parts of the pixel format; `palettes` is false where the caller keeps 24 bits.
std::unique_ptr<Gdiplus::Bitmap> Finish(std::unique_ptr<Gdiplus::Bitmap> bitmap, const ImageExportSettings& settings,
                                        bool palettes) {
    // Grey comes before the palette, so that the palette is chosen from greys and its entries are
    // not spent on colours that vanish.
    if (settings.pixelFormat & kGreyBit) MakeGrey(*bitmap);
    if (!palettes) return bitmap;
    switch (DepthOf(settings.pixelFormat)) {
        case Depth::Palette8: return ToPalette(*bitmap, 8);
        case Depth::Palette4: return ToPalette(*bitmap, 4);
        case Depth::Palette1: return ToPalette(*bitmap, 1);
        default: return bitmap;
    }
}

std::unique_ptr<Gdiplus::Bitmap> NewBitmap(PixelSize size, const ImageExportSettings& settings) {
    // An empty size and a failed allocation both give null, which the callers pass on. The
    // resolution set below lets the file keep the physical size of the page.
    if (size.width <= 0 || size.height <= 0) return nullptr;
    auto bitmap =
        std::make_unique<Gdiplus::Bitmap>(size.width, size.height, PixelFormatOf(DepthOf(settings.pixelFormat)));
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    bitmap->SetResolution(static_cast<Gdiplus::REAL>(settings.resolutionX),
                          static_cast<Gdiplus::REAL>(settings.resolutionY));
    return bitmap;
}

/// What a bitmap of the settings' pixel format is cleared with: the background, or, where the pixels hold no alpha,
/// the background laid over white, since a transparent black would leave them black.
uint32_t ClearColour(const ImageExportSettings& settings) {
    // With alpha the background goes in as it is. Otherwise each channel is mixed with white, and
    // 0x7F, half the divisor, rounds to the nearest value: 0x80FF0000 becomes 0xFFFF7F7F, and a
    // fully transparent background becomes white.
    if (DepthOf(settings.pixelFormat) == Depth::Argb32) return settings.background;
    const uint32_t alpha = settings.background >> 24;
    uint32_t opaque = 0xFF000000;
    for (const int shift : {0, 8, 16}) {
        const uint32_t channel = (settings.background >> shift) & 0xFF;
        opaque |= ((channel * alpha + 0xFF * (0xFF - alpha) + 0x7F) / 0xFF) << shift;
    }
    return opaque;
}

/// How many times larger a page is drawn and averaged down, where GDI+ draws its paths and text without smoothing,
/// so that the picture is smooth and thin stems are not lost.
int GetSupersampling(PixelSize size) {
    if (Win::SmoothsPaths()) return 1;
    // The factor applies to both sides, hence the square root: 2000 by 3000 pixels leave room for
    // 4 times the area and so a factor of 2. A size of 1000 by 1000 would allow 4 and is held to
    // 3; one of 5000 by 6000 gives 0 and is raised to 1. Neither side may be zero.
    const double room = std::sqrt(kLargestDrawingPixels / (static_cast<double>(size.width) * size.height));
    return std::clamp(static_cast<int>(room), 1, kLargestSupersampling);
}

/// Null when the bitmap cannot be made.
std::unique_ptr<Gdiplus::Bitmap> RenderPageToBitmap(CPDFPage& page, const ImageExportSettings& settings) {
    const PixelSize size = PageSize(page, settings);
    std::unique_ptr<Gdiplus::Bitmap> bitmap = NewBitmap(size, settings);
    // This has to precede GetSupersampling, which divides by the area: a bitmap that exists has a
    // width and a height above zero.
    if (!bitmap) return nullptr;
    const int factor = GetSupersampling(size);
    if (factor == 1) {
        Gdiplus::Graphics graphics(bitmap.get());
        DrawPageOn(graphics, page, size, ClearColour(settings), true);
        return Finish(std::move(bitmap), settings, true);
    }
    const PixelSize large{size.width * factor, size.height * factor};
    // Premultiplied alpha, so that in an average of neighbouring pixels the colour of a
    // transparent one does not bleed into the others.
    Gdiplus::Bitmap drawing(large.width, large.height, PixelFormat32bppPARGB);
    if (drawing.GetLastStatus() != Gdiplus::Ok) return nullptr;
    {
        Gdiplus::Graphics graphics(&drawing);
        DrawPageOn(graphics, page, large, ClearColour(settings), true);
    }
    const std::unique_ptr<Gdiplus::Bitmap> averaged = Win::AverageDown(drawing, factor);
    if (!averaged) return nullptr;
    {
        Gdiplus::Graphics graphics(bitmap.get());
        // The averaged pixels replace those of the new bitmap, alpha included, instead of being
        // blended over them. The background is already in them, since the large drawing was
        // cleared with it.
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        graphics.DrawImage(averaged.get(), 0, 0, size.width, size.height);
    }
    return Finish(std::move(bitmap), settings, true);
}

Gdiplus::EmfType EmfTypeOf(ImageFormat format) {
    switch (format) {
        case ImageFormat::EmfPlus: return Gdiplus::EmfTypeEmfPlusOnly;
        case ImageFormat::EmfPlusDual: return Gdiplus::EmfTypeEmfPlusDual;
        default: return Gdiplus::EmfTypeEmfOnly;
    }
}

/// Whether `bits` begin with the header of a Windows metafile.
bool IsWindowsMetafile(const Bytes& bits) {
    if (bits.size() < sizeof(METAHEADER)) return false;
    METAHEADER header{};
    std::memcpy(&header, bits.data(), sizeof(header));
    // The header gives its own size in 16-bit words, which is 9 for the 18 bytes of a METAHEADER.
    // A buffer of zeros fails this test.
    return header.mtHeaderSize == sizeof(METAHEADER) / sizeof(WORD);
}

/// The bytes of a Windows metafile. GDI+ may offer no conversion, as its EmfToWmfBits answers nothing or a few
/// zeros; GDI's own then makes them.
Bytes WmfBits(HENHMETAFILE metafile, HDC reference) {
    // The first call, without a buffer, asks for the size. The bytes of the second count only when
    // it fills that size exactly and they start with a proper header.
    Bytes bits(Gdiplus::Metafile::EmfToWmfBits(metafile, 0, nullptr, MM_TEXT, Gdiplus::EmfToWmfBitsFlagsDefault));
    if (!bits.empty() &&
        Gdiplus::Metafile::EmfToWmfBits(metafile, static_cast<UINT>(bits.size()), bits.data(), MM_TEXT,
                                        Gdiplus::EmfToWmfBitsFlagsDefault) == bits.size() &&
        IsWindowsMetafile(bits))
        return bits;
    // MM_ANISOTROPIC lets a player scale the picture freely in both directions. If this way fails
    // too, the result is empty, and WriteMetafile raises IExceptionOutOfMemory for it.
    bits.resize(GetWinMetaFileBits(metafile, 0, nullptr, MM_ANISOTROPIC, reference));
    if (bits.empty() ||
        GetWinMetaFileBits(metafile, static_cast<UINT>(bits.size()), bits.data(), MM_ANISOTROPIC, reference) == 0 ||
        !IsWindowsMetafile(bits))
        return {};
    return bits;
}

/// Records a metafile of `size` pixels into `output` (or, for WMF, in memory, then converted) with what `draw` draws.
template <class Draw>
void WriteMetafile(IStream& output, ImageFormat format, PixelSize size, Draw draw) {
    // A device context of the screen, against which GDI+ sizes the recording. It has to outlive
    // the metafile and also serves WmfBits as the reference.
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    if (!dc) throw MV_PDF_LIB::IExceptionBadFormat();
    const Gdiplus::RectF frame(0, 0, static_cast<Gdiplus::REAL>(size.width), static_cast<Gdiplus::REAL>(size.height));
    // GDI+ records no Windows metafiles, so for that format a plain EMF is recorded in memory and
    // converted at the end. The other formats go to the stream while they are recorded.
    std::unique_ptr<Gdiplus::Metafile> metafile =
        format == ImageFormat::Wmf ? std::make_unique<Gdiplus::Metafile>(
                                         dc.Get(), frame, Gdiplus::MetafileFrameUnitPixel, Gdiplus::EmfTypeEmfOnly)
                                   : std::make_unique<Gdiplus::Metafile>(
                                         &output, dc.Get(), frame, Gdiplus::MetafileFrameUnitPixel, EmfTypeOf(format));
    if (metafile->GetLastStatus() != Gdiplus::Ok) throw MV_PDF_LIB::IExceptionBadFormat();
    // Raster parts of the EMF records at the reference device's own resolution.
    metafile->SetDownLevelRasterizationLimit(0);
    {
        // The recording is complete only when its Graphics is destroyed, so the block has to close
        // before the handle is taken below.
        Gdiplus::Graphics graphics(metafile.get());
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        draw(graphics);
    }
    if (format != ImageFormat::Wmf) return;
    // GetHENHMETAFILE hands the handle over to the caller and leaves the Metafile object unusable,
    // so the handle is owned here and nothing may use `metafile` afterwards.
    const Win::UniqueMetafile emf(metafile->GetHENHMETAFILE());
    const Bytes bits = emf ? WmfBits(emf.Get(), dc.Get()) : Bytes{};
    ULONG written = 0;
    RequireWritten(!bits.empty() && output.Write(bits.data(), static_cast<ULONG>(bits.size()), &written) == S_OK &&
                   written == bits.size());
}

bool HasAlpha(uint32_t argb) {
    return (argb >> 24) != 0;
}

// Whole percent, rounded down: 1 of 3 gives 33. A null progress is accepted.
void Report(MV_PDF_LIB::IProgress* progress, size_t done, size_t total) {
    if (progress) progress->SetProgress(static_cast<int>(100 * done / total));
}

/// The encoder parameters of a multi-page TIFF: its compression and a save flag.
struct TiffParameters {
    explicit TiffParameters(bool lzw)
        : compression(lzw ? Gdiplus::EncoderValueCompressionLZW : Gdiplus::EncoderValueCompressionNone) {}

    // For the first page: the MultiFrame flag keeps the file open for more. First and Flag fill
    // the same block, so a returned pointer describes the latest call alone.
    Gdiplus::EncoderParameters* First() {
        flag = Gdiplus::EncoderValueMultiFrame;
        block.count = 2;
        block.parameters[0] = {Gdiplus::EncoderCompression, 1, Gdiplus::EncoderParameterValueTypeLong, &compression};
        block.parameters[1] = {Gdiplus::EncoderSaveFlag, 1, Gdiplus::EncoderParameterValueTypeLong, &flag};
        return reinterpret_cast<Gdiplus::EncoderParameters*>(&block);
    }
    // For the later steps, which pass just a save flag: one that adds a page and one that closes
    // the file.
    Gdiplus::EncoderParameters* Flag(Gdiplus::EncoderValue value) {
        flag = value;
        block.count = 1;
        block.parameters[0] = {Gdiplus::EncoderSaveFlag, 1, Gdiplus::EncoderParameterValueTypeLong, &flag};
        return reinterpret_cast<Gdiplus::EncoderParameters*>(&block);
    }

    ULONG compression;
    ULONG flag = 0;
    // Laid out like Gdiplus::EncoderParameters, which declares room for one parameter, but with
    // room for two. The parameters point at the members `compression` and `flag`, so the object
    // must stay where it is while they are in use.
    struct {
        UINT count;
        Gdiplus::EncoderParameter parameters[2];
    } block{};
};

/// Writes a TIFF of the first bitmap and of those that `next` gives, until it gives null.
template <class Next>
void WriteTiff(Gdiplus::Bitmap& first, IStream& output, const ImageExportSettings& settings, Next next) {
    TiffParameters parameters((settings.pixelFormat & kTiffLzwBit) != 0);
    CLSID encoder{};
    if (GetEncoderClsid(L"image/tiff", encoder) < 0) throw MV_PDF_LIB::IExceptionBadFormat();
    // The pages are added through the first bitmap, so it and the stream have to live until the
    // flush. A bitmap from `next` is released once it has been added, so at most two finished
    // pages are held at a time.
    RequireWritten(first.Save(&output, &encoder, parameters.First()) == Gdiplus::Ok);
    while (std::unique_ptr<Gdiplus::Bitmap> page = next()) {
        RequireWritten(first.SaveAdd(page.get(), parameters.Flag(Gdiplus::EncoderValueFrameDimensionPage)) ==
                       Gdiplus::Ok);
    }
    // The flush ends the multi-page file; without it the encoder still waits for pages.
    RequireWritten(first.SaveAdd(parameters.Flag(Gdiplus::EncoderValueFlush)) == Gdiplus::Ok);
}

/// The resolution that the metafile's header gives its device; 96 when it gives none.
std::pair<double, double> HeaderResolution(HENHMETAFILE metafile) {
    // The header gives the device in pixels and in millimetres: 1920 pixels over 508 millimetres
    // are 1920 * 25.4 / 508 = 96 dpi. Zero millimetres in either direction would divide by zero,
    // so the default is used for both.
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(metafile, sizeof(header), &header) == 0 || header.szlMillimeters.cx == 0 ||
        header.szlMillimeters.cy == 0)
        return {kDefaultMetafileDpi, kDefaultMetafileDpi};
    return {header.szlDevice.cx * kMillimetresPerInch / header.szlMillimeters.cx,
            header.szlDevice.cy * kMillimetresPerInch / header.szlMillimeters.cy};
}

/// A GDI+ metafile of the caller's handle, which stays the caller's; converted to EMF+ first when asked and when
/// the copy of GDI+ that converts is there.
std::unique_ptr<Gdiplus::Metafile> OpenMetafile(HENHMETAFILE handle, const ImageExportSettings& settings) {
    if (RouteOf(settings.pixelFormat) == MetafileRoute::ThroughEmfPlus) {
        // When the conversion gives nothing, the metafile is opened directly below and no error is
        // raised.
        if (std::unique_ptr<Gdiplus::Metafile> converted = ConvertToEmfPlus(handle)) return converted;
    }
    // FALSE keeps GDI+ from deleting the handle along with the object, so the handle has to stay
    // valid for as long as the returned metafile is used.
    auto metafile = std::make_unique<Gdiplus::Metafile>(handle, FALSE);
    if (metafile->GetLastStatus() != Gdiplus::Ok) throw MV_PDF_LIB::IExceptionBadHandle();
    return metafile;
}

PixelSize ScaledSize(Gdiplus::Metafile& metafile, double fromX, double fromY, const ImageExportSettings& settings) {
    // Written as negated comparisons so that a resolution that is not a number is refused too.
    // Otherwise 960 pixels at 96 dpi, exported at 300 dpi, become 3000.
    if (!(fromX > 0) || !(fromY > 0)) return {};
    return {static_cast<INT>(metafile.GetWidth() * settings.resolutionX / fromX),
            static_cast<INT>(metafile.GetHeight() * settings.resolutionY / fromY)};
}

void DrawMetafileOn(Gdiplus::Graphics& graphics, Gdiplus::Metafile& metafile, PixelSize size, uint32_t background,
                    bool clear) {
    SetDrawingQuality(graphics);
    if (clear) graphics.Clear(Gdiplus::Color(background));
    graphics.DrawImage(&metafile, Gdiplus::Rect(0, 0, size.width, size.height));
}

/// Null when the bitmap cannot be made.
std::unique_ptr<Gdiplus::Bitmap> RenderMetafileToBitmap(HENHMETAFILE handle, const ImageExportSettings& settings) {
    std::unique_ptr<Gdiplus::Metafile> metafile = OpenMetafile(handle, settings);
    // The resolution comes from the caller's handle even when the picture drawn is its EMF+
    // conversion.
    const auto [dpiX, dpiY] = HeaderResolution(handle);
    const PixelSize size = ScaledSize(*metafile, dpiX, dpiY, settings);
    std::unique_ptr<Gdiplus::Bitmap> bitmap = NewBitmap(size, settings);
    if (!bitmap) return nullptr;
    {
        Gdiplus::Graphics graphics(bitmap.get());
        DrawMetafileOn(graphics, *metafile, size, ClearColour(settings), true);
    }
    // No palettes here: for the palette depths the result stays at 24 bits, and for GIF
    // WriteBitmap then chooses the colours itself.
    return Finish(std::move(bitmap), settings, false);
}

}  // namespace

// Formats other than TIFF write the single page at `first`; for TIFF the settings' pageCount says
// how many pages follow on from there. Errors in the arguments are raised before anything is
// written.
void CImagesConverter::ExportPages(IStream* output, CPDFDocument* document, size_t first,
                                   MV_PDF_LIB::IProgress* progress) {
    if (!output) throw MV_PDF_LIB::IExceptionBadPtr();
    if (!document) throw MV_PDF_LIB::IExceptionBadPtr();
    CPDFPage* page = document->GetPageAt(first);
    if (!page) throw MV_PDF_LIB::IExceptionOutOfRange();
    const auto format = static_cast<ImageFormat>(m_export.imageFormat);
    if (IsMetafileFormat(format)) {
        // A metafile can stay without background, so here the colour is used as it is and not laid
        // over white by ClearColour. A fully transparent one draws nothing.
        const bool clear = HasAlpha(m_export.background);
        WriteMetafile(*output, format, PageSize(*page, m_export), [&](Gdiplus::Graphics& graphics) {
            DrawPageOn(graphics, *page, PageSize(*page, m_export), m_export.background, clear);
        });
        Report(progress, 1, 1);
        return;
    }
    // Rendered before the formats part, because this page is the whole picture for most of them
    // and, for TIFF, the image that the further pages are added to.
    std::unique_ptr<Gdiplus::Bitmap> bitmap = RenderPageToBitmap(*page, m_export);
    if (!bitmap) throw MV_PDF_LIB::IExceptionOutOfMemory();
    if (format != ImageFormat::Tiff) {
        WriteBitmap(*bitmap, *output, m_export);
        Report(progress, 1, 1);
        return;
    }
    const size_t count = m_export.pageCount;
    Report(progress, 1, count);
    size_t done = 1;
    WriteTiff(*bitmap, *output, m_export, [&]() -> std::unique_ptr<Gdiplus::Bitmap> {
        // `done` is also the distance of the next page from `first`: with `first` 4 and a
        // pageCount of 3, page 4 is rendered above, pages 5 and 6 here, and the next call ends the
        // file.
        if (done >= count) return nullptr;
        CPDFPage* next = document->GetPageAt(first + done);
        std::unique_ptr<Gdiplus::Bitmap> rendered = next ? RenderPageToBitmap(*next, m_export) : nullptr;
        // The increment is part of the argument, so it happens without a progress object as well.
        if (rendered) Report(progress, ++done, count);
        return rendered;
    });
}

void CImagesConverter::ExportMetafiles(IStream* output, HENHMETAFILE__* metafile, MetafileSource source,
                                       MV_PDF_LIB::IProgress* progress) {
    if (!output) throw MV_PDF_LIB::IExceptionBadPtr();
    // When a source is given, it supplies the first metafile too, and the handle passed in is
    // replaced. Sources are asked with numbers from 1, and a refusal of the first is an error.
    if (source && !source(1, &metafile)) throw MV_PDF_LIB::IExceptionInvalidUse();
    if (!metafile) throw MV_PDF_LIB::IExceptionBadHandle();
    const auto format = static_cast<ImageFormat>(m_export.imageFormat);
    if (IsMetafileFormat(format)) {
        std::unique_ptr<Gdiplus::Metafile> picture = OpenMetafile(metafile, m_export);
        // This branch scales by the resolution that GDI+ reports for the opened picture, whereas
        // RenderMetafileToBitmap uses the one in the metafile header.
        const PixelSize size =
            ScaledSize(*picture, picture->GetHorizontalResolution(), picture->GetVerticalResolution(), m_export);
        const bool clear = HasAlpha(m_export.background);
        WriteMetafile(*output, format, size, [&](Gdiplus::Graphics& graphics) {
            DrawMetafileOn(graphics, *picture, size, m_export.background, clear);
        });
        Report(progress, 1, 1);
        return;
    }
    std::unique_ptr<Gdiplus::Bitmap> bitmap = RenderMetafileToBitmap(metafile, m_export);
    if (!bitmap) throw MV_PDF_LIB::IExceptionOutOfMemory();
    if (format != ImageFormat::Tiff) {
        WriteBitmap(*bitmap, *output, m_export);
        Report(progress, 1, 1);
        return;
    }
    // Number 1 was already fetched above, so the increment before the call asks for 2 next.
    uint32_t index = 1;
    WriteTiff(*bitmap, *output, m_export, [&]() -> std::unique_ptr<Gdiplus::Bitmap> {
        HENHMETAFILE next = nullptr;
        // A source that declines ends the file, while one that agrees but gives no handle is an
        // error. Without a source the TIFF has one page.
        if (!source || !source(++index, &next)) return nullptr;
        if (!next) throw MV_PDF_LIB::IExceptionBadHandle();
        return RenderMetafileToBitmap(next, m_export);
    });
    // The number of metafiles is not known beforehand, so progress is reported once, when the file
    // is complete.
    Report(progress, 1, 1);
}

}  // namespace PDF::Converters
