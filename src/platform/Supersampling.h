#pragma once

#include <memory>

#include "platform/GdiPlus.h"

namespace Win {

/// Whether this GDI+ smooths the edges of filled paths when asked to; tried once. Where it does not, a drawing
/// that should be smooth is drawn larger and averaged down.
bool SmoothsPaths();

/// A bitmap of 32-bit ARGB pixels, each the average of `factor` by `factor` pixels of `large`, their colours
/// weighted by their alpha. Null when the pixels cannot be read or the bitmap cannot be made.
std::unique_ptr<Gdiplus::Bitmap> AverageDown(Gdiplus::Bitmap& large, int factor);

}  // namespace Win
