#include "api/Bitmaps.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Handles.h"

namespace MV_PDF_LIB {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kMillimetresPerMetre = 1000;
constexpr WORD kBitsOf32BitPixels = 32;
constexpr WORD kBitsOfIndexedPixels = 1;
constexpr int kTwoColours = 2;
constexpr int kBitfieldMasks = 3;

/// The header of a top-down DIB with the bitmap's size and resolution.
BITMAPINFOHEADER TopDownHeader(Gdiplus::Bitmap& bitmap, WORD bitsPerPixel) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = static_cast<LONG>(bitmap.GetWidth());
    header.biHeight = -static_cast<LONG>(bitmap.GetHeight());
    header.biPlanes = 1;
    header.biBitCount = bitsPerPixel;
    header.biCompression = BI_RGB;
    const double perMetre = kMillimetresPerMetre / kMillimetresPerInch;
    header.biXPelsPerMeter = static_cast<LONG>(bitmap.GetHorizontalResolution() * perMetre);
    header.biYPelsPerMeter = static_cast<LONG>(bitmap.GetVerticalResolution() * perMetre);
    return header;
}

/// A DIB section of the locked rows.
HBITMAP MakeSection(const BITMAPINFO& info, const Gdiplus::BitmapData& rows) {
    void* bits = nullptr;
    const Win::WindowDC screen;
    HBITMAP section = CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section) return nullptr;
    if (SetDIBits(screen.Get(), section, 0, rows.Height, rows.Scan0, &info, DIB_RGB_COLORS) == 0) {
        DeleteObject(section);
        return nullptr;
    }
    return section;
}

HBITMAP FromAlphaBitmap(Gdiplus::Bitmap& bitmap) {
    Gdiplus::Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    Gdiplus::BitmapData rows{};
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &rows) != Gdiplus::Ok) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader = TopDownHeader(bitmap, kBitsOf32BitPixels);
    HBITMAP section = MakeSection(info, rows);
    bitmap.UnlockBits(&rows);
    return section;
}

HBITMAP FromIndexedBitmap(Gdiplus::Bitmap& bitmap) {
    Gdiplus::Rect all(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
    Gdiplus::BitmapData rows{};
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat1bppIndexed, &rows) != Gdiplus::Ok) {
        return nullptr;
    }
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[kTwoColours];
    } info{};
    info.header = TopDownHeader(bitmap, kBitsOfIndexedPixels);
    const INT paletteSize = bitmap.GetPaletteSize();
    std::vector<BYTE> paletteBytes(paletteSize > 0 ? static_cast<size_t>(paletteSize) : 0);
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(paletteBytes.data());
    if (paletteSize > 0 && bitmap.GetPalette(palette, paletteSize) == Gdiplus::Ok) {
        for (UINT i = 0; i < palette->Count && i < kTwoColours; ++i) {
            const Gdiplus::Color color(palette->Entries[i]);
            info.colors[i] = {color.GetBlue(), color.GetGreen(), color.GetRed(), 0};
        }
    }
    HBITMAP section = MakeSection(reinterpret_cast<const BITMAPINFO&>(info), rows);
    bitmap.UnlockBits(&rows);
    return section;
}

/// Swaps row i with row height - 1 - i, as a bottom-up DIB becomes a top-down bitmap.
void FlipRows(Gdiplus::BitmapData& rows) {
    if (rows.Stride <= 0) return;
    const size_t stride = static_cast<size_t>(rows.Stride);
    std::vector<BYTE> spare(stride);
    auto* first = static_cast<BYTE*>(rows.Scan0);
    for (UINT i = 0; i < rows.Height / 2; ++i) {
        BYTE* top = first + i * stride;
        BYTE* bottom = first + (rows.Height - 1 - i) * stride;
        std::copy_n(top, stride, spare.data());
        std::copy_n(bottom, stride, top);
        std::copy_n(spare.data(), stride, bottom);
    }
}

/// GDI draws into 32-bit bitmaps without touching their alpha, so a bitmap whose alpha is 0 everywhere holds a
/// drawing, not a transparent picture: its pixels are taken as opaque.
void MakeUnusedAlphaOpaque(std::vector<BYTE>& pixels) {
    constexpr size_t kAlphaOffset = 3;
    constexpr size_t kPixelBytes = 4;
    for (size_t at = kAlphaOffset; at < pixels.size(); at += kPixelBytes) {
        if (pixels[at] != 0) return;
    }
    for (size_t at = kAlphaOffset; at < pixels.size(); at += kPixelBytes)
        pixels[at] = 0xFF;
}

Gdiplus::Bitmap* From32BitPixels(const BITMAPINFOHEADER& header, const std::vector<BYTE>& pixels) {
    const INT width = header.biWidth;
    const INT height = std::abs(header.biHeight);
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData rows{};
    if (bitmap->GetLastStatus() != Gdiplus::Ok ||
        bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &rows) != Gdiplus::Ok) {
        return nullptr;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (INT y = 0; y < height; ++y)
        std::copy_n(pixels.data() + y * rowBytes, rowBytes,
                    static_cast<BYTE*>(rows.Scan0) + static_cast<ptrdiff_t>(y) * rows.Stride);
    if (header.biHeight > 0) FlipRows(rows);
    bitmap->UnlockBits(&rows);
    return bitmap.release();
}

/// Whether the pixels, or the palette that they index, are not all opaque.
bool HasAlpha(Gdiplus::Bitmap& bitmap) {
    const Gdiplus::PixelFormat format = bitmap.GetPixelFormat();
    if (format & (PixelFormatAlpha | PixelFormatPAlpha)) return true;
    if (!(format & PixelFormatIndexed)) return false;
    const INT paletteSize = bitmap.GetPaletteSize();
    if (paletteSize <= 0) return false;
    std::vector<BYTE> paletteBytes(static_cast<size_t>(paletteSize));
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(paletteBytes.data());
    return bitmap.GetPalette(palette, paletteSize) == Gdiplus::Ok && (palette->Flags & Gdiplus::PaletteFlagsHasAlpha);
}

}  // namespace

HBITMAP CreateHBITMAPFromBitmap(Gdiplus::Bitmap* bitmap) {
    if (!bitmap) return nullptr;
    const Gdiplus::PixelFormat format = bitmap->GetPixelFormat();
    // A palette with transparent entries counts as alpha too, which two colours of a DIB could not keep.
    if (HasAlpha(*bitmap)) return FromAlphaBitmap(*bitmap);
    if (format == PixelFormat1bppIndexed) return FromIndexedBitmap(*bitmap);
    HBITMAP result = nullptr;
    if (bitmap->GetHBITMAP(Gdiplus::Color(0xFF, 0xFF, 0xFF, 0xFF), &result) != Gdiplus::Ok) return nullptr;
    return result;
}

Gdiplus::Bitmap* CreateBitmapFromHBITMAP(HBITMAP handle) {
    if (!handle) return nullptr;
    const Win::WindowDC screen;
    struct {
        BITMAPV4HEADER header;
        RGBQUAD colors[256];
    } format{};
    format.header.bV4Size = sizeof format.header;
    if (GetDIBits(screen.Get(), handle, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&format), DIB_RGB_COLORS) == 0) {
        return nullptr;
    }
    const WORD bits = format.header.bV4BitCount;
    if (bits != kBitsOf32BitPixels) return Gdiplus::Bitmap::FromHBITMAP(handle, nullptr);

    const LONG width = format.header.bV4Width;
    const LONG height = format.header.bV4Height;
    if (width <= 0 || height == 0) return nullptr;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD masks[kBitfieldMasks];
    } read{};
    read.header.biSize = sizeof read.header;
    read.header.biWidth = width;
    read.header.biHeight = height;
    read.header.biPlanes = 1;
    read.header.biBitCount = kBitsOf32BitPixels;
    read.header.biCompression = BI_RGB;
    const size_t rows = static_cast<size_t>(std::abs(height));
    std::vector<BYTE> pixels(rows * static_cast<size_t>(width) * 4);
    if (GetDIBits(screen.Get(), handle, 0, static_cast<UINT>(rows), pixels.data(), reinterpret_cast<BITMAPINFO*>(&read),
                  DIB_RGB_COLORS) == 0) {
        return nullptr;
    }
    MakeUnusedAlphaOpaque(pixels);
    return From32BitPixels(read.header, pixels);
}

}  // namespace MV_PDF_LIB
