#include "objects/Bounds.h"

namespace PDF {

void AddPointToBounds(Point point, Rect& bounds, const Matrix* matrix) {
    AddRectToBounds({point.x, point.y, point.x, point.y}, bounds, matrix);
}

void AddRectToBounds(const Rect& rect, Rect& bounds, const Matrix* matrix) {
    const Rect added = matrix ? matrix->Apply(rect) : rect;
    bounds = bounds.right < bounds.left ? added : bounds.United(added);
}

bool PtInRectD(const Rect& rect, Point point) {
    const Rect box = rect.Normalized();
    return box.left < point.x && point.x < box.right && box.bottom < point.y && point.y < box.top;
}

}  // namespace PDF
