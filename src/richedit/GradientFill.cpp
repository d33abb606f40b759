#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "objects/Dictionary.h"
#include "objects/StreamObject.h"
#include "platform/GdiPlus.h"
#include "richedit/BrushFills.h"
#include "richedit/DrawState.h"
#include "richedit/Gradient.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

using PDF::Matrix;
using PDF::Point;

/// Steps between the samples of the colour along an axial gradient, which GDI+ interpolates between: at least so
/// many, and more for a long gradient, so that a function that changes quickly is not lost between them.
constexpr int kFewestAxialSteps = 16;
constexpr int kMostAxialSteps = 256;
/// Device pixels along the axis for each step.
constexpr double kPixelsPerAxialStep = 2;
/// Rings that a radial gradient is painted with between its circles, at most, and through each extension.
constexpr int kMostRadialRings = 256;
constexpr int kExtensionRings = 96;

double Dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}

double Length(Point a) {
    return std::sqrt(Dot(a, a));
}

/// The corners of the visible part of the graphics, in its world space.
std::optional<std::array<Point, 4>> VisibleCorners(Gdiplus::Graphics& graphics) {
    Gdiplus::RectF visible;
    if (graphics.GetVisibleClipBounds(&visible) != Gdiplus::Ok || visible.IsEmptyArea()) return std::nullopt;
    const double right = double{visible.X} + visible.Width;
    const double bottom = double{visible.Y} + visible.Height;
    return std::array<Point, 4>{Point{visible.X, visible.Y}, Point{right, visible.Y}, Point{right, bottom},
                                Point{visible.X, bottom}};
}

/// The gradient's colours, opaque as the gradients answer them, at the fill's opacity.
class GradientColours {
public:
    GradientColours(IGradient& gradient, double opacity)
        : m_linear(dynamic_cast<ILinearGradient*>(&gradient)),
          m_radial(dynamic_cast<IRadialGradient*>(&gradient)),
          m_alpha(static_cast<uint32_t>(std::clamp(opacity, 0.0, 1.0) * 255)) {}

    Gdiplus::Color At(double t) const {
        uint32_t argb = 0xFF000000;
        if (m_linear) m_linear->GetColorAt(&argb, t);
        if (m_radial) m_radial->GetColorAt(&argb, t);
        return Gdiplus::Color((argb & 0x00FFFFFF) | (m_alpha << 24));
    }

private:
    ILinearGradient* m_linear;
    IRadialGradient* m_radial;
    uint32_t m_alpha;
};

/// Keeps the fill to the band of the axis that the gradient paints: between the lines square to it at its
/// ends, and beyond an end only where that end is extended.
void ClipToBand(Gdiplus::Graphics& graphics, Point start, Point along, double from, double to, double sideways) {
    const Point across{-along.y, along.x};
    const Point corners[4] = {start + along * from + across * -sideways, start + along * to + across * -sideways,
                              start + along * to + across * sideways, start + along * from + across * sideways};
    Gdiplus::PointF points[4];
    for (int index = 0; index < 4; ++index)
        points[index] = Win::ToGdiPlus(corners[index]);
    Gdiplus::GraphicsPath band;
    band.AddPolygon(points, 4);
    graphics.SetClip(&band, Gdiplus::CombineModeIntersect);
}

void FillAxial(Gdiplus::Graphics& graphics, ILinearGradient& gradient, const Matrix& matrix,
               const GradientColours& colours, const std::array<Point, 4>& visible) {
    PointF from{};
    PointF to{};
    gradient.GetStartPoint(&from);
    gradient.GetEndPoint(&to);
    const Point start = matrix.Apply(Point{from.x, from.y});
    const Point end = matrix.Apply(Point{to.x, to.y});
    const Point along = end - start;
    const double squared = Dot(along, along);
    if (!(squared > 0) || !std::isfinite(squared)) return;

    // Where the visible area lies along the axis (0 at the start, 1 at the end) and across it.
    double nearest = 0;
    double farthest = 1;
    double sideways = 0;
    for (const Point corner : visible) {
        const double t = Dot(corner - start, along) / squared;
        nearest = std::min(nearest, t);
        farthest = std::max(farthest, t);
        sideways = std::max(sideways, std::fabs(Dot(corner - start, Point{-along.y, along.x})) / squared);
    }
    // An extended end holds its colour as far as the area reaches: the brush's line is drawn out to there, so
    // that the brush never wraps round inside the area.
    const double first = gradient.GetExtendStart() ? nearest - 1 : 0;
    const double last = gradient.GetExtendEnd() ? farthest + 1 : 1;
    ClipToBand(graphics, start, along, first, last, sideways + 1);

    std::vector<Gdiplus::Color> stops;
    std::vector<Gdiplus::REAL> positions;
    const double span = last - first;
    if (first < 0) {
        stops.push_back(colours.At(0));
        positions.push_back(0);
    }
    const PDF::Point onDevice = Win::WorldToDevice(graphics).ApplyToVector(along);
    const double wanted = std::ceil(Length(onDevice) / kPixelsPerAxialStep);
    const int steps = std::isfinite(wanted)
                          ? static_cast<int>(std::clamp<double>(wanted, kFewestAxialSteps, kMostAxialSteps))
                          : kFewestAxialSteps;
    for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        stops.push_back(colours.At(t));
        positions.push_back(static_cast<Gdiplus::REAL>((t - first) / span));
    }
    if (last > 1) {
        stops.push_back(colours.At(1));
        positions.push_back(1);
    }
    positions.front() = 0;
    positions.back() = 1;

    // The brush runs along x from 0 to 1; its transform lays that onto the line with its isolines square to it.
    Gdiplus::LinearGradientBrush brush(Gdiplus::RectF(0, 0, 1, 1), stops.front(), stops.back(),
                                       Gdiplus::LinearGradientModeHorizontal);
    if (brush.GetLastStatus() != Gdiplus::Ok) return;
    brush.SetInterpolationColors(stops.data(), positions.data(), static_cast<INT>(stops.size()));
    brush.SetGammaCorrection(FALSE);
    const Point line = along * span;
    const Point origin = start + along * first;
    const Gdiplus::Matrix placement = Win::ToGdiPlus(Matrix{line.x, line.y, -line.y, line.x, origin.x, origin.y});
    brush.SetTransform(&placement);
    Gdiplus::RectF bounds;
    graphics.GetVisibleClipBounds(&bounds);
    graphics.FillRectangle(&brush, bounds);
}

/// The circles of a radial gradient, t = 0 at the start circle and 1 at the end one.
struct Circles {
    Point start;
    double startRadius;
    Point end;
    double endRadius;

    Point Center(double t) const { return start + (end - start) * t; }
    double Radius(double t) const { return startRadius + (endRadius - startRadius) * t; }
};

/// How far an extension of the circles must run from `t` in direction `sign` to leave the visible area behind
/// or to shrink to a point, in units of t.
double ExtensionLength(const Circles& circles, double t, int sign, const std::array<Point, 4>& visible) {
    const double growth = (circles.endRadius - circles.startRadius) * sign;
    const double travel = Length(circles.end - circles.start);
    if (growth < 0) return -circles.Radius(t) / growth;  // until the radius is 0
    double reach = circles.Radius(t);
    for (const Point corner : visible)
        reach = std::max(reach, Length(corner - circles.Center(t)) + circles.Radius(t));
    const double speed = std::max(growth, travel);
    return speed > 0 ? 2 * reach / speed + 1 : 0;
}

/// Paints the circles from t = `from` to `to` in `rings` steps, later circles over earlier ones: the band
/// that the circles sweep between two steps is what lies inside one of the two circles and not both.
void PaintRings(Gdiplus::Graphics& graphics, const Circles& circles, double from, double to, int rings,
                const GradientColours& colours, std::optional<double> fixed) {
    auto addCircle = [&](Gdiplus::GraphicsPath& path, double t) {
        const Point center = circles.Center(t);
        const double radius = std::max(0.0, circles.Radius(t));
        if (radius <= 0) return;
        path.AddEllipse(static_cast<Gdiplus::REAL>(center.x - radius), static_cast<Gdiplus::REAL>(center.y - radius),
                        static_cast<Gdiplus::REAL>(2 * radius), static_cast<Gdiplus::REAL>(2 * radius));
    };
    for (int ring = 0; ring < rings; ++ring) {
        const double inner = from + (to - from) * ring / rings;
        const double outer = from + (to - from) * (ring + 1) / rings;
        Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
        addCircle(path, inner);
        addCircle(path, outer);
        if (path.GetPointCount() <= 0) continue;
        const Gdiplus::SolidBrush brush(colours.At(fixed ? *fixed : (inner + outer) / 2));
        graphics.FillPath(&brush, &path);
    }
}

void FillRadial(Gdiplus::Graphics& graphics, IRadialGradient& gradient, const Matrix& matrix,
                const GradientColours& colours, const std::array<Point, 4>& visible) {
    PointF from{};
    PointF to{};
    gradient.GetStartCenter(&from);
    gradient.GetEndCenter(&to);
    const Circles circles{
        {from.x, from.y}, std::fabs(gradient.GetStartRadius()), {to.x, to.y}, std::fabs(gradient.GetEndRadius())};
    if (!(std::max(circles.startRadius, circles.endRadius) > 0)) return;
    const std::optional<Matrix> inverse = matrix.Inverted();
    if (!inverse) return;
    // The circles are painted in their own space, which the brush's matrix maps into the fill's.
    std::array<Point, 4> area{};
    for (size_t index = 0; index < area.size(); ++index)
        area[index] = inverse->Apply(visible[index]);
    const Gdiplus::Matrix placement = Win::ToGdiPlus(matrix);
    graphics.MultiplyTransform(&placement, Gdiplus::MatrixOrderPrepend);
    // Neighbouring rings share their edges: smoothing would leave seams between them.
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);

    // A ring for about every device pixel that the circles move or grow across.
    const double scale = std::sqrt(std::fabs(Win::WorldToDevice(graphics).Determinant()));
    const double sweep =
        (Length(circles.end - circles.start) + std::fabs(circles.endRadius - circles.startRadius)) * scale;
    const int rings =
        std::isfinite(sweep) ? static_cast<int>(std::clamp<double>(std::ceil(sweep), 1, kMostRadialRings)) : 1;
    if (gradient.GetExtendStart()) {
        const double length = ExtensionLength(circles, 0, -1, area);
        if (length > 0 && std::isfinite(length))
            PaintRings(graphics, circles, -length, 0, kExtensionRings, colours, 0.0);
    }
    PaintRings(graphics, circles, 0, 1, rings, colours, std::nullopt);
    if (gradient.GetExtendEnd()) {
        const double length = ExtensionLength(circles, 1, 1, area);
        if (length > 0 && std::isfinite(length))
            PaintRings(graphics, circles, 1, 1 + length, kExtensionRings, colours, 1.0);
    }
}

/// A shading of page content may keep itself to a box of its own space.
void ClipToShadingBox(Gdiplus::Graphics& graphics, IGradient& gradient, const Matrix& matrix) {
    const auto* tools = dynamic_cast<const IGradientTools*>(&gradient);
    const PDF::CPDFDictionary* shading =
        tools ? PDF::DictionaryOf(PDF::CPDFObject::Resolve(tools->GetShadingObject())) : nullptr;
    if (!shading || !shading->HasKey("BBox")) return;
    const PDF::Rect box = shading->GetRect("BBox").Normalized();
    const Point corners[4] = {
        {box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}, {box.left, box.top}};
    Gdiplus::PointF points[4];
    for (int index = 0; index < 4; ++index)
        points[index] = Win::ToGdiPlus(matrix.Apply(corners[index]));
    Gdiplus::GraphicsPath outline;
    outline.AddPolygon(points, 4);
    graphics.SetClip(&outline, Gdiplus::CombineModeIntersect);
}

}  // namespace

void FillWithGradient(const Gdiplus::GraphicsPath& path, IGradientBrush& brush, Gdiplus::Graphics& graphics,
                      DrawState& state) {
    IGradient* gradient = brush.GetGradient();
    if (!gradient) return;
    const GradientKind kind = gradient->GetType();
    if (kind != kGradientLinear && kind != kGradientRadial) return;
    const Win::SavedGraphicsState saved(graphics);
    graphics.SetClip(&path, Gdiplus::CombineModeIntersect);
    const Gdiplus::Matrix space = Win::ToGdiPlus(state.matrix);
    graphics.SetTransform(&space);
    Gdiplus::Matrix placement;
    brush.GetMatrix(&placement);
    const Matrix matrix = Win::FromGdiPlus(placement);
    ClipToShadingBox(graphics, *gradient, matrix);
    const std::optional<std::array<Point, 4>> visible = VisibleCorners(graphics);
    if (!visible) return;
    const GradientColours colours(*gradient, brush.GetOpacity() * state.opacity);
    if (auto* axial = dynamic_cast<ILinearGradient*>(gradient); axial && kind == kGradientLinear)
        FillAxial(graphics, *axial, matrix, colours, *visible);
    else if (auto* radial = dynamic_cast<IRadialGradient*>(gradient); radial && kind == kGradientRadial)
        FillRadial(graphics, *radial, matrix, colours, *visible);
}

}  // namespace MV_PDF_LIB::RichEdit
