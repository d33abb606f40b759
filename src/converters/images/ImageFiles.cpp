/*
 * Reads image formats into GDI+ bitmaps through separate decoders, and encodes GDI+ images into
 * two file formats. A reader loads the whole stream, decodes the bytes and returns a new bitmap:
 * three formats share a path that gathers RGBA rows, while the others fill a locked bitmap row by
 * row in a pixel format of their own. The writers go the other way, drawing the image onto a
 * canvas of known format, packing its rows, encoding them and writing the result. Failures that
 * are caught come back as null or false.
 */
#include "converters/images/ImageFiles.h"

#include <comdef.h>

#include "base/Checked.h"
#include "content/colour/DeviceColorTransforms.h"
#include "converters/images/JpegXr.h"
#include "converters/images/RasterFiles.h"
#include "objects/filters/Jbig2.h"
#include "objects/filters/Jpeg2000.h"
#include "objects/filters/PngCheck.h"
#include "pages/ConverterBuffers.h"
#include "platform/LockedBits.h"

namespace PDF::Converters {
namespace {

constexpr size_t kRgbaBytes = 4;

/// Collects the rows of a decoder for CreateBitmapFromRGBA.
struct RgbaRows : RgbaSink {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes pixels;

    // Has to run before the first Row. It reserves rather than resizes, because Row appends: a 2
    // by 3 image reserves 24 bytes.
    void Start(uint32_t w, uint32_t h) override {
        width = w;
        height = h;
        pixels.reserve(CheckedMul(w, h, kRgbaBytes));
    }
    // The row number is ignored, so rows must arrive in order and at full width, or later pixels
    // would shift.
    void Row(uint32_t, ByteSpan rgba) override { Append(pixels, rgba); }
};

/// The stream's bytes, without the zeros that ReadStreamToBuffer puts behind them.
std::optional<Bytes> ReadAll(IStream& stream) {
    try {
        size_t size = 0;
        Bytes buffer = ReadStreamToBuffer(stream, size);
        buffer.resize(size);
        return buffer;
    } catch (const _com_error&) {
        return std::nullopt;
    } catch (const DataError&) {
        return std::nullopt;
    }
}

}  // namespace

bool IsDamagedPng(IStream& stream) {
    const LARGE_INTEGER start{};
    stream.Seek(start, STREAM_SEEK_SET, nullptr);
    const std::optional<Bytes> file = ReadAll(stream);
    // Rewinds again, so that the next reader of the stream finds it at its start.
    stream.Seek(start, STREAM_SEEK_SET, nullptr);
    // A stream that could not be read counts as not damaged.
    return file && DOM::Tools::IsDamagedPng(*file);
}

namespace {

// The path shared by ReadTGA, ReadPCX and ReadPhotoCD, which differ only in `decode`. The decoder
// pushes its size and rows into the sink; if it throws part way, the rows gathered so far are
// dropped.
std::unique_ptr<Gdiplus::Bitmap> ReadOwnFormat(IStream& stream, void (*decode)(ByteSpan, RgbaSink&)) {
    const std::optional<Bytes> file = ReadAll(stream);
    if (!file) return nullptr;
    RgbaRows rows;
    try {
        decode(*file, rows);
    } catch (const DataError&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return CreateBitmapFromRGBA(rows.height, rows.pixels, rows.width);
}

// GDI+ constructors report failure through a status, not an exception, so a new bitmap is tested
// before use. GetLastStatus is not const because it also resets the status, so a failure shows
// only once.
bool Ok(const Gdiplus::Bitmap& bitmap) {
    return const_cast<Gdiplus::Bitmap&>(bitmap).GetLastStatus() == Gdiplus::Ok;
}

std::unique_ptr<Gdiplus::Bitmap> BitmapFromJbig2(const DOM::Tools::Jbig2Page& page) {
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(page.width), static_cast<INT>(page.height),
                                                    PixelFormat1bppIndexed);
    if (!Ok(*bitmap)) return nullptr;
    // Follows the layout of Gdiplus::ColorPalette, which declares room for a single entry, but
    // holds two. Index 0 is opaque white and index 1 opaque black, so the page's bits are copied
    // without being inverted.
    struct {
        UINT flags;
        UINT count;
        Gdiplus::ARGB entries[2];
    } palette{0, 2, {0xFFFFFFFF, 0xFF000000}};
    if (bitmap->SetPalette(reinterpret_cast<Gdiplus::ColorPalette*>(&palette)) != Gdiplus::Ok) return nullptr;
    const Gdiplus::Rect all(0, 0, static_cast<INT>(page.width), static_cast<INT>(page.height));
    const Win::LockedBits bits(*bitmap, all, Gdiplus::ImageLockModeWrite, PixelFormat1bppIndexed);
    if (!bits) return nullptr;
    const size_t rowBytes = (size_t{page.width} + 7) / 8;
    // The order of the tests matters. ReadJBIG2 refuses a width of zero, so rowBytes is at least 1
    // and a stride of 0 fails the first test before it can divide. The second test makes sure that
    // page.height whole strides are there to read.
    if (page.stride < rowBytes || page.rows.size() / page.stride < page.height) return nullptr;
    for (uint32_t y = 0; y < page.height; ++y) {
        const auto from = page.rows.begin() + static_cast<ptrdiff_t>(y) * page.stride;
        std::copy(from, from + static_cast<ptrdiff_t>(rowBytes), bits.Row(y).begin());
    }
    return bitmap;
}

/// The largest value of `precision` bits. Samples are scaled by it, so that deep ones do not wrap.
uint64_t LargestSample(int precision) {
    // The clamp keeps the result between 1 and 2^32 - 1, so ScaledSample never divides by zero and
    // its product fits in 64 bits. A precision of 10 gives 1023.
    const int bits = std::clamp(precision, 1, 32);
    return (uint64_t{1} << bits) - 1;
}

// Maps 0..largest onto 0..255, adding half the divisor to round to the nearest. With a largest of
// 1023, 512 becomes (130560 + 511) / 1023 = 128; a negative sample becomes 0.
uint8_t ScaledSample(int32_t value, uint64_t largest) {
    const auto clamped = static_cast<uint64_t>(std::clamp<int64_t>(value, 0, static_cast<int64_t>(largest)));
    return static_cast<uint8_t>((clamped * 255 + largest / 2) / largest);
}

/// Whether there are `count` components at least, and the first `count` lie on one grid with one precision.
bool ShareSampling(const std::vector<DOM::Tools::Jpeg2000Component>& components, size_t count) {
    const auto& first = components[0];
    // The size is tested first, since begin() + count would otherwise pass the end of a shorter
    // list.
    return components.size() >= count &&
           std::all_of(components.begin(), components.begin() + static_cast<ptrdiff_t>(count), [&](auto& c) {
               return c.dx == first.dx && c.dy == first.dy && c.precision == first.precision &&
                      c.width == first.width && c.height == first.height;
           });
}

// Sizes the bitmap by the first component and colours it in one of three ways: from four matching
// inks, from three matching colours, or as grey from the first component alone. Components that
// differ in size or precision cannot share one index and one scale.
std::unique_ptr<Gdiplus::Bitmap> BitmapFromJpeg2000(const DOM::Tools::Jpeg2000Image& image) {
    const auto& components = image.components;
    const auto& first = components[0];
    // Inks become colours through the transform that DeviceCMYK uses.
    constexpr size_t kInks = 4;
    const bool cmyk = image.colorSpace == DOM::Tools::Jpeg2000ColorSpace::Cmyk && ShareSampling(components, kInks);
    // Red, green and blue come first; a fourth component (alpha, as many writers add) leaves them colours.
    constexpr size_t kColourComponents = 3;
    const bool color = !cmyk && ShareSampling(components, kColourComponents);
    const uint64_t largest = LargestSample(first.precision);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(first.width), static_cast<INT>(first.height),
                                                    PixelFormat24bppRGB);
    if (!Ok(*bitmap)) return nullptr;
    const Gdiplus::Rect all(0, 0, static_cast<INT>(first.width), static_cast<INT>(first.height));
    const Win::LockedBits bits(*bitmap, all, Gdiplus::ImageLockModeWrite, PixelFormat24bppRGB);
    if (!bits) return nullptr;
    Bytes inks(cmyk ? kInks * first.width : 0);
    std::vector<DOM::Tools::Argb> converted(cmyk ? first.width : 0);
    for (uint32_t y = 0; y < first.height; ++y) {
        const std::span<uint8_t> row = bits.Row(y);
        if (cmyk) {
            for (uint32_t x = 0; x < first.width; ++x) {
                for (size_t k = 0; k < kInks; ++k) {
                    // Each component has its own plane, while the transform takes the four inks of
                    // a pixel side by side: pixel 2 fills bytes 8 to 11.
                    inks[kInks * x + k] = ScaledSample(components[k].samples[size_t{y} * first.width + x], largest);
                }
            }
            DOM::Tools::ConvertCMYKPixelsToArgb(inks, converted);
        }
        for (uint32_t x = 0; x < first.width; ++x) {
            // GDI+ keeps blue, green, red.
            const size_t pixel = size_t{3} * x;
            if (cmyk) {
                row[pixel + 2] = DOM::Tools::RedOf(converted[x]);
                row[pixel + 1] = DOM::Tools::GreenOf(converted[x]);
                row[pixel] = DOM::Tools::BlueOf(converted[x]);
                continue;
            }
            const size_t at = size_t{y} * first.width + x;
            const uint8_t grey = ScaledSample(first.samples[at], largest);
            row[pixel + 2] = grey;
            row[pixel + 1] = color ? ScaledSample(components[1].samples[at], largest) : grey;
            row[pixel] = color ? ScaledSample(components[2].samples[at], largest) : grey;
        }
    }
    return bitmap;
}

Gdiplus::PixelFormat GdiFormatOf(JpegXrPixels pixels) {
    switch (pixels) {
        case JpegXrPixels::Bgr24: return PixelFormat24bppRGB;
        case JpegXrPixels::Bgra32: return PixelFormat32bppARGB;
        case JpegXrPixels::Bgrx32: return PixelFormat32bppRGB;
        case JpegXrPixels::PremultipliedBgra32: return PixelFormat32bppPARGB;
    }
    return PixelFormat24bppRGB;
}

std::unique_ptr<Gdiplus::Bitmap> BitmapFromJpegXr(const JpegXrImage& image) {
    const Gdiplus::PixelFormat format = GdiFormatOf(image.pixels);
    auto bitmap =
        std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(image.width), static_cast<INT>(image.height), format);
    if (!Ok(*bitmap)) return nullptr;
    // A new GDI+ bitmap starts with the screen's resolution, so the file's own has to be set.
    bitmap->SetResolution(image.resolutionX, image.resolutionY);
    const Gdiplus::Rect all(0, 0, static_cast<INT>(image.width), static_cast<INT>(image.height));
    const Win::LockedBits bits(*bitmap, all, Gdiplus::ImageLockModeWrite, format);
    if (!bits) return nullptr;
    for (uint32_t y = 0; y < image.height; ++y) {
        const auto from = image.rows.begin() + static_cast<ptrdiff_t>(y * image.stride);
        std::copy(from, from + static_cast<ptrdiff_t>(image.stride), bits.Row(y).begin());
    }
    return bitmap;
}

/// The pixels of `image` as packed rows of `format`, drawn unchanged onto a canvas of that format.
std::optional<Bytes> PixelsOf(Gdiplus::Image& image, Gdiplus::PixelFormat format) {
    const UINT width = image.GetWidth();
    const UINT height = image.GetHeight();
    if (width == 0 || height == 0) return std::nullopt;
    Gdiplus::Bitmap canvas(static_cast<INT>(width), static_cast<INT>(height), format);
    if (!Ok(canvas)) return std::nullopt;
    {
        Gdiplus::Graphics graphics(&canvas);
        // Source copy stores alpha as it is; the default mode would blend the image with the empty
        // canvas.
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        // The explicit size keeps the drawing at one pixel to one; without it GDI+ would scale by
        // the image's resolution.
        if (graphics.DrawImage(&image, 0, 0, static_cast<INT>(width), static_cast<INT>(height)) != Gdiplus::Ok)
            return std::nullopt;
    }
    // Packed rows have no padding: 5 pixels at 24 bits take 15 bytes, where a GDI+ scan line takes
    // 16. Hence the copy row by row.
    const size_t rowBytes = CheckedMul(width, Gdiplus::GetPixelFormatSize(format) / 8);
    Bytes pixels(CheckedMul(rowBytes, height));
    const Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    const Win::LockedBits bits(canvas, all, Gdiplus::ImageLockModeRead, format);
    if (!bits) return std::nullopt;
    for (uint32_t y = 0; y < height; ++y) {
        const std::span<uint8_t> row = bits.Row(y);
        std::copy(row.begin(), row.end(), pixels.begin() + static_cast<ptrdiff_t>(y * rowBytes));
    }
    return pixels;
}

bool WriteAll(IStream& output, ByteSpan bytes) {
    ULONG written = 0;
    // A short write counts as a failure even when the stream reports success.
    return SUCCEEDED(output.Write(bytes.data(), CheckedCast<ULONG>(bytes.size()), &written)) && written == bytes.size();
}

}  // namespace

std::unique_ptr<Gdiplus::Bitmap> ReadTGA(IStream& stream) {
    return ReadOwnFormat(stream, DecodeTga);
}

std::unique_ptr<Gdiplus::Bitmap> ReadPCX(IStream& stream) {
    return ReadOwnFormat(stream, DecodePcx);
}

std::unique_ptr<Gdiplus::Bitmap> ReadPhotoCD(IStream& stream) {
    return ReadOwnFormat(stream, DecodePhotoCd);
}

std::unique_ptr<Gdiplus::Bitmap> ReadJBIG2(IStream& stream) {
    const std::optional<Bytes> file = ReadAll(stream);
    if (!file) return nullptr;
    try {
        const auto page = DOM::Tools::DecodeJbig2File(*file);
        // An empty page stops here because BitmapFromJbig2 relies on a width above zero.
        if (!page || page->width == 0 || page->height == 0) return nullptr;
        return BitmapFromJbig2(*page);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<Gdiplus::Bitmap> ReadJPEG2000(IStream& stream) {
    const std::optional<Bytes> file = ReadAll(stream);
    if (!file) return nullptr;
    try {
        const auto image = DOM::Tools::ReadJpeg2000(*file);
        // Testing the first component is enough: it sets the bitmap's size, and the others are
        // used only when they match it.
        if (!image || image->components[0].width == 0 || image->components[0].height == 0) return nullptr;
        return BitmapFromJpeg2000(*image);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<Gdiplus::Bitmap> ReadJPEGXR(IStream& stream) {
    const std::optional<Bytes> file = ReadAll(stream);
    if (!file) return nullptr;
    try {
        const std::optional<JpegXrImage> image = DecodeJpegXr(*file);
        return image ? BitmapFromJpegXr(*image) : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool WriteTGA(Gdiplus::Image& image, IStream& output) {
    try {
        std::optional<Bytes> pixels = PixelsOf(image, PixelFormat32bppARGB);
        if (!pixels) return false;
        // GDI+ keeps blue, green, red, alpha; the encoder takes red first.
        for (size_t x = 0; x < pixels->size(); x += kRgbaBytes)
            std::swap((*pixels)[x], (*pixels)[x + 2]);
        return WriteAll(output, EncodeTga(image.GetWidth(), image.GetHeight(), *pixels));
    } catch (const DataError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool WriteJPEGXR(Gdiplus::Image& image, IStream& output) {
    // Picks the canvas format and also tells the encoder, and the two must agree: 4 bytes a pixel
    // with alpha, 3 without. Unlike in WriteTGA, the bytes stay in GDI+ order.
    const bool alpha = Gdiplus::IsAlphaPixelFormat(image.GetPixelFormat());
    try {
        const std::optional<Bytes> pixels = PixelsOf(image, alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB);
        if (!pixels) return false;
        const std::optional<Bytes> file = EncodeJpegXr(*pixels, image.GetWidth(), image.GetHeight(), alpha,
                                                       image.GetHorizontalResolution(), image.GetVerticalResolution());
        return file && WriteAll(output, *file);
    } catch (const DataError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace PDF::Converters
