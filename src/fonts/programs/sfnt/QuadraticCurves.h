#pragma once

#include "base/Geometry.h"

#include <array>
#include <vector>

namespace PDF {

using CubicCurve = std::array<Point, 4>;

/// A quadratic curve that starts where the one before it ends.
struct QuadraticSegment {
    Point control;
    Point end;
};

/// Appends quadratic curves that have the tangents of `cubic` at their ends and lie within
/// `tolerance` of it at their middles.
void ApproximateCubic(const CubicCurve& cubic, std::vector<QuadraticSegment>& segments, double tolerance);

}  // namespace PDF
