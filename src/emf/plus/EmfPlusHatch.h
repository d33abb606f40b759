#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "emf/plus/EmfPlusObjects.h"

namespace PDF::Content {
class IGraphics;
}

namespace PDF::Content::EMFPlus {

class IPlayerResources;

/// The cell of a hatch pattern: its side, the turn of the pattern, and what is drawn in it.
struct HatchCell {
    double size = 0;
    Matrix matrix;
};

/// The cell of a hatch style for a base cell of `baseSize`; a style that GDI+ does not know draws nothing.
HatchCell HatchCellOf(uint32_t style, double baseSize);

/// Draws one cell: the back colour where no line or set pixel lies, the fore colour elsewhere. Opacities come
/// from `cellResources`, the resources of the pattern itself.
void DrawHatchCell(uint32_t style, double size, Argb fore, Argb back, IGraphics& output,
                   IPlayerResources& cellResources);

}  // namespace PDF::Content::EMFPlus
