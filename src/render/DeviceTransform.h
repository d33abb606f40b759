#pragma once

#include <functional>

#include <memory>
#include <optional>

#include "base/Geometry.h"
#include "platform/GdiPlus.h"

namespace PDF::Content {

/// From the world space of the Graphics to its device pixels: the world transform, the page unit and the scale.
Matrix GetDeviceTransform(Gdiplus::Graphics& graphics);

/// The visible clip in whole device pixels.
Gdiplus::Rect GetDeviceClipBounds(Gdiplus::Graphics& graphics);
/// Where a path lies on the device: its bounds there, with `bottom` the least y, and whether it is a rectangle whose
/// sides run along the device's axes.
struct DeviceBox {
    Rect bounds;
    bool upright = false;
};
/// Nothing when the path is empty or reaches too far from the device to be trusted.
std::optional<DeviceBox> GetDeviceBox(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path);
/// Whether intersecting a clip that `reach` holds with a path of device box `box` would change nothing: the path is
/// a rectangle upright on the device around all of it.
bool HoldsClip(const std::optional<DeviceBox>& box, const std::optional<Rect>& reach);
/// What holds the clip that `reach` held once it is intersected with a path of device box `box`.
std::optional<Rect> NarrowReach(const std::optional<Rect>& reach, const std::optional<DeviceBox>& box);
/// The whole device pixels that `box` touches, with one more on every side.
Gdiplus::Rect GetPixelsAround(const Rect& box);
/// The clip in device pixels, when it is a rectangle upright on the device, or the visible part of the device where
/// there is none; nothing when the clip has another shape.
std::optional<Gdiplus::Rect> GetDeviceClipRect(Gdiplus::Graphics& graphics);

/// How a path is to be painted, which decides how it may be cut.
enum class PathPaint { Fill, Stroke };

/// GDI+ turns paths into regions with integer arithmetic that overflows far outside any device, and one version ends
/// the process there. A path that reaches that far is cut, in `storage`, to a window around the visible clip, which
/// changes nothing that can be seen. Returns the path to paint: `path` itself, when it stays near enough, and an
/// empty one for a fill that lies outside the clip. `clip` gives the device bounds of the clip, as GetDeviceClipBounds
/// does, or what a caller keeps of them: always when asked with true, and when they are already known with false.
using ClipBoundsSource = std::function<std::optional<Gdiplus::Rect>(bool ask)>;
Gdiplus::GraphicsPath& BoundToDevice(Gdiplus::Graphics& graphics, const ClipBoundsSource& clip,
                                     Gdiplus::GraphicsPath& path, Gdiplus::GraphicsPath& storage, PathPaint paint);

/// A Graphics on `bitmap` whose pixel (0, 0) is the device pixel `origin` of `model`, with the same world space.
std::unique_ptr<Gdiplus::Graphics> CreateMatchingGraphics(Gdiplus::Bitmap& bitmap, Gdiplus::Graphics& model,
                                                          Gdiplus::Point origin);

/// Draws the bitmap onto the device pixels `area` of the Graphics, whatever its transform. One pixel for one, GDI+
/// copies the pixels rather than sampling the bitmap for each of them. The pixels of an `opaque` bitmap replace those
/// below them, which gives the same picture as painting them over and, where GDI+ blends pixel by pixel, takes half
/// the time.
Gdiplus::Status DrawAtDevicePixels(Gdiplus::Graphics& graphics, Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& area,
                                   bool opaque = false);
/// The same for only the pixels of `area` that lie within `part`: nothing is drawn, and Ok returned, where none do.
Gdiplus::Status DrawPartAtDevicePixels(Gdiplus::Graphics& graphics, Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& area,
                                       const Gdiplus::Rect& part, bool opaque = false);

}  // namespace PDF::Content
