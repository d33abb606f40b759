/*
 * Reads a mask's /BC numbers through the colour space of its group, settling on a space that fits
 * their count before converting them.
 */
#include "render/SoftMaskBackdrop.h"

#include <vector>

#include "content/colour/ColorSpace.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/StreamObject.h"

namespace PDF::Content {

DOM::Tools::Argb GetSoftMaskBackdrop(const CPDFDictionary& softMask, CPDFStream& group) {
    const CPDFArray* const backdrop = softMask.GetArray("BC");
    if (!backdrop) return DOM::Tools::kOpaqueBlack;
    const std::vector<double> components = backdrop->GetNumbers();
    const CPDFDictionary* const attributes = group.GetDictionary().GetDictionary("Group");
    DOM::Tools::ColorSpacePtr space = attributes ? DOM::Tools::CreateColorSpace(attributes->Get("CS")) : nullptr;
    // A missing space and one of the wrong size end alike: three numbers beside a one-component
    // /CS go to the device family chosen for three.
    if (!space || space->GetComponentCount() != components.size()) {
        space = DOM::Tools::CreateDeviceColorSpace(DOM::Tools::GetDeviceFamily(components.size()));
    }
    return space->GetColor(components);
}

}  // namespace PDF::Content
