/*
 * Builds ellipses, arcs, pies and cardinal splines as points with matching type bytes, then
 * replays them through PlayPath. The shapes append through Start, Line, Curve and Close, which
 * keep the two vectors equally long, so index i means the same point in both. Arcs and splines
 * both end up as cubic Bézier segments, three points each after the current one. Figures pile up
 * in the order they are added until Emit writes them all.
 */
#include "emf/plus/EmfPlusShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/EmfPlusPath.h"

namespace PDF::Content::EMFPlus {
namespace {

enum PointType : uint8_t {
    kStart = 0,
    kLine = 1,
    kBezier = 3,
    kClose = 0x80,
};

constexpr double kQuarterTurn = 90;
/// A cardinal spline's tangent at a point is the chord through its neighbours times tension / 3.
constexpr double kTangentShare = 1.0 / 3;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

/// The angle of the point on the ellipse that lies in the direction `degrees` from its centre, as the angle
/// on the unit circle before the circle is stretched into the ellipse.
double Parametric(double degrees, double rx, double ry) {
    const double radians = Radians(degrees);
    // With a zero radius atan2 could return only multiples of a quarter turn, so the angle is kept
    // as it is.
    if (rx == 0 || ry == 0) return radians;
    // atan2 forgets whole turns, so they are set aside and added back: on a circle 450 gives 90
    // plus 360, and -90 gives 270 minus 360.
    const double turns = std::floor(degrees / 360);
    double angle = std::atan2(rx * std::sin(radians), ry * std::cos(radians));
    if (angle < 0) angle += 2 * std::numbers::pi;
    return angle + turns * 2 * std::numbers::pi;
}

}  // namespace

void Figures::Start(Point point) {
    m_points.emplace_back(static_cast<float>(point.x), static_cast<float>(point.y));
    m_types.push_back(kStart);
}

void Figures::Line(Point point) {
    m_points.emplace_back(static_cast<float>(point.x), static_cast<float>(point.y));
    m_types.push_back(kLine);
}

void Figures::Curve(Point first, Point second, Point end) {
    for (const Point point : {first, second, end}) {
        m_points.emplace_back(static_cast<float>(point.x), static_cast<float>(point.y));
        m_types.push_back(kBezier);
    }
}

void Figures::Close() {
    // The flag joins the last point's type instead of adding a point: a curve's 3 becomes 0x83.
    if (!m_types.empty()) m_types.back() |= kClose;
}

void Figures::ArcCurves(const RectF& rect, float startAngle, float sweepAngle, bool startFigure) {
    const double rx = rect.width / 2.0, ry = rect.height / 2.0;
    const Point centre{rect.x + rx, rect.y + ry};
    const auto at = [&](double t) { return Point{centre.x + rx * std::cos(t), centre.y + ry * std::sin(t)}; };
    // Angles that are no numbers give no arc.
    if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return;
    // A full turn at most, as GDI+ draws it.
    const double sweep = std::clamp<double>(sweepAngle, -360, 360);
    // A sweep of 100 gives two pieces of 50. The small subtraction keeps rounding noise from
    // adding a piece, and the minimum of one keeps a zero sweep from dividing by zero below.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / kQuarterTurn - 1e-9)));
    double from = Parametric(startAngle, rx, ry);
    const double step = sweep / pieces;
    if (startFigure)
        Start(at(from));
    else
        Line(at(from));
    for (int i = 1; i <= pieces; ++i) {
        // A full turn advances in equal parametric steps, four of 90 degrees, so that they add up
        // to one whole turn and the last piece ends where the first began.
        const double to = std::abs(sweep) == 360 ? from + Radians(step) : Parametric(startAngle + step * i, rx, ry);
        double delta = to - from;
        // The parametric angle runs the same way as the sweep.
        if (sweep > 0 && delta < 0) delta += 2 * std::numbers::pi;
        if (sweep < 0 && delta > 0) delta -= 2 * std::numbers::pi;
        // The usual cubic fit of an arc: k is about 0.5523 for a quarter turn. A negative delta
        // makes k negative, which turns the control points round for a backward sweep.
        const double k = 4.0 / 3 * std::tan(delta / 4);
        const Point p0 = at(from), p3 = at(from + delta);
        const Point c1{p0.x - k * rx * std::sin(from), p0.y + k * ry * std::cos(from)};
        const Point c2{p3.x + k * rx * std::sin(from + delta), p3.y - k * ry * std::cos(from + delta)};
        Curve(c1, c2, p3);
        from += delta;
    }
}

void Figures::AddEllipse(const RectF& rect) {
    ArcCurves(rect, 0, 360, true);
    Close();
}

void Figures::AddArc(const RectF& rect, float startAngle, float sweepAngle) {
    ArcCurves(rect, startAngle, sweepAngle, true);
}

void Figures::AddPie(const RectF& rect, float startAngle, float sweepAngle) {
    // The centre comes first, so the arc joins it with a line and Close draws the other radius.
    Start({rect.x + rect.width / 2.0, rect.y + rect.height / 2.0});
    ArcCurves(rect, startAngle, sweepAngle, false);
    Close();
}

void Figures::AddClosedCurve(std::span<const Point> points, float tension) {
    const size_t n = points.size();
    if (n < 2) return;
    const double share = tension * kTangentShare;
    const auto p = [&](size_t i) { return points[(i + n) % n]; };
    Start(points[0]);
    for (size_t i = 0; i < n; ++i) {
        const Point from = p(i), to = p(i + 1);
        // Adding n - 1 steps back one point without taking the unsigned index below zero.
        const Point before = p(i + n - 1), after = p(i + 2);
        Curve(from + (to - before) * share, to - (after - from) * share, to);
    }
    Close();
}

void Figures::AddCurve(std::span<const Point> points, uint32_t offset, uint32_t segments, float tension) {
    const size_t n = points.size();
    // The size test must come first, as n - 1 would wrap for no points. The offset has to leave at
    // least one segment after it.
    if (n < 2 || offset >= n - 1) return;
    // Five points with offset 2 leave two segments, so a request for 9 is cut to 2.
    segments = static_cast<uint32_t>(std::min<size_t>(segments, n - 1 - offset));
    if (segments == 0) return;
    const double share = tension * kTangentShare;
    // Past either end the end point stands in for its missing neighbour: with points at 0 and 6
    // and tension 0.5, the first control point lies at 1.
    const auto p = [&](size_t i, ptrdiff_t step) {
        const ptrdiff_t index =
            std::clamp<ptrdiff_t>(static_cast<ptrdiff_t>(i) + step, 0, static_cast<ptrdiff_t>(n) - 1);
        return points[static_cast<size_t>(index)];
    };
    Start(points[offset]);
    for (size_t i = offset; i < offset + segments; ++i) {
        const Point from = points[i], to = points[i + 1];
        Curve(from + (to - p(i, -1)) * share, to - (p(i, 2) - from) * share, to);
    }
}

void Figures::Emit(IGraphics& output) const {
    PlayPath(m_points, Matrix{}, m_points.size(), m_types, output);
}

}  // namespace PDF::Content::EMFPlus
