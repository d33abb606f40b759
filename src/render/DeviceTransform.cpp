#include "render/DeviceTransform.h"

namespace PDF::Content {

Matrix GetDeviceTransform(Gdiplus::Graphics& graphics) {
    Gdiplus::PointF points[] = {{0, 0}, {1, 0}, {0, 1}};
    graphics.TransformPoints(Gdiplus::CoordinateSpaceDevice, Gdiplus::CoordinateSpaceWorld, points, 3);
    return {points[1].X - points[0].X,
            points[1].Y - points[0].Y,
            points[2].X - points[0].X,
            points[2].Y - points[0].Y,
            points[0].X,
            points[0].Y};
}

Gdiplus::Rect GetDeviceClipBounds(Gdiplus::Graphics& graphics) {
    const Win::SavedGraphicsState saved(graphics);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(1);
    graphics.ResetTransform();
    Gdiplus::Rect bounds;
    graphics.GetVisibleClipBounds(&bounds);
    return bounds;
}

std::unique_ptr<Gdiplus::Graphics> CreateMatchingGraphics(Gdiplus::Bitmap& bitmap, Gdiplus::Graphics& model,
                                                          Gdiplus::Point origin) {
    auto graphics = std::make_unique<Gdiplus::Graphics>(&bitmap);
    graphics->SetPageUnit(Gdiplus::UnitPixel);
    graphics->SetPageScale(1);
    const Matrix device = GetDeviceTransform(model) * Matrix::Translation(-origin.X, -origin.Y);
    const Gdiplus::Matrix transform = Win::ToGdiPlus(device);
    graphics->SetTransform(&transform);
    graphics->SetSmoothingMode(model.GetSmoothingMode());
    graphics->SetInterpolationMode(model.GetInterpolationMode());
    graphics->SetPixelOffsetMode(model.GetPixelOffsetMode());
    graphics->SetTextRenderingHint(model.GetTextRenderingHint());
    return graphics;
}

void DrawAtDevicePixels(Gdiplus::Graphics& graphics, Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& area) {
    const Win::SavedGraphicsState saved(graphics);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(1);
    graphics.ResetTransform();
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
    graphics.DrawImage(&bitmap, area, 0, 0, area.Width, area.Height, Gdiplus::UnitPixel);
}

}  // namespace PDF::Content
