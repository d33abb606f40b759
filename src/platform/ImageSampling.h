#pragma once

#include "platform/GdiPlus.h"

namespace Win {

/// Where GDI+ puts the samples of a scaled image under the given modes, as the offset, in samples, to add to the
/// source rectangle of DrawImage so that each sample lies at the centre of its cell. Some implementations put the
/// samples of interpolated images at the corners of their cells, which moves the whole image up and left by half a
/// sample; there the answer is (-0.5, -0.5), elsewhere (0, 0). Found once for each pair of modes by drawing.
Gdiplus::PointF GetImageSampleOffset(Gdiplus::InterpolationMode interpolation, Gdiplus::PixelOffsetMode offset);

}  // namespace Win
