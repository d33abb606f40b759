#pragma once

#include "base/Geometry.h"

namespace PDF {

/// What a bounding box starts as: one whose right is below its left holds nothing yet.
inline constexpr Rect kEmptyBounds{0, 0, -1, -1};

/// Grows `bounds` to take in the point or rectangle, transformed first if there is a matrix. A NaN moves no edge.
void AddPointToBounds(Point point, Rect& bounds, const Matrix* matrix = nullptr);
void AddRectToBounds(const Rect& rect, Rect& bounds, const Matrix* matrix = nullptr);

/// Whether `point` lies strictly inside `rect`, whose corners may come in any order.
bool PtInRectD(const Rect& rect, Point point);

}  // namespace PDF
