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
    auto* bitmap = new Gdiplus::Bitmap(width, height, PixelFormat24bppRGB);
    Gdiplus::Graphics graphics(bitmap);
    graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    // The zoom is in percent of a point to a pixel; the flags choose the annotations drawn with the page.
    pages.DrawPage(index, &graphics, {0, 0}, scale * 100, rotation, kAllAnnotations);
    return bitmap;
}
// [/bitmap]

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
