/*
 * Turns the colours of a linear gradient brush into a chain of two-colour pieces with the bounds
 * between them. Blend factors are first mixed into colours, so that blends and presets share the
 * same path through `Ramp`. Short lists keep their own stops, while longer ones are sampled at
 * equal distances. There is one more piece than there are bounds, and alpha is left out
 * throughout.
 */
#include "emf/plus/EmfPlusGradient.h"

#include <algorithm>
#include <functional>

namespace PDF::Content::EMFPlus {
namespace {

constexpr double kFullIntensity = 255;

Rgb ToRgb(Argb color) {
    return {color.Red() / kFullIntensity, color.Green() / kFullIntensity, color.Blue() / kFullIntensity};
}

/// The colour at `share` of the way from the start colour to the end colour.
Rgb Mix(const BrushData& brush, double share) {
    // A share of 0 gives the start colour and 1 the end colour.
    const Rgb start = ToRgb(brush.startColor), end = ToRgb(brush.endColor);
    Rgb mixed;
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = (1 - share) * start[i] + share * end[i];
    return mixed;
}

Rgb Between(const Rgb& from, const Rgb& to, double share) {
    Rgb mixed;
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = from[i] + (to[i] - from[i]) * share;
    return mixed;
}

/// Pieces between the given stops, or `steps` pieces of equal width that sample them.
GradientRamp Ramp(const std::vector<float>& positions, const std::vector<Rgb>& colors, size_t steps) {
    GradientRamp ramp;
    // Lists of unequal length are cut to the shorter one. `RampOf` passes at least two entries of
    // each, which the uses of `colors[0]` and `colors[n - 1]` rely on.
    const size_t n = std::min(positions.size(), colors.size());
    if (n <= steps) {
        // Only inner stops become bounds: positions 0, 0.5 and 1 give the single bound 0.5 and two
        // pieces.
        for (size_t i = 1; i + 1 < n; ++i)
            ramp.bounds.push_back(positions[i]);
        for (size_t i = 0; i + 1 < n; ++i)
            ramp.pieces.push_back({colors[i], colors[i + 1]});
        return ramp;
    }
    Rgb previous = colors[0];
    // `j` is kept from one sample to the next, because `t` only grows and passed stops are not
    // needed again.
    size_t j = 0;
    for (size_t k = 1; k < steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        ramp.bounds.push_back(t);
        // Stays in force when `t` lies at or past the last position, so the colour then holds
        // until the final piece.
        Rgb color = previous;
        while (j < n - 1) {
            if (t < positions[j + 1]) {
                const double width = positions[j + 1] - positions[j];
                // With stops at 0 and 0.5, t = 0.25 gives a share of 0.5. The width is 0 when the
                // first two stops coincide above `t`, and dividing by it must be avoided.
                color = width == 0 ? colors[j] : Between(colors[j], colors[j + 1], (t - positions[j]) / width);
                break;
            }
            ++j;
        }
        ramp.pieces.push_back({previous, color});
        previous = color;
    }
    // The last piece has no bound of its own and ends exactly on the last colour.
    ramp.pieces.push_back({previous, colors[n - 1]});
    return ramp;
}

}  // namespace

GradientRamp RampOf(const BrushData& brush, size_t steps) {
    steps = std::max<size_t>(steps, 1);
    const bool blend = brush.blendFactors.size() >= 2 && brush.blendPositions.size() >= 2;
    const bool presets = brush.presetColors.size() >= 2 && brush.presetPositions.size() >= 2;
    // Equal flags mean that neither list is usable or that both are; either way one piece without
    // bounds remains.
    if (blend == presets) return {{}, {{ToRgb(brush.startColor), ToRgb(brush.endColor)}}};
    std::vector<Rgb> colors;
    if (blend) {
        for (const float factor : brush.blendFactors)
            colors.push_back(Mix(brush, factor));
        return Ramp(brush.blendPositions, colors, steps);
    }
    for (const Argb color : brush.presetColors)
        colors.push_back(ToRgb(color));
    return Ramp(brush.presetPositions, colors, steps);
}

}  // namespace PDF::Content::EMFPlus
