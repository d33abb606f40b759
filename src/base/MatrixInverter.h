#pragma once

#include <optional>

#include "base/Geometry.h"

namespace PDF {

/// Inverts matrices that differ only in their translations, as those of the glyphs along a line do, dividing their
/// common part once. Each inverse is the one that Matrix::Inverted gives, to the bit.
class MatrixInverter {
public:
    std::optional<Matrix> Invert(const Matrix& m);

private:
    bool HasLinearPartOf(const Matrix& m) const;

    bool m_known = false;
    /// The last matrix, of which a to d are used, and their part of its inverse.
    Matrix m_last;
    Matrix m_inverse;
    double m_determinant = 0;
};

}  // namespace PDF
