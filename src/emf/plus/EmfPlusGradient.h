#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "emf/plus/EmfPlusObjects.h"

namespace PDF::Content::EMFPlus {

using Rgb = std::array<double, 3>;

/// The colours along a linear gradient brush from x = 0 to its width: one exponential piece from `colors[i]` to
/// `colors[i + 1]` between consecutive bounds, a single piece when there are no bounds.
struct GradientRamp {
    std::vector<double> bounds;
    std::vector<std::array<Rgb, 2>> pieces;
};

/// The ramp of a brush, its blend or preset colours resampled into `steps` pieces when it has more than that.
/// A brush with a blend or preset list of fewer than two entries, or with both lists, runs from its start colour
/// to its end colour.
GradientRamp RampOf(const BrushData& brush, size_t steps);

}  // namespace PDF::Content::EMFPlus
