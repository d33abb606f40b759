#include "platform/MetafileFading.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Handles.h"

namespace Win {
namespace {

/// An attribute set whose colour matrix multiplies alpha by `opacity`.
class FadeAttributes {
public:
    explicit FadeAttributes(double opacity) {
        Gdiplus::ColorMatrix fade = {
            {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
        constexpr int kAlpha = 3;
        fade.m[kAlpha][kAlpha] = static_cast<Gdiplus::REAL>(opacity);
        m_attributes.SetColorMatrix(&fade);
    }
    Gdiplus::ImageAttributes* Get() { return &m_attributes; }

private:
    Gdiplus::ImageAttributes m_attributes;
};

Gdiplus::Status DrawWhole(Gdiplus::Graphics& graphics, Gdiplus::Image& image, const Gdiplus::RectF& target,
                          Gdiplus::ImageAttributes* attributes) {
    return graphics.DrawImage(&image, target, 0, 0, static_cast<Gdiplus::REAL>(image.GetWidth()),
                              static_cast<Gdiplus::REAL>(image.GetHeight()), Gdiplus::UnitPixel, attributes);
}

/// Whether a metafile drawn through a colour matrix that halves alpha comes out half covered.
bool MetafilesTakeColorMatrices() {
    static const bool take = [] {
        constexpr INT kSide = 4;
        const UniqueDC dc(CreateCompatibleDC(nullptr));
        if (!dc) return true;
        Gdiplus::Metafile probe(dc.Get(), Gdiplus::RectF(0, 0, kSide, kSide), Gdiplus::MetafileFrameUnitPixel,
                                Gdiplus::EmfTypeEmfPlusOnly);
        {
            Gdiplus::Graphics recorder(&probe);
            const Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
            recorder.FillRectangle(&black, 0, 0, kSide, kSide);
        }
        Gdiplus::Bitmap pixels(kSide, kSide, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&pixels);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        FadeAttributes half(0.5);
        if (DrawWhole(graphics, probe, Gdiplus::RectF(0, 0, kSide, kSide), half.Get()) != Gdiplus::Ok) return true;
        Gdiplus::Color seen;
        pixels.GetPixel(kSide / 2, kSide / 2, &seen);
        constexpr BYTE kMostOfHalf = 192;
        return seen.GetA() < kMostOfHalf;
    }();
    return take;
}

/// The smallest device rectangle that holds the world rectangle, within the visible clip.
Gdiplus::Rect DeviceBounds(Gdiplus::Graphics& graphics, const Gdiplus::RectF& world) {
    Gdiplus::RectF visible;
    graphics.GetVisibleClipBounds(&visible);
    Gdiplus::RectF shown;
    if (!Gdiplus::RectF::Intersect(shown, world, visible)) return {};
    Gdiplus::PointF corners[4] = {{shown.X, shown.Y},
                                  {shown.GetRight(), shown.Y},
                                  {shown.GetRight(), shown.GetBottom()},
                                  {shown.X, shown.GetBottom()}};
    graphics.TransformPoints(Gdiplus::CoordinateSpaceDevice, Gdiplus::CoordinateSpaceWorld, corners, 4);
    float left = corners[0].X, right = corners[0].X, top = corners[0].Y, bottom = corners[0].Y;
    for (const Gdiplus::PointF& corner : corners) {
        left = std::min(left, corner.X);
        right = std::max(right, corner.X);
        top = std::min(top, corner.Y);
        bottom = std::max(bottom, corner.Y);
    }
    const auto x = static_cast<INT>(std::floor(left));
    const auto y = static_cast<INT>(std::floor(top));
    return {x, y, static_cast<INT>(std::ceil(right)) - x, static_cast<INT>(std::ceil(bottom)) - y};
}

/// The world-to-device mapping of the graphics, page unit and scale included, moved by (-dx, -dy).
Gdiplus::Matrix DeviceMapping(Gdiplus::Graphics& graphics, INT dx, INT dy) {
    Gdiplus::PointF basis[3] = {{0, 0}, {1, 0}, {0, 1}};
    graphics.TransformPoints(Gdiplus::CoordinateSpaceDevice, Gdiplus::CoordinateSpaceWorld, basis, 3);
    return Gdiplus::Matrix(basis[1].X - basis[0].X, basis[1].Y - basis[0].Y, basis[2].X - basis[0].X,
                           basis[2].Y - basis[0].Y, basis[0].X - static_cast<Gdiplus::REAL>(dx),
                           basis[0].Y - static_cast<Gdiplus::REAL>(dy));
}

void DrawThroughPixels(Gdiplus::Graphics& graphics, Gdiplus::Metafile& metafile, const Gdiplus::RectF& target,
                       double opacity) {
    const Gdiplus::Rect device = DeviceBounds(graphics, target);
    if (device.Width <= 0 || device.Height <= 0) return;
    Gdiplus::Bitmap pixels(device.Width, device.Height, PixelFormat32bppPARGB);
    if (pixels.GetLastStatus() != Gdiplus::Ok) return;
    pixels.SetResolution(graphics.GetDpiX(), graphics.GetDpiY());
    {
        Gdiplus::Graphics drawing(&pixels);
        drawing.Clear(Gdiplus::Color(0, 0, 0, 0));
        drawing.SetPageUnit(Gdiplus::UnitPixel);
        drawing.SetSmoothingMode(graphics.GetSmoothingMode());
        drawing.SetInterpolationMode(graphics.GetInterpolationMode());
        const Gdiplus::Matrix mapping = DeviceMapping(graphics, device.X, device.Y);
        drawing.SetTransform(&mapping);
        DrawWhole(drawing, metafile, target, nullptr);
    }
    const SavedGraphicsState saved(graphics);
    graphics.ResetTransform();
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(1);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    FadeAttributes fade(opacity);
    graphics.DrawImage(&pixels, device, 0, 0, device.Width, device.Height, Gdiplus::UnitPixel, fade.Get());
}

}  // namespace

void DrawMetafileFaded(Gdiplus::Graphics& graphics, Gdiplus::Metafile& metafile, const Gdiplus::RectF& target,
                       double opacity) {
    if (MetafilesTakeColorMatrices()) {
        FadeAttributes fade(opacity);
        DrawWhole(graphics, metafile, target, fade.Get());
        return;
    }
    DrawThroughPixels(graphics, metafile, target, opacity);
}

}  // namespace Win
