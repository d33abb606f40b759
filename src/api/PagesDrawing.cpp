// Drawing pages onto a caller's GDI+ graphics or device context.

#include <cmath>

#include "api/Boundary.h"
#include "api/Pages.h"
#include "pages/Page.h"
#include "pages/PageDrawing.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "platform/LockedBits.h"
#include "render/DeviceTransform.h"

namespace MV_PDF_LIB {
namespace {

/// Bits of the caller's flags that ask for more than the annotations of a type.
constexpr uint32_t kDrawSelectionsFlag = 0x80000000;
constexpr uint32_t kDrawSignaturesFlag = 0x40000000;
constexpr uint32_t kFullCircle = 360;
/// Rows of a printer band are copied so many bytes at a time.
constexpr size_t kBandBytes = 0x80000;

// Asks the device behind the graphics what it is. The device context is only borrowed and is given
// back before the answer is used, since GDI+ cannot draw on the graphics while it is out. With no
// context to ask, the target counts as not being a printer.
bool IsPrinterGraphics(Gdiplus::Graphics& graphics) {
    const HDC dc = graphics.GetHDC();
    if (!dc) return false;
    const int technology = GetDeviceCaps(dc, TECHNOLOGY);
    graphics.ReleaseHDC(dc);
    return technology == DT_RASPRINTER || technology == DT_PLOTTER;
}

// Values without a case leave the caller's mode untouched, while pixel offset and smoothing are
// set in any case. The changes are undone when DrawPage restores the graphics state.
void SetQuality(Gdiplus::Graphics& graphics, int32_t interpolation, int32_t text) {
    switch (interpolation) {
        case kInterpolationNearest: graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor); break;
        case kInterpolationDefault: graphics.SetInterpolationMode(Gdiplus::InterpolationModeDefault); break;
        case kInterpolationBilinear:
            graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
            break;
        case kInterpolationBicubic: graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic); break;
        default: break;
    }
    switch (text) {
        case kTextAntiAliasGridFit: graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit); break;
        case kTextAntiAlias:
        case 10: graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias); break;
        case kTextClearTypeGridFit: graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit); break;
        default: break;
    }
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
}

/// Prints the page as an image: drawn into a bitmap of the printer's pixels, then copied in bands.
void PrintThroughBitmap(Gdiplus::Graphics& printer, PDF::CPDFPage& page, uint32_t annotationMask, uint32_t flags,
                        int rotation) {
    Gdiplus::Rect bounds;
    {
        // The clip is narrowed only to measure which device pixels the page covers, and this
        // block's end undoes it. The visible box is in page units, so DrawPage must have set its
        // transform before this runs.
        const Win::SavedGraphicsState saved(printer);
        printer.IntersectClip(Win::ToGdiPlus(page.GetVisibleBox()));
        bounds = PDF::Content::GetDeviceClipBounds(printer);
    }
    if (bounds.Width <= 0 || bounds.Height <= 0) return;
    // One bitmap pixel stands for one printer pixel. A page of 8.5 by 11 inches at 600 dpi needs
    // 5100 by 6600 pixels, about 100 MB at three bytes each.
    Gdiplus::Bitmap bitmap(bounds.Width, bounds.Height, PixelFormat24bppRGB);
    bitmap.SetResolution(printer.GetDpiX(), printer.GetDpiY());
    {
        // The offset makes the bitmap's first pixel match the device pixel at the corner of the
        // bounds. The graphics lives only in this block, so that drawing is finished before the
        // pixels are locked.
        const std::unique_ptr<Gdiplus::Graphics> graphics =
            PDF::Content::CreateMatchingGraphics(bitmap, printer, {bounds.X, bounds.Y});
        // A new bitmap starts out black, so the paper colour has to be laid down first.
        graphics->Clear(Gdiplus::Color(0xFFFFFFFF));
        PDF::DrawPage(page, graphics.get(), annotationMask, flags, rotation, 1.0, nullptr);
    }
    const Win::LockedBits pixels(bitmap, {0, 0, bounds.Width, bounds.Height}, Gdiplus::ImageLockModeRead,
                                 PixelFormat24bppRGB);
    const HDC dc = printer.GetHDC();
    if (!pixels || !dc) {
        // A context that was obtained must be given back even when the pixels could not be locked.
        if (dc) printer.ReleaseHDC(dc);
        return;
    }
    {
        const Win::SavedDC saved(dc);
        // The stride is the distance between two neighbouring rows. For a bitmap of a single row,
        // 1 % 1 is 0, so the distance is 0 and the band falls back to one row instead of dividing
        // by zero.
        const size_t stride = pixels.Row(1 % bounds.Height).data() - pixels.Row(0).data();
        // At 5100 pixels a row takes 15300 bytes, so a band holds 524288 / 15300 = 34 rows. The
        // lower limit of 1 keeps the loop moving when a single row is larger than a band.
        const INT rowsPerBand = static_cast<INT>(
            std::clamp<size_t>(stride ? kBandBytes / stride : 1, 1, static_cast<size_t>(bounds.Height)));
        const auto perMetre = [](double dpi) { return static_cast<LONG>(dpi * 1000 / 25.4); };
        for (INT row = 0; row < bounds.Height; row += rowsPerBand) {
            // The last band takes what is left: 6600 rows make 194 bands of 34 and one of 4.
            const INT rows = std::min(rowsPerBand, bounds.Height - row);
            // The height is given as a negative number because the rows run from top to bottom; a
            // positive one would turn each band upside down.
            BITMAPINFO info{};
            info.bmiHeader = {sizeof(BITMAPINFOHEADER),
                              bounds.Width,
                              -rows,
                              1,
                              24,
                              BI_RGB,
                              0,
                              perMetre(printer.GetDpiX()),
                              perMetre(printer.GetDpiY()),
                              0,
                              0};
            StretchDIBits(dc, bounds.X, bounds.Y + row, bounds.Width, rows, 0, 0, bounds.Width, rows,
                          pixels.Row(static_cast<uint32_t>(row)).data(), &info, DIB_RGB_COLORS, SRCCOPY);
        }
    }
    printer.ReleaseHDC(dc);
}

}  // namespace

// Puts the top left corner of the turned page at `origin`, whatever the right angle, on top of any
// transform the graphics already has. The result is the GDI+ status of putting the caller's state
// back.
int32_t CPDFPages::DrawPage(uint32_t index, Gdiplus::Graphics* graphics, PDF_Point origin, double zoom,
                            int32_t rotation, uint32_t flags) {
    PDF::CPDFPage& page = RequirePage(index);
    if (!graphics) throw IExceptionBadPtr();
    uint32_t engineFlags = m_renderOptions | static_cast<uint32_t>(PDF::PageDrawFlag::ClipToCropBox);
    if (flags & kDrawSelectionsFlag) engineFlags |= static_cast<uint32_t>(PDF::PageDrawFlag::Selections);
    if (flags & kDrawSignaturesFlag) engineFlags |= static_cast<uint32_t>(PDF::PageDrawFlag::SignatureControls);
    // The whole flag word goes on as the annotation mask, with the two top bits still in it.
    const uint32_t annotationMask = flags;

    const Gdiplus::GraphicsState state = graphics->Save();
    CallEngine([&] {
        const auto real = [](double value) { return static_cast<Gdiplus::REAL>(value); };
        // GDI+ puts each new transform in front of the earlier ones, so a page point passes
        // through these calls from the last to the first. Reordering them changes where the page
        // lands.
        graphics->TranslateTransform(real(origin.x), real(origin.y));
        // The remainder keeps the sign in C++, so -90 stays -90 and becomes 270 by adding a full
        // circle; 450 becomes 90.
        int angle = rotation % static_cast<int>(kFullCircle);
        if (rotation < 0) angle += static_cast<int>(kFullCircle);
        graphics->RotateTransform(real(angle));
        // Page coordinates grow upwards and those of the graphics downwards, hence the negative
        // vertical scale.
        graphics->ScaleTransform(real(zoom / 100), real(-zoom / 100));
        const PDF::Rect box = page.GetBBox(0);
        const double w = box.Width();
        const double h = box.Height();
        // Turning about the origin swings the page out of the quadrant to the right of and below
        // it, and these shifts bring it back. A 200 by 100 page at 90 degrees and zoom 100 then
        // covers 0 to 100 across and 0 to 200 down. Other angles are turned without a shift.
        switch (angle) {
            case 90: graphics->TranslateTransform(0, real(h)); break;
            case 180: graphics->TranslateTransform(real(-w), real(h)); break;
            case 270: graphics->TranslateTransform(real(-w), 0); break;
            default: break;
        }
        graphics->TranslateTransform(real(-box.left), real(-(box.bottom + h)));
        SetQuality(*graphics, m_interpolationMode, m_textRenderingMode);
        if (m_printAsImage && IsPrinterGraphics(*graphics)) {
            PrintThroughBitmap(*graphics, page, annotationMask, engineFlags, angle);
        } else {
            PDF::DrawPage(page, graphics, annotationMask, engineFlags, angle, 1.0, nullptr);
        }
    });
    return graphics->Restore(state);
}

// The unit decides how long one page unit is on the device, and so how origin and zoom are read.
// The status returned by DrawPage is dropped.
void CPDFPages::DrawPageOnDCEx(uint32_t index, HDC__* dc, int32_t pageUnit, PDF_Point origin, double zoom,
                               int32_t rotation, uint32_t flags) {
    if (!dc) throw IExceptionBadHandle();
    Gdiplus::Graphics graphics(dc);
    graphics.SetPageUnit(static_cast<Gdiplus::Unit>(pageUnit));
    DrawPage(index, &graphics, origin, zoom, rotation, flags);
}

void CPDFPages::DrawPageOnDC(uint32_t index, HDC__* dc, PDF_Point origin, double zoom, int32_t rotation,
                             uint32_t flags) {
    // With pixels as the unit, one page unit at zoom 100 covers one device pixel, so the size on
    // paper or screen depends on the device's resolution.
    DrawPageOnDCEx(index, dc, Gdiplus::UnitPixel, origin, zoom, rotation, flags);
}

}  // namespace MV_PDF_LIB
