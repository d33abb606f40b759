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

/// Steps between the samples of a gradient's colour, which GDI+ interpolates between.
constexpr int kGradientSteps = 16;
/// Rings that a radial gradient is painted with, at most, where GDI+ leaves out a path gradient's preset colours.
constexpr int kMostRadialRings = 256;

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
    const int steps = kGradientSteps;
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

/// The preset colours of a brush, from position 0 upwards.
struct Stops {
    std::vector<Gdiplus::Color> colors;
    std::vector<Gdiplus::REAL> positions;

    void Add(Gdiplus::REAL position, Gdiplus::Color color) {
        positions.push_back(position);
        colors.push_back(color);
    }

    /// The colour at `position`, blended between its two stops as GDI+ blends them.
    Gdiplus::Color At(double position) const {
        size_t above = 0;
        while (above < positions.size() && positions[above] < position)
            ++above;
        if (above == 0) return colors.front();
        if (above == positions.size()) return colors.back();
        const double width = positions[above] - positions[above - 1];
        const double share = width > 0 ? (position - positions[above - 1]) / width : 1;
        const Gdiplus::Color low = colors[above - 1];
        const Gdiplus::Color high = colors[above];
        const auto blend = [&](BYTE a, BYTE b) { return static_cast<BYTE>(std::lround(a + (b - a) * share)); };
        return Gdiplus::Color(blend(low.GetA(), high.GetA()), blend(low.GetR(), high.GetR()),
                              blend(low.GetG(), high.GetG()), blend(low.GetB(), high.GetB()));
    }
};

/// A path gradient over a circle: position 0 at the circle, 1 at the centre point.
struct CircleGradient {
    Point center;
    double radius;
    Point centerPoint;
    Stops stops;
};

/// Where GDI+ leaves out the preset colours, the gradient is painted as the rings that its positions fall on: the
/// circle shrunk towards the centre point, later rings over earlier ones.
void PaintRings(Gdiplus::Graphics& graphics, const CircleGradient& gradient) {
    // Neighbouring rings share their edges: smoothing would leave seams between them.
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    const double scale = std::sqrt(std::fabs(Win::WorldToDevice(graphics).Determinant()));
    const double sweep = (Length(gradient.centerPoint - gradient.center) + gradient.radius) * scale;
    const int rings =
        std::isfinite(sweep) ? static_cast<int>(std::clamp<double>(std::ceil(sweep), 1, kMostRadialRings)) : 1;
    const auto addCircle = [&](Gdiplus::GraphicsPath& path, double position) {
        const Point center = gradient.center + (gradient.centerPoint - gradient.center) * position;
        const double radius = gradient.radius * (1 - position);
        if (!(radius > 0)) return;
        path.AddEllipse(static_cast<Gdiplus::REAL>(center.x - radius), static_cast<Gdiplus::REAL>(center.y - radius),
                        static_cast<Gdiplus::REAL>(2 * radius), static_cast<Gdiplus::REAL>(2 * radius));
    };
    for (int ring = 0; ring < rings; ++ring) {
        const double outer = static_cast<double>(ring) / rings;
        const double inner = static_cast<double>(ring + 1) / rings;
        Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
        addCircle(path, outer);
        addCircle(path, inner);
        if (path.GetPointCount() <= 0) continue;
        const Gdiplus::SolidBrush brush(gradient.stops.At((outer + inner) / 2));
        graphics.FillPath(&brush, &path);
    }
}

void FillRadial(Gdiplus::Graphics& graphics, IRadialGradient& gradient, const Matrix& matrix,
                const GradientColours& colours) {
    PointF from{};
    PointF to{};
    gradient.GetStartCenter(&from);
    gradient.GetEndCenter(&to);
    const Point start{from.x, from.y};
    const Point end{to.x, to.y};
    const double startRadius = std::fabs(gradient.GetStartRadius());
    double endRadius = std::fabs(gradient.GetEndRadius());
    // The stops run from the outside in: position 0 has the colour at t = 1. An extended end holds its colour
    // out to ten times its circle, the gradient itself in the innermost tenth.
    Stops stops;
    const bool extended = gradient.GetExtendEnd();
    if (extended) {
        endRadius *= 10;
        stops.Add(0, colours.At(1));
    }
    for (int k = 0; k <= kGradientSteps; ++k) {
        const double position = static_cast<double>(k) / kGradientSteps;
        stops.Add(static_cast<Gdiplus::REAL>(extended ? 0.9 + position / 10 : position), colours.At(1 - position));
    }
    // The larger circle bounds the brush, and the centre of the other is its centre point.
    const bool endBounds = endRadius > startRadius;
    CircleGradient circle{endBounds ? end : start, endBounds ? endRadius : startRadius, endBounds ? start : end,
                          std::move(stops)};
    if (!(circle.radius > 0) || !std::isfinite(circle.radius)) return;

    if (!Win::PathGradientsDrawPresets()) {
        const Gdiplus::Matrix placement = Win::ToGdiPlus(matrix);
        graphics.MultiplyTransform(&placement, Gdiplus::MatrixOrderPrepend);
        PaintRings(graphics, circle);
        return;
    }
    const auto r = static_cast<Gdiplus::REAL>(circle.radius);
    Gdiplus::GraphicsPath boundary;
    boundary.AddEllipse(static_cast<Gdiplus::REAL>(circle.center.x) - r,
                        static_cast<Gdiplus::REAL>(circle.center.y) - r, 2 * r, 2 * r);
    Gdiplus::PathGradientBrush brush(&boundary);
    if (brush.GetLastStatus() != Gdiplus::Ok) return;
    brush.SetCenterPoint(Win::ToGdiPlus(circle.centerPoint));
    brush.SetCenterColor(colours.At(0));
    brush.SetInterpolationColors(circle.stops.colors.data(), circle.stops.positions.data(),
                                 static_cast<INT>(circle.stops.colors.size()));
    const Gdiplus::Matrix placement = Win::ToGdiPlus(matrix);
    brush.MultiplyTransform(&placement, Gdiplus::MatrixOrderPrepend);
    Gdiplus::RectF bounds;
    graphics.GetVisibleClipBounds(&bounds);
    graphics.FillRectangle(&brush, bounds);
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
        FillRadial(graphics, *radial, matrix, colours);
}

}  // namespace MV_PDF_LIB::RichEdit
