/*
 * Grows bounding boxes and tests points against a rectangle; a point takes the same path as a
 * rectangle, as a box of no size.
 */
#include "objects/Bounds.h"

namespace PDF {

namespace {

/// The point as the graphics library transforms points: in single precision, each result rounded to it.
Point TransformInSinglePrecision(const Matrix& m, Point point) {
    const auto single = [](double value) { return static_cast<float>(value); };
    const float x = single(point.x);
    const float y = single(point.y);
    const float tx = single(single(single(m.a) * x) + single(single(m.c) * y)) + single(m.e);
    const float ty = single(single(single(m.b) * x) + single(single(m.d) * y)) + single(m.f);
    return {single(tx), single(ty)};
}

}  // namespace

void AddPointToBounds(Point point, Rect& bounds, const Matrix* matrix) {
    if (matrix) point = TransformInSinglePrecision(*matrix, point);
    AddRectToBounds({point.x, point.y, point.x, point.y}, bounds);
}

void AddRectToBounds(const Rect& rect, Rect& bounds, const Matrix* matrix) {
    const Rect added = matrix ? matrix->Apply(rect) : rect;
    // A box whose right is below its left is replaced, not united, or {0, 0, -1, -1} would pull
    // the origin in. A first point (3, 4) gives {3, 4, 3, 4}, which already counts as filled.
    bounds = bounds.right < bounds.left ? added : bounds.United(added);
}

bool PtInRectD(const Rect& rect, Point point) {
    // Both comparisons are strict, so a rectangle without width or height contains no point.
    const Rect box = rect.Normalized();
    return box.left < point.x && point.x < box.right && box.bottom < point.y && point.y < box.top;
}

}  // namespace PDF
