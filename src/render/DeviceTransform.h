#pragma once

#include <memory>

#include "base/Geometry.h"
#include "platform/GdiPlus.h"

namespace PDF::Content {

/// From the world space of the Graphics to its device pixels: the world transform, the page unit and the scale.
Matrix GetDeviceTransform(Gdiplus::Graphics& graphics);

/// The visible clip in whole device pixels.
Gdiplus::Rect GetDeviceClipBounds(Gdiplus::Graphics& graphics);

/// A Graphics on `bitmap` whose pixel (0, 0) is the device pixel `origin` of `model`, with the same world space.
std::unique_ptr<Gdiplus::Graphics> CreateMatchingGraphics(Gdiplus::Bitmap& bitmap, Gdiplus::Graphics& model,
                                                          Gdiplus::Point origin);

/// Draws the bitmap onto the device pixels `area` of the Graphics, whatever its transform.
void DrawAtDevicePixels(Gdiplus::Graphics& graphics, Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& area);

}  // namespace PDF::Content
