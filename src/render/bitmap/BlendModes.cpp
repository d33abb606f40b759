/*
 * Finds the formula of a blend mode by its name in a constant table and returns it as a plain
 * function pointer. The formulas keep no state and take the backdrop `b` before the source `s`, an
 * order that matters where the two play different parts.
 */
#include "render/bitmap/BlendModes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace PDF::Content {
namespace {

double Multiply(double b, double s) {
    return b * s;
}

double Screen(double b, double s) {
    return b + s - b * s;
}

double HardLight(double b, double s) {
    // Both halves give `b` at 0.5, so the result does not jump there.
    return s <= 0.5 ? Multiply(b, 2 * s) : Screen(b, 2 * s - 1);
}

double Overlay(double b, double s) {
    return HardLight(s, b);
}

double Darken(double b, double s) {
    return std::min(b, s);
}

double Lighten(double b, double s) {
    return std::max(b, s);
}

double ColorDodge(double b, double s) {
    // Comes first, so a backdrop of 0 stays 0 even where `s` is 1.
    if (b <= 0) return 0;
    return s >= 1 ? 1 : std::min(1.0, b / (1 - s));
}

double ColorBurn(double b, double s) {
    if (b >= 1) return 1;
    return s <= 0 ? 0 : 1 - std::min(1.0, (1 - b) / s);
}

double SoftLight(double b, double s) {
    if (s <= 0.5) return b - (1 - 2 * s) * b * (1 - b);
    // The two curves meet at 0.25, where both give 0.5.
    const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
    return b + (2 * s - 1) * (d - b);
}

double Difference(double b, double s) {
    return std::abs(b - s);
}

double Exclusion(double b, double s) {
    return b + s - 2 * b * s;
}

struct NamedBlend {
    std::string_view name;
    BlendFunction function;
};

constexpr NamedBlend kSeparableBlends[] = {
    {"Multiply", Multiply},   {"Screen", Screen},         {"Overlay", Overlay},     {"Darken", Darken},
    {"Lighten", Lighten},     {"ColorDodge", ColorDodge}, {"ColorBurn", ColorBurn}, {"HardLight", HardLight},
    {"SoftLight", SoftLight}, {"Difference", Difference}, {"Exclusion", Exclusion},
};

}  // namespace

BlendFunction FindSeparableBlend(std::string_view mode) {
    const auto* const found = std::ranges::find(kSeparableBlends, mode, &NamedBlend::name);
    // Names match exactly, case included; a miss gives null, which the caller must test before
    // calling.
    return found == std::end(kSeparableBlends) ? nullptr : found->function;
}

}  // namespace PDF::Content
