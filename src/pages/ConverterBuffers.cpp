/*
 * Turns a COM stream into a zero-terminated buffer, and raw RGBA pixels into a GDI+ bitmap. Stream
 * errors are thrown as _com_error, while the bitmap function reports through a null result or the
 * bitmap's status.
 */
#include "pages/ConverterBuffers.h"

#include <comdef.h>

#include "base/Checked.h"
#include "platform/LockedBits.h"

namespace PDF {
namespace {

// A wide terminator takes two bytes, and an odd size needs one more: after 5 bytes, the third wide
// character is byte 4 with a zero, and bytes 6 and 7 end the text.
constexpr size_t kTerminatorBytes = 3;
constexpr size_t kRgbaBytes = 4;

void Check(HRESULT result) {
    if (FAILED(result)) throw _com_error(result);
}

}  // namespace

Bytes ReadStreamToBuffer(IStream& stream, size_t& size) {
    ULARGE_INTEGER end{};
    Check(stream.Seek({}, STREAM_SEEK_END, &end));
    Check(stream.Seek({}, STREAM_SEEK_SET, nullptr));
    size = SaturatedCast<size_t>(end.QuadPart);
    Bytes buffer(CheckedAdd(size, kTerminatorBytes));
    ULONG read = 0;
    for (size_t done = 0; done < size; done += read) {
        const ULONG chunk = SaturatedCast<ULONG>(size - done);
        Check(stream.Read(buffer.data() + done, chunk, &read));
        // A Read can succeed and still deliver nothing; without this check the loop would never
        // end.
        if (read == 0) throw _com_error(E_FAIL);
    }
    return buffer;
}

std::unique_ptr<Gdiplus::Bitmap> CreateBitmapFromRGBA(uint32_t height, std::span<const uint8_t> pixels,
                                                      uint32_t width) {
    const size_t rowBytes = CheckedMul(size_t{width}, kRgbaBytes);
    // Dividing avoids an overflow of height times row size: for 10 pixels by 3 rows, 120 bytes
    // give 120 / 40 = 3 and pass, 119 give 2 and fail.
    if (pixels.size() / std::max<size_t>(rowBytes, 1) < height) return nullptr;
    auto bitmap =
        std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    const Win::LockedBits bits(*bitmap, all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    if (!bits) return bitmap;
    for (uint32_t y = 0; y < height; ++y) {
        const std::span<const uint8_t> from = pixels.subspan(y * rowBytes, rowBytes);
        const std::span<uint8_t> to = bits.Row(y);
        for (size_t x = 0; x < rowBytes; x += kRgbaBytes) {
            // GDI+ keeps each pixel as blue, green, red, alpha.
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
            to[x + 3] = from[x + 3];
        }
    }
    return bitmap;
}

}  // namespace PDF
