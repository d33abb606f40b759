// What a colour space's PDF object tells without the space being built.

#include <algorithm>

#include "base/Limits.h"
#include "content/colour/ColorSpace.h"
#include "objects/Objects.h"

namespace PDF::DOM::Tools {
namespace {

struct FamilyName {
    std::string_view name;
    ColorFamily family;
    /// Whether the name is a colour space by itself, not only at the head of an array.
    bool standsAlone;
};

// A name that is not listed here counts as family None, and so has no components and no base in
// the functions below.
constexpr FamilyName kFamilyNames[] = {
    {"DeviceGray", ColorFamily::DeviceGray, true},  {"DeviceRGB", ColorFamily::DeviceRGB, true},
    {"DeviceCMYK", ColorFamily::DeviceCMYK, true},  {"Pattern", ColorFamily::Pattern, true},
    {"CalGray", ColorFamily::CalGray, false},       {"CalRGB", ColorFamily::CalRGB, false},
    {"CalCMYK", ColorFamily::CalCMYK, false},       {"Lab", ColorFamily::Lab, false},
    {"ICCBased", ColorFamily::ICCBased, false},     {"Indexed", ColorFamily::Indexed, false},
    {"Separation", ColorFamily::Separation, false}, {"DeviceN", ColorFamily::DeviceN, false},
};

/// Null for a space given by name.
CPDFObject* GetElement(CPDFObject* space, size_t index) {
    const auto* array = ResolveAs<CPDFArray>(space);
    return array ? array->Get(index) : nullptr;
}

// Bounds counts that come from the document. One above the limit gives 0, the same answer as for
// no colour space, and so does a negative N, which has become a huge size_t by then.
size_t CountOrNone(size_t count) {
    return count <= limits::kColorComponents ? count : 0;
}

}  // namespace

RenderingIntent GetRenderingIntent(std::string_view name) {
    if (name == "AbsoluteColorimetric") return RenderingIntent::AbsoluteColorimetric;
    if (name == "Saturation") return RenderingIntent::Saturation;
    if (name == "Perceptual") return RenderingIntent::Perceptual;
    return RenderingIntent::RelativeColorimetric;
}

// Takes the name itself or the first element of an array. DeviceRGB is recognised both ways,
// whereas CalRGB needs the array that carries its parameters and is None as a bare name.
ColorFamily GetColorSpaceFamily(CPDFObject* object) {
    const auto* bareName = ResolveAs<CPDFName>(object);
    const auto* name = bareName ? bareName : As<CPDFName>(GetElement(object, 0));
    if (!name) return ColorFamily::None;
    const FamilyName* found = std::ranges::find(kFamilyNames, name->GetValue(), &FamilyName::name);
    return found != std::end(kFamilyNames) && (found->standsAlone || !bareName) ? found->family : ColorFamily::None;
}

// The family settles the count except for ICCBased, which has it in the profile's N, and DeviceN,
// which has one component for each listed colourant. Indexed is 1 whatever its base, because a
// sample is a single index. Pattern and None give 0.
size_t GetColorSpaceComponentCount(CPDFObject* object) {
    switch (GetColorSpaceFamily(object)) {
        case ColorFamily::DeviceGray:
        case ColorFamily::CalGray:
        case ColorFamily::Indexed:
        case ColorFamily::Separation: return 1;
        case ColorFamily::DeviceRGB:
        case ColorFamily::CalRGB:
        case ColorFamily::Lab: return 3;
        case ColorFamily::DeviceCMYK:
        case ColorFamily::CalCMYK: return 4;
        case ColorFamily::ICCBased: {
            const auto* profile = As<CPDFStream>(GetElement(object, 1));
            return profile ? CountOrNone(static_cast<size_t>(profile->GetDictionary().GetIntOr("N"))) : 0;
        }
        case ColorFamily::DeviceN: {
            const auto* colorants = As<CPDFArray>(GetElement(object, 1));
            return colorants ? CountOrNone(colorants->GetCount()) : 0;
        }
        default: return 0;
    }
}

// The base follows the family name directly in Pattern and Indexed, but comes after the colourants
// in Separation and DeviceN. A Pattern given by name has no elements, hence no base.
CPDFObject* GetColorSpaceBase(CPDFObject* object) {
    switch (GetColorSpaceFamily(object)) {
        case ColorFamily::Pattern:
        case ColorFamily::Indexed: return GetElement(object, 1);
        case ColorFamily::Separation:
        case ColorFamily::DeviceN: return GetElement(object, 2);
        default: return nullptr;
    }
}

// The depth limit ends the walk when a base refers back to an earlier space. For Indexed over
// Separation over DeviceCMYK, DeviceCMYK is found at depth 2; a null object gives false.
bool ColorSpaceUsesFamily(CPDFObject* object, ColorFamily family) {
    for (size_t depth = 0; object && depth < limits::kColorSpaceDepth; ++depth) {
        if (GetColorSpaceFamily(object) == family) return true;
        object = GetColorSpaceBase(object);
    }
    return false;
}

}  // namespace PDF::DOM::Tools
