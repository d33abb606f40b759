// The code of docs/guides/render.md.
#include <windows.h>

#include <gdiplus.h>
#include <mvpdf/Document.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/Pages.h>

#include <cmath>

using namespace MV_PDF_LIB;

// [bitmap]
/// The page at `index` drawn at `dpi` dots per inch onto white, turned as the page asks. GDI+ must be started.
Gdiplus::Bitmap* DrawPage(IPages& pages, uint32_t index, double dpi) {
    const PDF_Size size = pages.GetPageSize(index);
    const int32_t rotation = pages.GetPageRotation(index);
    const bool sideways = rotation % 180 != 0;
    const double scale = dpi / 72;
    const int width = static_cast<int>(std::lround((sideways ? size.height : size.width) * scale));
    const int height = static_cast<int>(std::lround((sideways ? size.width : size.height) * scale));
    // Some GDI+ builds stroke pens on 24-bit bitmaps on whole pixels; on 32 bits the stroke stays where the path lies.
    auto* bitmap = new Gdiplus::Bitmap(width, height, PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(bitmap);
    graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    // The zoom is in percent of a point to a pixel; the flags choose the annotations drawn with the page.
    pages.DrawPage(index, &graphics, {0, 0}, scale * 100, rotation, kAllAnnotations);
    return bitmap;
}
// [/bitmap]

// [smooth]
/// Whether this GDI+ smooths the edges of paths: a filled triangle then leaves pixels that are partly covered.
bool SmoothsPaths() {
    Gdiplus::Bitmap bitmap(16, 16, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const Gdiplus::PointF triangle[] = {{0, 0}, {16, 0}, {0, 16}};
    const Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    graphics.FillPolygon(&black, triangle, 3);
    for (INT x = 0; x < 16; ++x) {
        Gdiplus::Color color;
        bitmap.GetPixel(x, 15 - x, &color);
        if (color.GetAlpha() > 0 && color.GetAlpha() < 255) return true;
    }
    return false;
}

/// As DrawPage, smooth where GDI+ draws without anti-aliasing (Wine's does): the page is drawn three times larger
/// and each pixel takes the mean of its 3 by 3 samples. Scaling down with DrawImage would not do, since such builds
/// pick samples there too.
Gdiplus::Bitmap* DrawSmoothPage(IPages& pages, uint32_t index, double dpi) {
    constexpr int kFactor = 3;
    if (SmoothsPaths()) return DrawPage(pages, index, dpi);
    Gdiplus::Bitmap* large = DrawPage(pages, index, dpi * kFactor);
    const INT width = static_cast<INT>(large->GetWidth()) / kFactor;
    const INT height = static_cast<INT>(large->GetHeight()) / kFactor;
    auto* bitmap = new Gdiplus::Bitmap(width, height, PixelFormat24bppRGB);
    const Gdiplus::Rect from(0, 0, width * kFactor, height * kFactor);
    const Gdiplus::Rect to(0, 0, width, height);
    Gdiplus::BitmapData samples{};
    Gdiplus::BitmapData pixels{};
    large->LockBits(&from, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &samples);
    bitmap->LockBits(&to, Gdiplus::ImageLockModeWrite, PixelFormat24bppRGB, &pixels);
    for (INT y = 0; y < height; ++y) {
        auto* out = static_cast<BYTE*>(pixels.Scan0) + y * pixels.Stride;
        for (INT x = 0; x < width * 3; ++x) {
            int sum = 0;
            for (int row = 0; row < kFactor; ++row) {
                const auto* line = static_cast<const BYTE*>(samples.Scan0) + (y * kFactor + row) * samples.Stride;
                for (int column = 0; column < kFactor; ++column)
                    sum += line[((x / 3) * kFactor + column) * 3 + x % 3];
            }
            out[x] = static_cast<BYTE>((sum + kFactor * kFactor / 2) / (kFactor * kFactor));
        }
    }
    bitmap->UnlockBits(&pixels);
    large->UnlockBits(&samples);
    delete large;
    return bitmap;
}
// [/smooth]

void PaintPage(IDocument& document, HDC dc) {
    // [dc]
    // Onto a window's or a printer's device context, in its pixels, with no annotations.
    document.GetPages()->DrawPageOnDC(0, dc, {0, 0}, 100, 0, 0);
    // [/dc]
}

void DrawWithDirect2D(IDocument& document) {
    // [direct2d]
    // Where the system has no Direct2D that draws onto device contexts, pages are drawn with GDI+ all the same.
    document.GetPages()->GetConfig()->SetUseDirect2D(true);
    // [/direct2d]
}
