/*
 * Implements the rectangle, matrix and curve arithmetic that is not inline in the header.
 * Transformed bounds are built from Normalized and United, and inversion is handed to
 * MatrixInverter, whose Learn stores the values derived from one matrix. The last two functions
 * measure how far a transform stretches and how many lines a curve needs.
 */
#include "base/Geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "base/MatrixInverter.h"

namespace PDF {

Rect Rect::Normalized() const {
    return {std::min(left, right), std::min(bottom, top), std::max(left, right), std::max(bottom, top)};
}

Rect Rect::United(const Rect& other) const {
    return {std::min(left, other.left), std::min(bottom, other.bottom), std::max(right, other.right),
            std::max(top, other.top)};
}

Rect Rect::Intersected(const Rect& other) const {
    const Rect common{std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
                      std::min(top, other.top)};
    // Rectangles that share just an edge keep it: 0 to 10 and 10 to 20 across give a common part
    // of zero width at 10, not the all-zero result.
    return common.left <= common.right && common.bottom <= common.top ? common : Rect{};
}

Matrix Matrix::Rotation(double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    double cosine = std::cos(radians);
    double sine = std::sin(radians);
    // The cosine of 90 degrees comes out near 6e-17 because pi is not exact in a double. Rounding
    // gives exactly 0, 1 or -1 for quarter turns.
    if (std::fmod(degrees, 90) == 0) {
        cosine = std::round(cosine);
        sine = std::round(sine);
    }
    return {cosine, sine, -sine, cosine, 0, 0};
}

Rect Matrix::Apply(const Rect& rect) const {
    const auto diagonal = [this](Point from, Point to) {
        from = Apply(from);
        to = Apply(to);
        return Rect{from.x, from.y, to.x, to.y}.Normalized();
    };
    // Both diagonals are needed, as one can collapse. Turned by 45 degrees, the unit square's
    // first diagonal becomes a vertical line at x = 0, and the second supplies the width from
    // -0.707 to 0.707.
    return diagonal({rect.left, rect.bottom}, {rect.right, rect.top})
        .United(diagonal({rect.left, rect.top}, {rect.right, rect.bottom}));
}

std::optional<Matrix> Matrix::Inverted() const {
    // The inverter is a temporary, so nothing it learns is kept for the next call.
    return MatrixInverter().Invert(*this);
}

void MatrixInverter::Learn(const Matrix& m) {
    m_known = true;
    m_last = m;
    m_determinant = m.Determinant();
    m_inverse = {m.d / m_determinant, -m.b / m_determinant, -m.c / m_determinant, m.a / m_determinant, 0, 0};
    // Dividing by a power of two and multiplying by its reciprocal, which is exact, round the same quotient.
    constexpr uint64_t kSignificand = (uint64_t{1} << (std::numeric_limits<double>::digits - 1)) - 1;
    // All significand bits are zero for a power of two: a determinant of 4 stores 0.25, while 3
    // stores 0, which marks that there is no exact reciprocal.
    m_reciprocal = (std::bit_cast<uint64_t>(m_determinant) & kSignificand) == 0 ? 1 / m_determinant : 0;
}

double LargestStretch(const Matrix& m) {
    const double sum = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
    const double determinant = m.a * m.d - m.b * m.c;
    // Rounding can push the difference slightly below zero, where the square root would give NaN.
    // For a scaling by 3 and 2, sum is 13 and determinant 6, so the inner root is 5 and the result
    // is the root of 18 / 2, which is 3.
    return std::sqrt((sum + std::sqrt(std::max(sum * sum - 4 * determinant * determinant, 0.0))) / 2);
}

int CountCurveLines(Point p0, Point p1, Point p2, Point p3, double tolerance, double most) {
    // The second differences of the control points bound how far the curve bends between two of its lines.
    const double bendX = std::max(std::abs(p0.x - 2 * p1.x + p2.x), std::abs(p1.x - 2 * p2.x + p3.x));
    const double bendY = std::max(std::abs(p0.y - 2 * p1.y + p2.y), std::abs(p1.y - 2 * p2.y + p3.y));
    const double bend = std::sqrt(bendX * bendX + bendY * bendY);
    // One line is near enough wherever the bend stays within four thirds of the tolerance.
    if (bend <= tolerance / 0.75) return 1;
    // The error shrinks with the square of the line count: a bend of 12 at tolerance 0.25 gives
    // the root of 36, so 6 lines.
    const double needed = std::ceil(std::sqrt(0.75 * bend / tolerance));
    // Clamping comes before the cast, so a huge count cannot overflow int; `most` must be at least
    // 1 and fit an int. Infinite or NaN coordinates end as one line.
    return std::isfinite(needed) ? static_cast<int>(std::clamp(needed, 1.0, most)) : 1;
}

}  // namespace PDF
