#pragma once

#include <compare>
#include <cstdint>

namespace PDF::DOM::Tools {

/// The fraction of its size that an image and its own mask are each decoded at: an image and its /SMask or /Mask
/// cover the same area whatever their samples, so each has a step of its own.
struct DecodeSteps {
    uint32_t image = 1;
    uint32_t mask = 1;

    bool Reduces() const { return image > 1 || mask > 1; }
    auto operator<=>(const DecodeSteps&) const = default;
};

}  // namespace PDF::DOM::Tools
