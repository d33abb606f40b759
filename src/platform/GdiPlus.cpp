#include "platform/GdiPlus.h"

namespace Win {

GdiPlusSession::GdiPlusSession() {
    const Gdiplus::GdiplusStartupInput input;
    m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
}

GdiPlusSession::~GdiPlusSession() {
    if (m_started) Gdiplus::GdiplusShutdown(m_token);
}

Gdiplus::Matrix ToGdiPlus(const PDF::Matrix& matrix) {
    return {static_cast<float>(matrix.a), static_cast<float>(matrix.b), static_cast<float>(matrix.c),
            static_cast<float>(matrix.d), static_cast<float>(matrix.e), static_cast<float>(matrix.f)};
}

PDF::Matrix FromGdiPlus(const Gdiplus::Matrix& matrix) {
    float m[6] = {1, 0, 0, 1, 0, 0};
    matrix.GetElements(m);
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

namespace {

PDF::Matrix ToDevice(Gdiplus::Graphics& graphics, Gdiplus::CoordinateSpace from) {
    Gdiplus::PointF points[3] = {{0, 0}, {1, 0}, {0, 1}};
    graphics.TransformPoints(Gdiplus::CoordinateSpaceDevice, from, points, 3);
    return {points[1].X - points[0].X,
            points[1].Y - points[0].Y,
            points[2].X - points[0].X,
            points[2].Y - points[0].Y,
            points[0].X,
            points[0].Y};
}

}  // namespace

PDF::Matrix WorldToDevice(Gdiplus::Graphics& graphics) {
    return ToDevice(graphics, Gdiplus::CoordinateSpaceWorld);
}

PDF::Matrix PageToDevice(Gdiplus::Graphics& graphics) {
    return ToDevice(graphics, Gdiplus::CoordinateSpacePage);
}

void CopyGraphicsState(Gdiplus::Graphics& source, Gdiplus::Graphics& target, int x, int y) {
    target.SetPageUnit(Gdiplus::UnitPixel);
    target.SetPageScale(1);
    const PDF::Matrix moved = WorldToDevice(source) * PDF::Matrix::Translation(-x, -y);
    const Gdiplus::Matrix transform = ToGdiPlus(moved);
    target.SetTransform(&transform);
    target.SetSmoothingMode(source.GetSmoothingMode());
    target.SetInterpolationMode(source.GetInterpolationMode());
    target.SetPixelOffsetMode(source.GetPixelOffsetMode());
}

bool PathGradientsDrawPresets() {
    static const bool drawn = [] {
        Gdiplus::Bitmap bitmap(8, 8, PixelFormat32bppARGB);
        Gdiplus::GraphicsPath square;
        square.AddRectangle(Gdiplus::RectF(0, 0, 8, 8));
        Gdiplus::PathGradientBrush brush(&square);
        Gdiplus::Color presets[] = {Gdiplus::Color(255, 0, 0, 255), Gdiplus::Color(255, 0, 0, 255)};
        Gdiplus::REAL positions[] = {0, 1};
        brush.SetCenterColor(Gdiplus::Color(255, 0, 0, 255));
        brush.SetInterpolationColors(presets, positions, 2);
        Gdiplus::Graphics(&bitmap).FillRectangle(&brush, 0, 0, 8, 8);
        // The centre takes the centre colour either way; near the edge a brush that leaves the presets out shows
        // its white surround colour.
        Gdiplus::Color pixel;
        bitmap.GetPixel(1, 4, &pixel);
        return pixel.GetBlue() > 200 && pixel.GetRed() < 50;
    }();
    return drawn;
}

}  // namespace Win
