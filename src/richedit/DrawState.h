#pragma once

#include <cstdint>

#include "base/Geometry.h"

namespace MV_PDF_LIB::RichEdit {

/// Bits of the flags of one drawing call.
enum DrawFlag : uint32_t {
    kDrawNoObjects = 0x4,  ///< the objects are not drawn
    kDrawSelection = 0x8,  ///< the selection is drawn
};

/// The state of one GDI+ drawing call.
class DrawState {
public:
    DrawState(const PDF::Matrix& matrix, uint32_t flags) : matrix(matrix), flags(flags) {}

    PDF::Matrix matrix;
    double opacity = 1.0;
    uint32_t flags;
};

}  // namespace MV_PDF_LIB::RichEdit
