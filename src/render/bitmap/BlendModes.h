#pragma once

#include <string_view>

namespace PDF::Content {

/// A separable blend mode: the result of one colour channel from the backdrop's and the paint's, each from 0 to 1.
using BlendFunction = double (*)(double backdrop, double source);

/// The function of a blend mode that mixes each channel on its own (Multiply, Screen, Overlay and the rest of them);
/// null for Normal and Compatible, which paint over the backdrop, for the modes that mix hue, saturation and
/// luminosity across the channels, and for names that are no blend mode.
BlendFunction FindSeparableBlend(std::string_view mode);

}  // namespace PDF::Content
