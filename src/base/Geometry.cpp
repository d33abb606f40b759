#include "base/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
    return common.left <= common.right && common.bottom <= common.top ? common : Rect{};
}

Matrix Matrix::Rotation(double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    double cosine = std::cos(radians);
    double sine = std::sin(radians);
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
    return diagonal({rect.left, rect.bottom}, {rect.right, rect.top})
        .United(diagonal({rect.left, rect.top}, {rect.right, rect.bottom}));
}

std::optional<Matrix> Matrix::Inverted() const {
    const double determinant = Determinant();
    if (!std::isnormal(determinant) || !std::isfinite(e) || !std::isfinite(f)) return std::nullopt;
    return Matrix{d / determinant,
                  -b / determinant,
                  -c / determinant,
                  a / determinant,
                  (c * f - d * e) / determinant,
                  (b * e - a * f) / determinant};
}

}  // namespace PDF
