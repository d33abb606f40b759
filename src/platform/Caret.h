#pragma once

#include "base/Geometry.h"
#include "platform/Windows.h"

namespace Win {

/// Makes `window`'s caret the line from `start` to `start` + (0, `height`), both taken through `matrix` into window
/// pixels, and puts it there. Upright text gets the plain thin caret; turned or slanted text a drawn line two
/// pixels wide. `caret` holds the bitmap of the previous caret, which is hidden and deleted, and receives the new
/// one (null when the plain caret serves). False when the caret could not be made.
bool SetSlantedCaret(HWND window, HBITMAP& caret, PDF::Point start, double height, const PDF::Matrix& matrix);

}  // namespace Win
