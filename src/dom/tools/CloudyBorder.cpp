/*
 * Draws cloudy outlines along lines, rectangles, polygons and ellipses as Bézier curves sent to a
 * graphics sink. Fixed bump templates are scaled by the border's intensity and width, laid out on
 * a horizontal line and then turned onto the edge. Straight edges take one opening bump and then
 * repeated ones at a fixed pitch; an ellipse is walked in equal chords with one bump on each.
 * Every curve continues from the sink's current point, so the calls for one outline must follow
 * each other without other path operators between them.
 */
#include "dom/tools/CloudyBorder.h"

#include <cmath>
#include <numbers>

#include "base/Limits.h"
#include "content/Graphics.h"
#include "dom/tools/GeometryAppearance.h"

namespace PDF::DOM::Tools {
namespace {

using Content::IGraphics;

// One curve a row: first control point, second control point, end point.
// clang-format off
/// The first bump of an edge, which starts a little before the edge's start.
constexpr CloudBump kFirstBump = {{
    {-0.206, 1.168}, {0.057, 2.37}, {0.733, 3.345},
    {1.409, 4.32}, {2.443, 4.989}, {3.609, 5.206},
    {4.775, 5.423}, {5.98, 5.17}, {6.961, 4.503},
    {7.942, 3.836}, {8.62, 2.809}, {8.848, 1.645},
    {8.735, 2.225}, {8.508, 2.776}, {8.182, 3.269},
}};

/// Every further bump; its last curve hooks back to where the next one starts.
constexpr CloudBump kRepeatedBump = {{
    {0.493, 0.744}, {1.196, 1.324}, {2.02, 1.667},
    {2.844, 2.01}, {3.752, 2.1}, {4.627, 1.926},
    {5.503, 1.752}, {6.307, 1.321}, {6.937, 0.689},
    {7.567, 0.057}, {7.995, -0.748}, {8.166, -1.624},
    {8.053, -1.044}, {7.826, -0.493}, {7.5, 0},
}};

// clang-format on

constexpr Point kFirstBumpStart = {-4.432, -0.781};
// Continues where the first bump ends: -4.432 + 8.182 = 3.75, and -0.781 + 3.269 is about 2.487.
constexpr Point kRepeatedBumpStart = {3.75, 2.4867};
// Equals the x of the repeated bump's end point, so each bump ends where the next one starts.
// Change them together.
constexpr double kBumpPitch = 7.5;
/// The chord of one bump around an ellipse, and how its template is stretched there.
constexpr double kEllipseChord = 8.5;
// Stretches the pitch to the chord: 7.5 * 1.1333 = 8.5.
constexpr double kEllipseStretchX = 1.1333333333333333;
constexpr double kEllipseStretchY = 1.4;
constexpr double kEllipseBumpLift = 1.5;
/// How far the first bump reaches out beyond its edge, in cloud scales.
constexpr double kBumpReach = 5.1467;
constexpr double kOnEllipseTolerance = 0.0001;

CloudBump Scaled(const CloudBump& bump, double sx, double sy) {
    CloudBump scaled;
    for (size_t i = 0; i < bump.size(); ++i)
        scaled[i] = {bump[i].x * sx, bump[i].y * sy};
    return scaled;
}

/// The turn by -angle about `pivot`.
Matrix TurnAbout(Point pivot, double angle) {
    // The pivot is moved to the origin, the turn is made there, and the pivot is moved back, so
    // the pivot itself stays in place.
    return Matrix::Translation(-pivot.x, -pivot.y) * Matrix::Rotation(-angle) * Matrix::Translation(pivot.x, pivot.y);
}

double Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// A scale that keeps the bumps along `length` within the limit, and is positive.
double BoundedScale(double scale, double length, double pitch) {
    // At this scale the length holds exactly kCloudBumps pitches. A longer edge therefore gets
    // larger bumps instead of more of them.
    const double smallest = length / (pitch * static_cast<double>(limits::kCloudBumps));
    return std::max(scale, smallest);
}

/// The two points of the ellipse above and below x; nothing outside its width.
std::optional<std::pair<Point, Point>> PointsAtX(const Ellipse& e, double x) {
    // With rx 5, ry 3, the centre at 0 and x at 4, squared is 25 - 16 = 9 and the offset 3 / 5 * 3
    // = 1.8, which gives (4, 1.8) and (4, -1.8). The width rx divides and must not be 0.
    const double squared = e.rx * e.rx - (x - e.cx) * (x - e.cx);
    // Rounding can push the leftmost or rightmost point slightly outside; it then counts as the
    // vertex itself, with both points equal.
    if (squared < 0 && squared > -kOnEllipseTolerance) return std::pair{Point{x, e.cy}, Point{x, e.cy}};
    if (!(squared >= 0)) return std::nullopt;
    const double offset = e.ry / e.rx * std::sqrt(squared);
    return std::pair{Point{x, e.cy + offset}, Point{x, e.cy - offset}};
}

double Tolerance(const Ellipse& e) {
    // Far from the origin a double holds fewer places behind the point.
    return std::max(kOnEllipseTolerance, 1e-12 * (std::abs(e.cx) + std::abs(e.cy) + e.rx + e.ry));
}

}  // namespace

double GetCloudScale(double intensity, double width) {
    // Intensity 1 and width 1 give 1. Intensity 2 and width 2 give 8 / 9 + 1 + 1 / 9 = 2.
    return (intensity - 1) * 8 / 9 + 1 + (width - 1) / 9;
}

double GetCloudReach(double intensity, double width) {
    const double scale = GetCloudScale(intensity, width);
    // A scale that is zero, negative or not finite draws no bumps, so it needs no room either.
    return scale > 0 && std::isfinite(scale) ? kBumpReach * scale : 0;
}

// Start shifts the template only; the curves themselves begin at the sink's current point. The
// limit is an x on the unturned line, which is why it is compared before the matrix is applied.
void AddCloudBump(const CloudBump& bump, IGraphics& sink, const Matrix& matrix, Point start, double limit) {
    CloudBump points;
    for (size_t i = 0; i < bump.size(); ++i)
        points[i] = start + bump[i];
    // A bump that passes the limit is cut short. The fourth curve and the hook after it are drawn
    // together or not at all. For a repeated bump of scale 1 at x 3.75 the thresholds are 6.594,
    // 9.253 and 11.317, so a limit of 10 leaves three curves.
    size_t curves = 5;
    if (limit < points[3].x)
        curves = 1;
    else if (limit < points[6].x)
        curves = 2;
    else if (limit < points[9].x)
        curves = 3;
    if (!matrix.IsIdentity()) {
        for (Point& p : points)
            p = matrix.Apply(p);
    }
    for (size_t curve = 0; curve < curves; ++curve) {
        const Point* p = &points[curve * 3];
        sink.CurveTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
    }
}

void AddCloudLine(IGraphics& sink, bool moveFirst, double intensity, double width, Point end, Point start) {
    AddCloudEdge(sink, moveFirst, GetCloudScale(intensity, width), end, start);
}

void AddCloudEdge(IGraphics& sink, bool moveFirst, double scale, Point end, Point start) {
    // Nothing is sent for an edge without length, not even the move, so a caller must not count it
    // as the start of the outline.
    if (end == start) return;
    const double length = Distance(end, start);
    if (!std::isfinite(length) || !std::isfinite(scale)) return;
    if (!(scale > 0)) {
        // No bump has a size: the edge stays straight.
        if (moveFirst)
            sink.MoveTo(start.x, start.y);
        else
            sink.LineTo(start.x, start.y);
        sink.LineTo(end.x, end.y);
        return;
    }
    // Applied even when the caller has already bounded the scale: a scale that is large enough
    // passes unchanged.
    scale = BoundedScale(scale, length, kBumpPitch);

    const double angle = LineAngle(end, start);
    Matrix matrix;
    double limit = end.x;
    if (angle != 0) {
        matrix = TurnAbout(start, angle);
        // The edge is laid out to the right of its start and turned afterwards, so its end lies at
        // start.x plus the length, not at end.x.
        limit = start.x + length;
    }
    const Point first = start + Point{kFirstBumpStart.x * scale, kFirstBumpStart.y * scale};
    const Point mapped = matrix.Apply(first);
    if (moveFirst)
        sink.MoveTo(mapped.x, mapped.y);
    else
        sink.LineTo(mapped.x, mapped.y);
    AddCloudBump(Scaled(kFirstBump, scale, scale), sink, matrix, first, limit);

    const CloudBump repeated = Scaled(kRepeatedBump, scale, scale);
    Point next = start + Point{kRepeatedBumpStart.x * scale, kRepeatedBumpStart.y * scale};
    // At scale 1, an edge of 30 from x 0 gets repeated bumps at 3.75, 11.25, 18.75 and 26.25;
    // 33.75 is past the limit. The counter also ends the loop where coordinates are so large that
    // adding the pitch no longer changes x.
    for (size_t bumps = 0; next.x < limit && bumps < limits::kCloudBumps; ++bumps) {
        AddCloudBump(repeated, sink, matrix, next, limit);
        next.x += kBumpPitch * scale;
    }
}

void AddCloudRectangle(const Annotations::AnnotRect& box, double intensity, double width, IGraphics& sink) {
    const Point topLeft{box.left, box.top};
    const Point topRight{box.right, box.top};
    const Point bottomRight{box.right, box.bottom};
    const Point bottomLeft{box.left, box.bottom};
    // The corners are walked clockwise, with y upwards, because the templates bulge to the left of
    // the walking direction, which is then the outside. Only the first edge moves; the others join
    // on.
    AddCloudLine(sink, true, intensity, width, topRight, topLeft);
    AddCloudLine(sink, false, intensity, width, bottomRight, topRight);
    AddCloudLine(sink, false, intensity, width, bottomLeft, bottomRight);
    AddCloudLine(sink, false, intensity, width, topLeft, bottomLeft);
    sink.ClosePath();
}

void AddCloudPolygon(const std::vector<Point>& vertices, double intensity, double width, IGraphics& sink) {
    double area = 0;
    double perimeter = 0;
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
        // Sums up twice the signed area. The square (0,0), (10,0), (10,10), (0,10), (0,0) gives
        // 200, which is positive and so counter-clockwise. The last vertex is not joined to the
        // first here, so the list must repeat the first vertex to get bumps on the closing edge.
        area += vertices[i].x * vertices[i + 1].y - vertices[i].y * vertices[i + 1].x;
        perimeter += Distance(vertices[i], vertices[i + 1]);
    }
    // This also stops lists of fewer than three vertices, whose area is 0, before size() - 1 is
    // used below.
    if (area == 0 || !std::isfinite(area) || !std::isfinite(perimeter)) return;

    // The bumps of all edges together stay within the limit of one edge.
    double scale = GetCloudScale(intensity, width);
    if (scale > 0) scale = BoundedScale(scale, perimeter, kBumpPitch);
    bool moveFirst = true;
    const auto edge = [&](const Point& from, const Point& to) {
        // Skipped edges leave moveFirst set, so the first edge with a length still opens the path.
        if (from == to) return;
        AddCloudEdge(sink, moveFirst, scale, to, from);
        moveFirst = false;
    };
    // Counter-clockwise vertices are walked backwards, so the outline always runs clockwise.
    if (area > 0) {
        for (size_t k = vertices.size() - 1; k >= 1; --k)
            edge(vertices[k], vertices[k - 1]);
    } else {
        for (size_t k = 0; k + 1 < vertices.size(); ++k)
            edge(vertices[k], vertices[k + 1]);
    }
    sink.ClosePath();
}

void AddCloudEllipse(const Annotations::AnnotRect& box, double intensity, double width, IGraphics& sink) {
    const Ellipse ellipse{(box.right - box.left) / 2, (box.top - box.bottom) / 2, box.left + (box.right - box.left) / 2,
                          box.bottom + (box.top - box.bottom) / 2};
    double scale = GetCloudScale(intensity, width);
    // Radii and scale must be positive and finite, as the code below divides by values derived
    // from them.
    const bool drawable = ellipse.rx > 0 && ellipse.ry > 0 && std::isfinite(ellipse.rx * ellipse.ry) &&
                          std::isfinite(ellipse.cx + ellipse.cy) && scale > 0 && std::isfinite(scale);
    if (!drawable) {
        // A flat ellipse or a bump without size has no cloud: the outline stays smooth.
        AddEllipsePath(sink, box);
        sink.ClosePath();
        return;
    }

    // The exponent, about 1.535, makes the perimeter formula fit a circle: with equal radii r it
    // gives 4r * pi / 2 = 2 * pi * r.
    const double exponent = static_cast<double>(static_cast<float>(std::numbers::ln2)) / std::log(std::numbers::pi / 2);
    const double perimeter =
        4 * std::pow(std::pow(ellipse.ry, exponent) + std::pow(ellipse.rx, exponent), 1 / exponent);
    scale = BoundedScale(scale, perimeter, kEllipseChord);
    const double chord = kEllipseChord * scale;
    const double count = perimeter / chord;
    const double whole = std::trunc(count);
    // Spreads the remainder over the chords. With a perimeter of 100 and a chord of 8.5 the count
    // is 11.76 and 6.5 is left over, so the chord grows to 9.0525 and the scale from 1 to 1.065.
    // The loop's 11 bumps then cover 99.58.
    const double usedChord = chord + (perimeter - whole * chord) * chord / perimeter;
    const double usedScale = scale + usedChord / chord - 1;
    const CloudBump bump = Scaled(kRepeatedBump, kEllipseStretchX * usedScale, kEllipseStretchY * usedScale);

    // Starts at the top, from where NextEllipsePoint proceeds clockwise, as the bumps need to face
    // outwards.
    Point current{ellipse.cx, box.top};
    sink.MoveTo(current.x, current.y);
    // One bump fewer than the count, which BoundedScale keeps within limits.
    for (size_t index = 1; static_cast<double>(index) < count; ++index) {
        const std::optional<Point> next = NextEllipsePoint(ellipse, usedChord, current);
        if (!next) break;
        const Point from{static_cast<float>(current.x), static_cast<float>(current.y)};
        const Point to{static_cast<float>(next->x), static_cast<float>(next->y)};
        const double angle = LineAngle(to, from);
        const Matrix matrix = angle != 0 ? TurnAbout(current, angle) : Matrix{};
        AddCloudBump(bump, sink, matrix, {current.x, current.y + kEllipseBumpLift * usedScale},
                     current.x + usedChord + 1);
        current = *next;
    }
    sink.ClosePath();
}

// Compares heights at the same x, not the shortest distance to the curve.
bool IsPointOnEllipse(const Ellipse& ellipse, Point point) {
    const auto points = PointsAtX(ellipse, point.x);
    if (!points) return false;
    const double tolerance = Tolerance(ellipse);
    return std::abs(points->first.y - point.y) < tolerance || std::abs(points->second.y - point.y) < tolerance;
}

// The bounds may come in either order, and both belong to the range.
bool IsBetween(double value, double a, double b) {
    return a <= b ? value >= a && value <= b : value >= b && value <= a;
}

bool IsInBox(Point point, Point a, Point b) {
    return IsBetween(point.x, a.x, b.x) && IsBetween(point.y, a.y, b.y);
}

// Finds the point clockwise from `from` at a straight distance, not an arc length. It looks at
// most two axis points ahead; if both lie within the distance, `from` comes back unchanged.
std::optional<Point> NextEllipsePoint(const Ellipse& e, double distance, Point from) {
    if (!IsPointOnEllipse(e, from)) return std::nullopt;
    // Listed clockwise: right, bottom, left, top. The tests below pick the next one ahead; the top
    // point itself leads to the right one.
    const Point axes[] = {{e.cx + e.rx, e.cy}, {e.cx, e.cy - e.ry}, {e.cx - e.rx, e.cy}, {e.cx, e.cy + e.ry}};
    size_t first = 3;
    if (from.x >= e.cx && from.y > e.cy)
        first = 0;
    else if (from.x > e.cx && from.y <= e.cy)
        first = 1;
    else if (from.x <= e.cx && from.y < e.cy)
        first = 2;

    Point closer = from;
    for (size_t step = 0; step < 2; ++step) {
        const Point axis = axes[(first + step) % 4];
        // On a circle of radius 10, seen from the top, the right point is 14.14 away. A distance
        // of 9 is searched before it; for 16 the search runs between the right and bottom points,
        // the latter being 20 away.
        if (Distance(from, axis) > distance) return FindEllipsePointAtDistance(e, distance, from, closer, axis);
        closer = axis;
    }
    return from;
}

// Halves the x range between a and b until one end lies at the distance from the reference. Both
// ends must lie on the same quarter of the ellipse, one nearer than the distance and one farther.
std::optional<Point> FindEllipsePointAtDistance(const Ellipse& e, double distance, Point reference, Point a, Point b) {
    const double tolerance = Tolerance(e);
    Point middle = a;
    for (size_t step = 0; step < limits::kEllipseSearchSteps; ++step) {
        if (std::abs(Distance(reference, a) - distance) < tolerance) return a;
        if (std::abs(Distance(reference, b) - distance) < tolerance) return b;
        const auto candidates = PointsAtX(e, (a.x + b.x) / 2);
        if (!candidates) return std::nullopt;
        const bool upper = IsInBox(candidates->first, a, b);
        const bool lower = IsInBox(candidates->second, a, b);
        // The box of a and b decides which of the two points lies on the searched arc. Neither or
        // both in it leaves no clear choice, unless both are the same point.
        if (upper == lower && !(upper && candidates->first == candidates->second)) return std::nullopt;
        middle = upper ? candidates->first : candidates->second;
        const bool inside = Distance(reference, middle) <= distance;
        const auto beyond = [&](Point end) {
            return inside ? Distance(reference, end) > distance : Distance(reference, end) < distance;
        };
        // Keeps the end on the other side of the distance from middle, so the target stays
        // enclosed. With radius 10, the top as reference and distance 9, the first middle (5,
        // 8.66) is 5.18 away and replaces the near end, while the far end at 14.14 stays.
        if (beyond(a))
            b = a;
        else if (!beyond(b))
            return std::nullopt;
        a = middle;
    }
    // The arc has been halved to below what a double tells apart.
    return middle;
}

}  // namespace PDF::DOM::Tools
