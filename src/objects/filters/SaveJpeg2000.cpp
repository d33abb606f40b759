#include "objects/filters/SaveJpeg2000.h"

#include "base/Checked.h"
#include "objects/filters/Jpeg2000.h"
#include "platform/GdiPlus.h"

namespace PDF::DOM::Tools {

namespace {

/// Interleaved RGB samples, or only the blue ones. Empty when the pixels cannot be read.
Bytes ReadSamples(Gdiplus::Bitmap& bitmap, bool grey) {
    Bytes samples;
    samples.reserve(CheckedMul(bitmap.GetWidth(), bitmap.GetHeight(), grey ? 1 : 3));
    const Gdiplus::Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    Gdiplus::BitmapData pixels{};
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &pixels) != Gdiplus::Ok) return {};
    for (INT y = 0; y < all.Height; ++y) {
        const auto* row = reinterpret_cast<const RGBQUAD*>(static_cast<const uint8_t*>(pixels.Scan0) +
                                                           static_cast<ptrdiff_t>(y) * pixels.Stride);
        for (const RGBQUAD& pixel : std::span(row, pixels.Width)) {
            if (!grey) samples.insert(samples.end(), {pixel.rgbRed, pixel.rgbGreen});
            samples.push_back(pixel.rgbBlue);
        }
    }
    bitmap.UnlockBits(&pixels);
    return samples;
}

}  // namespace

bool SaveJPEG2000(Gdiplus::Bitmap& bitmap, ::IStream& output, bool grey) {
    const std::optional<Bytes> file =
        EncodeJpeg2000(ReadSamples(bitmap, grey), bitmap.GetWidth(), bitmap.GetHeight(), grey ? 1 : 3);
    ULONG written = 0;
    return file && SUCCEEDED(output.Write(file->data(), static_cast<ULONG>(file->size()), &written)) &&
           written == file->size();
}

}  // namespace PDF::DOM::Tools
