#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/Geometry.h"

namespace PDF {

/// Inverts matrices that differ only in their translations, as those of the glyphs along a line do, dividing their
/// common part once. Each inverse is the one that Matrix::Inverted gives, to the bit.
class MatrixInverter {
public:
    std::optional<Matrix> Invert(const Matrix& m) {
        if (!m_known || !HasLinearPartOf(m)) Learn(m);
        if (!std::isnormal(m_determinant) || !std::isfinite(m.e) || !std::isfinite(m.f)) return std::nullopt;
        Matrix inverse = m_inverse;
        inverse.e = Divide(m.c * m.f - m.d * m.e);
        inverse.f = Divide(m.b * m.e - m.a * m.f);
        return inverse;
    }

private:
    /// Bit for bit, so that a zero of the other sign or a NaN is a new part.
    bool HasLinearPartOf(const Matrix& m) const {
        return Same(m.a, m_last.a) && Same(m.b, m_last.b) && Same(m.c, m_last.c) && Same(m.d, m_last.d);
    }
    static bool Same(double x, double y) { return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y); }
    /// Takes the linear part of `m`, and divides it.
    void Learn(const Matrix& m);
    /// By the determinant.
    double Divide(double numerator) const {
        return m_reciprocal != 0 ? numerator * m_reciprocal : numerator / m_determinant;
    }

    bool m_known = false;
    /// The last matrix, of which a to d are used, and their part of its inverse.
    Matrix m_last;
    Matrix m_inverse;
    double m_determinant = 0;
    /// Of a determinant that is a power of two, such as 1; 0 for any other.
    double m_reciprocal = 0;
};

}  // namespace PDF
