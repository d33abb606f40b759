#pragma once

#include "render/bitmap/BitmapData.h"

namespace PDF::DOM::Tools {

using ColorRowSink = std::function<void(std::span<Argb> colors)>;

/// Hands `sink` the rows of `source` as they are at `size`, whatever its format.
void ResampleColors(const CBitmapData& source, PixelSize size, Interpolation interpolation, const ColorRowSink& sink);

/// Where the pixels of an area find their colours in an image that is turned, slanted or mirrored on them: the
/// position in the image, in samples with the first row at the top, of the middle of the area's first pixel, and the
/// steps that one pixel to the right and one pixel down take there.
struct SampleWalk {
    double x = 0;
    double y = 0;
    double acrossX = 1;
    double acrossY = 0;
    double downX = 0;
    double downY = 1;
};

/// Hands `sink` the rows of an area of `area` pixels that show `source` as `walk` lays it on them. The image is first
/// scaled to `scaled` with `interpolation`, which is where it is shrunk; each pixel then takes the sample under its
/// middle, or, unless `interpolation` is nearest neighbour, blends the four nearest ones. Pixels whose middle lies
/// outside the image are transparent. False, and nothing handed, when the walk reaches too far from the image to be
/// followed in fixed point.
bool ResampleTurned(const CBitmapData& source, PixelSize scaled, Interpolation interpolation, const SampleWalk& walk,
                    PixelSize area, const ColorRowSink& sink);

}  // namespace PDF::DOM::Tools
