#pragma once

#include "render/bitmap/BitmapData.h"

namespace PDF::DOM::Tools {

using ColorRowSink = std::function<void(std::span<Argb> colors)>;

/// Hands `sink` the rows of `source` as they are at `size`, whatever its format.
void ResampleColors(const CBitmapData& source, PixelSize size, Interpolation interpolation, const ColorRowSink& sink);

}  // namespace PDF::DOM::Tools
