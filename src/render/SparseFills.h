#pragma once

#include <cstdint>
#include <functional>

#include "platform/GdiPlus.h"

namespace PDF::Content {

/// Bounds of fewer device pixels than this are filled whole: the buffer costs less than finding the figure's pixels.
/// No piece holds more: GDI+ fills its buffer column by column, each pixel a row below the last, which over a buffer
/// of many rows misses the processor's caches at every pixel.
constexpr int64_t kLeastSparseBounds = 1 << 20;

/// Fills the path with one colour in pieces that each hold only a part of its figure, where the figure covers little
/// of its bounds, as a ring or a frame does. GDI+ without smoothing fills the whole bounds of a path into a buffer of
/// its own before it lays the figure's pixels from it, which for a ring around a page costs the page. The pieces are
/// the figure's own pixels within the clip, as GDI+ finds them, so the picture is the same to the pixel; but their
/// edges are whole pixels, so a caller keeps this to a graphics whose paths are not smoothed, over pixels (not a
/// printer or a metafile, which must keep getting paths). A large figure that covers most of its bounds is filled in
/// bands of rows, since GDI+ fills the buffer of a whole fill column by column, slowly where it has many rows.
/// `mayCut` answers that for a fill of large bounds, told how many pixels a whole fill would spend in vain: the empty
/// ones of a sparse figure's bounds, all of a dense one's. `clip` is the device bounds of the visible clip. Answers
/// false, with nothing drawn, where the fill is better made whole.
bool FillSparseFigure(Gdiplus::Graphics& graphics, const Gdiplus::SolidBrush& brush, const Gdiplus::GraphicsPath& path,
                      const Gdiplus::Rect& clip, const std::function<bool(int64_t emptyPixels)>& mayCut);

}  // namespace PDF::Content
