#pragma once

#include <array>
#include <cstdint>

#include "content/colour/ColorSpace.h"

namespace PDF {
class CPDFDictionary;
class CPDFStream;
}  // namespace PDF

namespace PDF::DOM::Tools {
struct IFunction;
}

namespace PDF::Content {

/// The colour that a luminosity mask's group is composed on, /BC in the group's colour space; black without one.
/// Outside the group's box the mask keeps the value of this colour.
DOM::Tools::Argb GetMaskBackdrop(const CPDFDictionary& softMask, const CPDFStream& group);

/// The mask's value for each of the 256 levels of its group, through the transfer function.
std::array<uint8_t, 256> MaskLevels(const DOM::Tools::IFunction* transfer);

/// The luminosity of a colour, from 0 to 255.
uint32_t Luminosity(DOM::Tools::Argb color);

}  // namespace PDF::Content
