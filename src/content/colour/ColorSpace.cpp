/*
 * Builds colour spaces from PDF names and arrays, and answers questions about finished ones.
 * CreateColorSpace starts a fresh nesting stack and hands over to Create, which calls itself for
 * base spaces and, by way of CreateProfileAlternate, for the alternates of ICC profiles, so one
 * stack covers the whole descent. Family and base are read from the PDF object before anything is
 * constructed. CreateColorSpaceFromName sits on top and prefers the document's default spaces to
 * the plain device ones.
 */
#include "content/colour/ColorSpace.h"

#include <algorithm>

#include "base/Limits.h"
#include "base/NestingGuard.h"
#include "content/colour/CieSpaces.h"
#include "content/colour/SpecialSpaces.h"
#include "objects/Objects.h"

namespace PDF::DOM::Tools {
namespace {

// Declared ahead because Create and CreateProfileAlternate call each other.
ColorSpacePtr Create(CPDFObject* object, NestingStack& inProgress);

ColorSpacePtr CreateDeviceSpace(ColorFamily family, CPDFObject* object) {
    switch (family) {
        case ColorFamily::DeviceGray: return std::make_shared<CDeviceGrayColorSpace>(object);
        case ColorFamily::DeviceRGB: return std::make_shared<CDeviceRGBColorSpace>(object);
        case ColorFamily::DeviceCMYK:
        case ColorFamily::CalCMYK: return std::make_shared<CDeviceCMYKColorSpace>(object);
        default: return std::make_shared<CColorSpace>(object);
    }
}

// N is consulted only when Create returns null, that is, when Alternate is absent or resolves to
// nothing. An Alternate of unknown form still yields a space of family None, which wins over N.
ColorSpacePtr CreateProfileAlternate(const CPDFStream* profile, NestingStack& inProgress) {
    if (!profile) return nullptr;
    if (ColorSpacePtr alternate = Create(profile->GetDictionary().Get("Alternate"), inProgress)) return alternate;
    // A negative N becomes a huge size_t, which GetDeviceFamily answers with None, as it does for
    // 2.
    return CreateDeviceColorSpace(GetDeviceFamily(static_cast<size_t>(profile->GetDictionary().GetIntOr("N"))));
}

ColorSpacePtr Create(CPDFObject* object, NestingStack& inProgress) {
    object = CPDFObject::Resolve(object);
    if (!object) return nullptr;
    // Has to stay in scope for all the recursive calls below: a space whose base leads back to
    // itself would otherwise recurse without end. When the guard refuses, the chain ends in a
    // space of family None, not in null.
    const NestingGuard nesting(inProgress, object, limits::kColorSpaceDepth);
    if (!nesting) return std::make_shared<CColorSpace>(object);

    ColorSpacePtr base = Create(GetColorSpaceBase(object), inProgress);
    // Null for a space given by name. The cases that dereference it are reached only for arrays,
    // since GetColorSpaceFamily accepts those families only at the head of one; Pattern and the
    // device families may be bare names and so get `object`.
    auto* const array = As<CPDFArray>(object);
    switch (const ColorFamily family = GetColorSpaceFamily(object)) {
        case ColorFamily::CalGray:
        case ColorFamily::CalRGB: return std::make_shared<CCIEBasedColorSpace>(*array, family);
        case ColorFamily::Lab: return std::make_shared<CLabColorSpace>(*array);
        case ColorFamily::ICCBased:
            return std::make_shared<CICCBasedColorSpace>(*array,
                                                         CreateProfileAlternate(array->GetStream(1), inProgress));
        case ColorFamily::Indexed: return std::make_shared<CIndexedColorSpace>(*array, std::move(base));
        case ColorFamily::Separation:
        case ColorFamily::DeviceN: return std::make_shared<CSeparationColorSpace>(*array, family, std::move(base));
        case ColorFamily::Pattern: return std::make_shared<CPatternColorSpace>(object, std::move(base));
        default: return CreateDeviceSpace(family, object);
    }
}

}  // namespace

ColorSpacePtr CreateColorSpace(CPDFObject* object) {
    NestingStack inProgress;
    return Create(object, inProgress);
}

ColorSpacePtr CreateDeviceColorSpace(ColorFamily family) {
    return CreateDeviceSpace(family, nullptr);
}

DefaultColorSpaces ReadDefaultColorSpaces(const CPDFDictionary* resources) {
    if (!resources) return {};
    const auto read = [resources](std::string_view name, size_t components) {
        ColorSpacePtr space = CreateColorSpace(resources->Get(name));
        return space && space->GetComponentCount() == components ? space : nullptr;
    };
    // The order must follow the members of DefaultColorSpaces, which are filled by position.
    return {read("DefaultGray", 1), read("DefaultRGB", 3), read("DefaultCMYK", 4)};
}

ColorSpacePtr CreateColorSpaceFromName(std::string_view name, CPDFDictionary* resources,
                                       const DefaultColorSpaces& defaults) {
    // The four reserved names are tested before the resources, so a resource that bears one of
    // them is not looked up here.
    if (name == "Pattern") return std::make_shared<CPatternColorSpace>(nullptr, nullptr);
    if (name == "DeviceGray") return defaults.gray ? defaults.gray : CreateDeviceColorSpace(ColorFamily::DeviceGray);
    if (name == "DeviceRGB") return defaults.rgb ? defaults.rgb : CreateDeviceColorSpace(ColorFamily::DeviceRGB);
    if (name == "DeviceCMYK") return defaults.cmyk ? defaults.cmyk : CreateDeviceColorSpace(ColorFamily::DeviceCMYK);
    ColorSpacePtr space = CreateColorSpace(resources ? resources->Get(name) : nullptr);
    return space ? space : std::make_shared<CColorSpace>(nullptr);
}

bool PaintsNothing(const IPDFColorSpace& space) {
    constexpr std::string_view kNoColorant = "None";
    const ColorFamily family = space.GetFamily();
    if (family != ColorFamily::Separation && family != ColorFamily::DeviceN) return false;
    const auto* const array = ResolveAs<CPDFArray>(space.GetObject());
    if (!array) return false;
    if (family == ColorFamily::Separation) return array->GetNameOr(1) == kNoColorant;
    const CPDFArray* const colorants = array->GetArray(1);
    // With no colourants the loop below would find no exception and report that nothing is
    // painted.
    if (!colorants || colorants->IsEmpty()) return false;
    for (size_t i = 0; i < colorants->GetCount(); ++i) {
        if (colorants->GetNameOr(i) != kNoColorant) return false;
    }
    return true;
}

std::vector<double> InitialComponentsOf(const IPDFColorSpace& space) {
    const ColorFamily family = space.GetFamily();
    if (family == ColorFamily::Pattern) return {};
    if (family == ColorFamily::Separation || family == ColorFamily::DeviceN)
        return std::vector<double>(space.GetComponentCount(), 1.0);
    // DeviceCMYK starts at black, every other space at the low end of each component.
    if (family == ColorFamily::DeviceCMYK && space.GetComponentCount() == 4) return {0.0, 0.0, 0.0, 1.0};
    std::vector<double> initial(space.GetComponentCount(), 0.0);
    // Only the low ends are used. A component with the range -100 to 100 starts at 0, one with 20
    // to 100 at 20; one without an interval keeps its 0.
    const std::vector<Interval> decode = space.GetDefaultDecode(8);
    for (size_t i = 0; i < initial.size() && i < decode.size(); ++i)
        initial[i] = std::max(decode[i].first, 0.0);
    return initial;
}

// Follows GetBase until DeviceCMYK or null turns up: Indexed over DeviceCMYK is true at the second
// step, a null `space` false at once. The raw pointer outlives the temporary ColorSpacePtr, so the
// walk relies on each space holding on to its base.
bool ColorSpaceIsCMYK(const IPDFColorSpace* space) {
    while (space && space->GetFamily() != ColorFamily::DeviceCMYK)
        space = space->GetBase().get();
    return space != nullptr;
}

}  // namespace PDF::DOM::Tools
