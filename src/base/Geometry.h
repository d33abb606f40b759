#pragma once

#include <optional>

namespace PDF {

struct Point {
    double x = 0;
    double y = 0;

    friend constexpr bool operator==(Point, Point) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, double factor) { return {a.x * factor, a.y * factor}; }
};

/// A rectangle in the order of a PDF array, with y upwards. Only `Normalized` accepts corners in any order.
struct Rect {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;

    constexpr double Width() const { return right - left; }
    constexpr double Height() const { return top - bottom; }
    constexpr bool IsEmpty() const { return !(left < right && bottom < top); }
    constexpr Point Center() const { return {(left + right) / 2, (bottom + top) / 2}; }
    constexpr bool Contains(Point p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
    constexpr Rect Offset(double dx, double dy) const { return {left + dx, bottom + dy, right + dx, top + dy}; }
    constexpr Rect Inflated(double dx, double dy) const { return {left - dx, bottom - dy, right + dx, top + dy}; }

    Rect Normalized() const;
    /// The smallest rectangle around both; an empty one still counts with its corners.
    Rect United(const Rect& other) const;
    /// The common part; all zeros when the two do not touch.
    Rect Intersected(const Rect& other) const;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

/// An affine transform [a b c d e f] of row vectors, as in PDF and GDI+: `first * second` applies `first` first.
struct Matrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double e = 0;
    double f = 0;

    static constexpr Matrix Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static constexpr Matrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Turns the x axis towards the y axis. Multiples of 90 degrees are exact.
    static Matrix Rotation(double degrees);

    constexpr bool IsIdentity() const { return *this == Matrix{}; }
    constexpr double Determinant() const { return a * d - b * c; }
    constexpr Point Apply(Point p) const { return {p.x * a + p.y * c + e, p.x * b + p.y * d + f}; }
    /// Transforms a direction: the translation is left out.
    constexpr Point ApplyToVector(Point p) const { return {p.x * a + p.y * c, p.x * b + p.y * d}; }
    /// The bounds of the four transformed corners.
    Rect Apply(const Rect& rect) const;
    /// Nothing when the matrix is singular or not finite.
    std::optional<Matrix> Inverted() const;

    friend constexpr bool operator==(const Matrix&, const Matrix&) = default;
    friend constexpr Matrix operator*(const Matrix& m, const Matrix& n) {
        return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d,       m.c * n.a + m.d * n.c,
                m.c * n.b + m.d * n.d, m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f};
    }
};

/// How far the transform can stretch a distance: its larger singular value.
double LargestStretch(const Matrix& m);
/// How many straight lines stand for the cubic curve within `tolerance` of it: from 1 to `most`.
int CountCurveLines(Point p0, Point p1, Point p2, Point p3, double tolerance, double most);

}  // namespace PDF
