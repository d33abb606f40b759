/*
 * Finds out by drawing which features the present Direct2D honours, and supplies the target and
 * layer settings that the trials use. Each trial builds a small figure and hands Paints a
 * callback, which draws it on a fresh bitmap and reads one pixel back. Trials that look for a
 * blank pixel also demand a painted one, so that a drawing that did nothing does not pass. The
 * answers are function-local statics: the first factory passed in decides, and later calls return
 * the kept answer without looking at theirs.
 */
#include "platform/Direct2D.h"

#include <wincodec.h>

#include <cfloat>
#include <cstdint>
#include <functional>

#include "platform/Com.h"

namespace Win {
namespace {

constexpr UINT kTrialSide = 16;

/// Whether the pixel at (x, y) is painted after `draw` has drawn in black onto a transparent bitmap of 16 by 16
/// pixels at 96 dpi.
bool Paints(ID2D1Factory& factory, const std::function<void(ID2D1RenderTarget&, ID2D1Brush&)>& draw, UINT x, UINT y) {
    // Declared before the COM pointers so that it is destroyed after them: their objects are
    // released while COM is still started on this thread.
    const ComSession com;
    const auto imaging = CreateInstance<IWICImagingFactory>(CLSID_WICImagingFactory);
    ComPtr<IWICBitmap> bitmap;
    if (!imaging || FAILED(imaging->CreateBitmap(kTrialSide, kTrialSide, GUID_WICPixelFormat32bppPBGRA,
                                                 WICBitmapCacheOnLoad, bitmap.Put())))
        return false;
    const D2D1_RENDER_TARGET_PROPERTIES properties = PremultipliedTargetProperties();
    ComPtr<ID2D1RenderTarget> target;
    ComPtr<ID2D1SolidColorBrush> brush;
    if (FAILED(factory.CreateWicBitmapRenderTarget(bitmap.Get(), &properties, target.Put())) ||
        FAILED(target->CreateSolidColorBrush(D2D1_COLOR_F{0, 0, 0, 1}, brush.Put())))
        return false;
    target->BeginDraw();
    target->Clear(D2D1_COLOR_F{0, 0, 0, 0});
    draw(*target.Get(), *brush.Get());
    // The drawing calls return no status; an error in one of them shows up here.
    if (FAILED(target->EndDraw())) return false;
    const WICRect whole{0, 0, static_cast<INT>(kTrialSide), static_cast<INT>(kTrialSide)};
    ComPtr<IWICBitmapLock> lock;
    UINT size = 0;
    BYTE* pixels = nullptr;
    UINT stride = 0;
    // The last test keeps the read inside the locked buffer. With a stride of 64, pixel (6, 8) has
    // its alpha at byte 8 * 64 + 6 * 4 + 3 = 539 of 1024.
    if (FAILED(bitmap->Lock(&whole, WICBitmapLockRead, lock.Put())) || FAILED(lock->GetStride(&stride)) ||
        FAILED(lock->GetDataPointer(&size, &pixels)) || !pixels || y * stride + x * 4 + 3 >= size)
        return false;
    constexpr BYTE kHalf = 0x80;
    // Alpha is the fourth byte of a BGRA pixel and the only one that tells black ink from the
    // clear background, whose colour bytes are zero as well. The threshold of one half settles
    // pixels that an edge covers in part.
    return pixels[y * stride + x * 4 + 3] >= kHalf;
}

}  // namespace

D2D1_RENDER_TARGET_PROPERTIES PremultipliedTargetProperties() {
    return {D2D1_RENDER_TARGET_TYPE_DEFAULT,
            {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
            96,
            96,
            D2D1_RENDER_TARGET_USAGE_NONE,
            D2D1_FEATURE_LEVEL_DEFAULT};
}

D2D1_LAYER_PARAMETERS WholeTargetLayer(ID2D1Geometry* mask, ID2D1Brush* opacity) {
    // The bounds take in every coordinate, so that only the mask and the opacity brush limit what
    // the layer shows.
    return {{-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX},
            mask,
            D2D1_ANTIALIAS_MODE_PER_PRIMITIVE,
            {1, 0, 0, 1, 0, 0},
            1.0f,
            opacity,
            D2D1_LAYER_OPTIONS_NONE};
}

bool StrokeStylesApply(ID2D1Factory& factory) {
    static const bool apply = [&factory] {
        // A line across the bitmap, 2 pixels wide, dashed 2 widths on and 2 off: its first gap has no ink.
        const FLOAT dashes[] = {2, 2};
        const D2D1_STROKE_STYLE_PROPERTIES style{D2D1_CAP_STYLE_FLAT,
                                                 D2D1_CAP_STYLE_FLAT,
                                                 D2D1_CAP_STYLE_FLAT,
                                                 D2D1_LINE_JOIN_MITER,
                                                 10,
                                                 D2D1_DASH_STYLE_CUSTOM,
                                                 0};
        ComPtr<ID2D1StrokeStyle> dashed;
        if (FAILED(factory.CreateStrokeStyle(&style, dashes, 2, dashed.Put()))) return false;
        const auto draw = [&dashed](ID2D1RenderTarget& target, ID2D1Brush& brush) {
            target.DrawLine({0, 8}, {16, 8}, &brush, 2, dashed.Get());
        };
        // Dash lengths count in pen widths, so 2 at a width of 2 makes 4 pixels: ink from x = 0 to
        // 4, then a gap from 4 to 8. Pixel 2 lies in the dash and pixel 6 in the gap; row 8 is
        // inside the line, which covers y from 7 to 9.
        return Paints(factory, draw, 2, 8) && !Paints(factory, draw, 6, 8);
    }();
    return apply;
}

bool LayersClip(ID2D1Factory& factory) {
    static const bool clip = [&factory] {
        // The whole bitmap filled through a layer whose mask is its left half: the right half has no ink.
        ComPtr<ID2D1RectangleGeometry> half;
        const FLOAT middle = kTrialSide / 2.0f;
        if (FAILED(factory.CreateRectangleGeometry({0, 0, middle, FLOAT{kTrialSide}}, half.Put()))) return false;
        const auto draw = [&half](ID2D1RenderTarget& target, ID2D1Brush& brush) {
            ComPtr<ID2D1Layer> layer;
            // Without a layer nothing is drawn, so the reading at x = 2 finds no ink and the trial
            // answers false.
            if (FAILED(target.CreateLayer(nullptr, layer.Put()))) return;
            const D2D1_LAYER_PARAMETERS parameters = WholeTargetLayer(half.Get(), nullptr);
            target.PushLayer(&parameters, layer.Get());
            target.FillRectangle({0, 0, FLOAT{kTrialSide}, FLOAT{kTrialSide}}, &brush);
            target.PopLayer();
        };
        return Paints(factory, draw, 2, 8) && !Paints(factory, draw, 12, 8);
    }();
    return clip;
}

bool CubicCurvesKept(ID2D1Factory& factory) {
    static const bool kept = [&factory] {
        // An arch over the bitmap's bottom edge, whose cubic side passes above y = 5 at x = 2.5; a quadratic curve
        // through the same ends, with the control point that stands in best, passes lower than y = 8 there.
        ComPtr<ID2D1PathGeometry> arch;
        ComPtr<ID2D1GeometrySink> sink;
        const FLOAT side = kTrialSide;
        if (FAILED(factory.CreatePathGeometry(arch.Put())) || FAILED(arch->Open(sink.Put()))) return false;
        sink->BeginFigure({0, side}, D2D1_FIGURE_BEGIN_FILLED);
        // At t = 1/4 this curve is at x = 2.25 + 0.25 = 2.5 and y = 16 * 0.4375 - 4 * 0.5625 =
        // 4.75. Pixel (2, 7), whose centre is at y = 7.5, therefore lies inside the arch.
        sink->AddBezier({{0, -side / 4}, {side, -side / 4}, {side, side}});
        sink->EndFigure(D2D1_FIGURE_END_CLOSED);
        // The sink reports errors of the figure only here, and the geometry can be filled only
        // after a successful close.
        if (FAILED(sink->Close())) return false;
        const auto draw = [&arch](ID2D1RenderTarget& target, ID2D1Brush& brush) {
            target.FillGeometry(arch.Get(), &brush, nullptr);
        };
        return Paints(factory, draw, 2, 7);
    }();
    return kept;
}

bool OpacityBrushesApply(ID2D1Factory& factory) {
    static const bool apply = [&factory] {
        // Black through an opacity brush whose left half is opaque and right half clear: the right half has no ink.
        ComPtr<ID2D1RectangleGeometry> whole;
        if (FAILED(factory.CreateRectangleGeometry({0, 0, FLOAT{kTrialSide}, FLOAT{kTrialSide}}, whole.Put())))
            return false;
        const auto draw = [&whole](ID2D1RenderTarget& target, ID2D1Brush&) {
            constexpr UINT32 kOpaqueBlack = 0xFF000000;
            constexpr UINT32 kClear = 0;
            const UINT32 black[] = {kOpaqueBlack, kOpaqueBlack};
            const UINT32 half[] = {kOpaqueBlack, kClear};
            const D2D1_BITMAP_PROPERTIES properties{
                {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96, 96};
            // Direct2D takes an opacity brush only together with a bitmap brush whose extend modes
            // are clamped, so the solid brush handed to the callback goes unused.
            // Nearest-neighbour sampling keeps the border between the two mask pixels sharp.
            const D2D1_BITMAP_BRUSH_PROPERTIES clamp{D2D1_EXTEND_MODE_CLAMP, D2D1_EXTEND_MODE_CLAMP,
                                                     D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR};
            // Stretches the bitmaps of 2 by 1 pixels over the target, 8 times across and 16 times
            // down: x = 2 falls on the opaque mask pixel and x = 12 on the clear one.
            const D2D1_BRUSH_PROPERTIES across{1.0f, {kTrialSide / 2.0f, 0, 0, FLOAT{kTrialSide}, 0, 0}};
            ComPtr<ID2D1Bitmap> paint;
            ComPtr<ID2D1Bitmap> mask;
            ComPtr<ID2D1BitmapBrush> paintBrush;
            ComPtr<ID2D1BitmapBrush> maskBrush;
            if (FAILED(target.CreateBitmap({2, 1}, black, sizeof(black), &properties, paint.Put())) ||
                FAILED(target.CreateBitmap({2, 1}, half, sizeof(half), &properties, mask.Put())) ||
                FAILED(target.CreateBitmapBrush(paint.Get(), &clamp, &across, paintBrush.Put())) ||
                FAILED(target.CreateBitmapBrush(mask.Get(), &clamp, &across, maskBrush.Put())))
                return;
            target.FillGeometry(whole.Get(), paintBrush.Get(), maskBrush.Get());
        };
        return Paints(factory, draw, 2, 8) && !Paints(factory, draw, 12, 8);
    }();
    return apply;
}

}  // namespace Win
