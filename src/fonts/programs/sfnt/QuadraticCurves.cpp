/*
 * Approximates a cubic curve by a chain of quadratic ones. A single quadratic is tried first, with
 * its control where the end tangents cross; if its middle strays too far, the cubic is halved and
 * each half is treated alike. Segments are appended from start to end, because each one takes its
 * start from the one before.
 */
#include "fonts/programs/sfnt/QuadraticCurves.h"

#include <cmath>
#include <optional>
#include <utility>

namespace PDF {
namespace {

/// Each halving divides the error by eight, so this brings any 16-bit glyph within a font unit.
constexpr int kMaxHalvings = 6;
constexpr double kParallelSine = 1e-4;

Point Midpoint(Point a, Point b) {
    return (a + b) * 0.5;
}

double Cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}

double Length(Point vector) {
    return std::sqrt(vector.x * vector.x + vector.y * vector.y);
}

// Splits at the parameter 0.5 by repeated midpoints. Both halves share `middle`, which lies on the
// curve.
std::pair<CubicCurve, CubicCurve> SplitCubic(const CubicCurve& cubic) {
    const Point first = Midpoint(cubic[0], cubic[1]);
    const Point between = Midpoint(cubic[1], cubic[2]);
    const Point last = Midpoint(cubic[2], cubic[3]);
    const Point before = Midpoint(first, between);
    const Point after = Midpoint(between, last);
    const Point middle = Midpoint(before, after);
    return {{cubic[0], first, before, middle}, {middle, after, last, cubic[3]}};
}

/// Nothing when the tangents are parallel or one has no length.
std::optional<Point> IntersectTangents(const CubicCurve& cubic) {
    const Point start = cubic[1] - cubic[0];
    const Point end = cubic[2] - cubic[3];
    // The cross product is compared relative to both lengths, so the test depends on the angle
    // alone. Using `<=` also catches a zero length and so protects the division below.
    if (std::abs(Cross(start, end)) <= kParallelSine * Length(start) * Length(end)) return std::nullopt;
    // For (0,0), (2,2), (4,2), (6,0) the factor is 12 / 8 = 1.5, which puts the control at (3,3).
    return cubic[0] + start * (Cross(cubic[3] - cubic[0], end) / Cross(start, end));
}

bool QuadraticFitsCubic(const CubicCurve& cubic, Point control, double tolerance) {
    const Point onCubic = SplitCubic(cubic).first[3];
    const Point onQuadratic = Midpoint(Midpoint(cubic[0], control), Midpoint(control, cubic[3]));
    return Length(onCubic - onQuadratic) < tolerance;
}

bool IsStraight(const CubicCurve& cubic, double tolerance) {
    const Point chord = cubic[3] - cubic[0];
    const auto isNearChord = [&](Point point) {
        // Multiplying by the chord's length avoids dividing by it. When the curve ends where it
        // starts, only controls on that point count as straight, so a loop is still split.
        return point == cubic[0] || std::abs(Cross(point - cubic[0], chord)) < tolerance * Length(chord);
    };
    return isNearChord(cubic[1]) && isNearChord(cubic[2]);
}

void Approximate(const CubicCurve& cubic, std::vector<QuadraticSegment>& segments, double tolerance, int halvings) {
    const std::optional<Point> control = IntersectTangents(cubic);
    if (control && QuadraticFitsCubic(cubic, *control, tolerance)) {
        segments.push_back({*control, cubic[3]});
    } else if (halvings == kMaxHalvings || IsStraight(cubic, tolerance)) {
        segments.push_back({Midpoint(cubic[1], cubic[2]), cubic[3]});
    } else {
        const auto [first, second] = SplitCubic(cubic);
        Approximate(first, segments, tolerance, halvings + 1);
        Approximate(second, segments, tolerance, halvings + 1);
    }
}

}  // namespace

void ApproximateCubic(const CubicCurve& cubic, std::vector<QuadraticSegment>& segments, double tolerance) {
    Approximate(cubic, segments, tolerance, 0);
}

}  // namespace PDF
