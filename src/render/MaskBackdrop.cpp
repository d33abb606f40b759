/*
 * Gives soft masks their backdrop colour, a 256-entry table that carries group levels through the
 * transfer function, and the weighting that reduces a colour to one level.
 */
#include "render/MaskBackdrop.h"

#include "content/functions/Function.h"
#include "objects/Array.h"
#include "objects/StreamObject.h"

namespace PDF::Content {

using DOM::Tools::Argb;

Argb GetMaskBackdrop(const CPDFDictionary& softMask, const CPDFStream& group) {
    const CPDFArray* const backdrop = softMask.GetArray("BC");
    if (!backdrop) return DOM::Tools::kOpaqueBlack;
    const std::vector<double> components = backdrop->GetNumbers();
    const CPDFDictionary* const attributes = group.GetDictionary().GetDictionary("Group");
    DOM::Tools::ColorSpacePtr space = attributes ? DOM::Tools::CreateColorSpace(attributes->Get("CS")) : nullptr;
    // Without a colour space from /CS, or when its component count differs from that of /BC, the
    // length of /BC picks a device space.
    if (!space || space->GetComponentCount() != components.size()) {
        space = DOM::Tools::CreateDeviceColorSpace(DOM::Tools::GetDeviceFamily(components.size()));
    }
    return space->GetColor(components);
}

std::array<uint8_t, 256> MaskLevels(const DOM::Tools::IFunction* transfer) {
    std::array<uint8_t, 256> levels{};
    std::vector<double> outputs;
    for (size_t level = 0; level < levels.size(); ++level) {
        // The level itself stands where there is no transfer function or `outputs` is empty.
        levels[level] = static_cast<uint8_t>(level);
        if (!transfer) continue;
        const double input = level / 255.0;
        transfer->Evaluate(std::span(&input, 1), outputs);
        if (!outputs.empty()) levels[level] = DOM::Tools::UnitToByte(outputs[0]);
    }
    return levels;
}

uint32_t Luminosity(Argb color) {
    // The weights sum to 1000, so white gives 255; division truncates, so pure red gives 76.
    return (DOM::Tools::RedOf(color) * 299 + DOM::Tools::GreenOf(color) * 587 + DOM::Tools::BlueOf(color) * 114) / 1000;
}

}  // namespace PDF::Content
