#pragma once

#include "base/Geometry.h"
#include "platform/Windows.h"

namespace Win {

/// The caret's top-left corner in window pixels and the sizes handed to the system, for a caret whose ends lie at
/// `from` and `from` + (`w`, `h`). A drawn line has the sizes of its bitmap; a bar (`w` or `h` 0) is as thick as
/// the system's border across it.
struct CaretPlacement {
    double left;
    double top;
    int width;
    int height;
};
CaretPlacement PlaceCaret(PDF::Point from, int w, int h);

/// Makes `window`'s caret the line from `start` to `start` + (0, `height`), both taken through `matrix` into window
/// pixels, and puts it there. Upright text gets the plain thin caret; turned or slanted text a drawn line two
/// pixels wide. `caret` holds the bitmap of the previous caret, which is hidden and deleted, and receives the new
/// one (null when the plain caret serves). False when the caret could not be made.
bool SetSlantedCaret(HWND window, HBITMAP& caret, PDF::Point start, double height, const PDF::Matrix& matrix);

}  // namespace Win
