/*
 * Converts colours of the CalGray, CalRGB, Lab and ICCBased spaces through profile transforms,
 * built either from calibration parameters or from an embedded profile. The constructors settle
 * the transforms, component count and ranges, in that order, and the conversions only read them.
 * An ICCBased space without usable transforms hands its colours to the alternate space, and where
 * there is neither, the result is opaque black.
 */
#include "content/colour/CieSpaces.h"

#include <algorithm>

#include "document/Document.h"
#include "document/Settings.h"
#include "objects/Objects.h"

namespace PDF::DOM::Tools {
namespace {

constexpr Interval kLightnessRange{0, 100};
constexpr double kDefaultChroma = 100;

/// Overwrites those of `values` for which `array`, which may be null, has a number.
void ReadNumbersOver(const CPDFArray* array, std::span<double> values) {
    // Each missing number keeps its own default: a Lab Range of just [-50] gives -50 to 100 for
    // the second component and -100 to 100 for the third.
    for (size_t i = 0; array && i < values.size(); ++i)
        values[i] = array->GetNumberOr(i, values[i]);
}

ProfileSource ReadCalibration(const CPDFDictionary* parameters, ColorFamily family) {
    ProfileSource source;
    source.family = family;
    // Without parameters the source keeps its default white point, gamma and matrix, so the family
    // alone describes the space.
    if (!parameters) return source;
    ReadNumbersOver(parameters->GetArray("WhitePoint"), source.whitePoint);
    if (family == ColorFamily::CalGray) source.gamma[0] = parameters->GetNumberOr("Gamma", 1);
    if (family == ColorFamily::CalRGB) {
        ReadNumbersOver(parameters->GetArray("Gamma"), source.gamma);
        ReadNumbersOver(parameters->GetArray("Matrix"), source.matrix);
    }
    return source;
}

/// The transforms of an ICC profile stream, kept with the stream.
struct StreamProfile {
    explicit StreamProfile(CPDFStream& stream) {
        std::optional<DecodedData> data = stream.GetDecodedData();
        // Undecodable data leaves `transforms` null, which sends the colour space to its
        // alternate.
        if (!data) return;
        ProfileSource source;
        source.iccProfile = data->Take();
        transforms = BuildProfileTransforms(source);
        // Colours and image samples come with N components, so a profile for another number is of no use.
        const int declared = stream.GetDictionary().GetIntOr("N");
        // A missing or non-positive N skips this test. An N of 3 with a four-channel profile
        // rejects the profile.
        if (transforms && declared > 0 && static_cast<size_t>(declared) != transforms->GetChannelCount())
            transforms = nullptr;
    }

    ProfileTransformsPtr transforms;
};

}  // namespace

CCIEBasedColorSpace::CCIEBasedColorSpace(CPDFArray& array, ColorFamily family)
    : CColorSpace(&array, family, family == ColorFamily::CalGray ? 1 : 3),
      m_transforms(BuildProfileTransforms(ReadCalibration(array.GetDictionary(1), family))),
      m_ranges(m_componentCount) {}

// Leaves the count at 0 and transforms and ranges empty; CICCBasedColorSpace fills them in.
CCIEBasedColorSpace::CCIEBasedColorSpace(CPDFArray& iccBased) : CColorSpace(&iccBased, ColorFamily::ICCBased) {}

Argb CCIEBasedColorSpace::GetColor(std::span<const double> components, RenderingIntent intent) const {
    return m_transforms ? m_transforms->TransformToRGB(components, intent) : kOpaqueBlack;
}

void CCIEBasedColorSpace::ConvertRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent intent) const {
    // TransformRow is given raw bytes and no ranges, so it fits only where every component has the
    // default interval. Otherwise, or when it declines, the base class converts pixel by pixel
    // through GetColor.
    const bool unitRanges = std::ranges::all_of(m_ranges, [](Interval range) { return range == Interval{}; });
    if (m_transforms && unitRanges && m_transforms->TransformRow(samples, colors, intent)) return;
    CColorSpace::ConvertRow(samples, colors, intent);
}

CLabColorSpace::CLabColorSpace(CPDFArray& array) : CCIEBasedColorSpace(array, ColorFamily::Lab) {
    double range[] = {-kDefaultChroma, kDefaultChroma, -kDefaultChroma, kDefaultChroma};
    if (const CPDFDictionary* parameters = array.GetDictionary(1))
        ReadNumbersOver(parameters->GetArray("Range"), range);
    m_ranges = {kLightnessRange, {range[0], range[1]}, {range[2], range[3]}};
}

Argb CLabColorSpace::GetColor(std::span<const double> components, RenderingIntent intent) const {
    // Also guards the indexing below. Lightness is passed on as given, while the other two are
    // clamped: with the default range, 120 becomes 100.
    if (components.size() != m_ranges.size()) return kOpaqueBlack;
    const double lab[] = {components[0], m_ranges[1].Clamp(components[1]), m_ranges[2].Clamp(components[2])};
    return CCIEBasedColorSpace::GetColor(lab, intent);
}

CICCBasedColorSpace::CICCBasedColorSpace(CPDFArray& array, ColorSpacePtr alternate) : CCIEBasedColorSpace(array) {
    CPDFStream* stream = array.GetStream(1);
    // Without a stream the space keeps zero components and yields black.
    if (!stream) return;
    if (stream->GetDocument().GetSettings().useIccProfiles) m_transforms = stream->GetView<StreamProfile>().transforms;
    if (m_transforms) {
        m_componentCount = m_transforms->GetChannelCount();
    } else if (alternate) {
        // The count must be read before the pointer is moved from.
        m_componentCount = alternate->GetComponentCount();
        m_alternate = std::move(alternate);
    }
    m_ranges = ReadIntervals(stream->GetDictionary().GetArray("Range"), m_componentCount);
    // Ranges come last because they depend on the final component count. Resizing ensures one
    // interval per component, adding default ones where Range is absent or short.
    m_ranges.resize(m_componentCount);
}

Argb CICCBasedColorSpace::GetColor(std::span<const double> components, RenderingIntent intent) const {
    // The alternate is set only when there are no transforms, so it never displaces a usable
    // profile.
    return m_alternate ? m_alternate->GetColor(components, intent) : CCIEBasedColorSpace::GetColor(components, intent);
}

void CICCBasedColorSpace::ConvertRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent intent) const {
    // The alternate maps bytes by its own default decode, so its row conversion is right only if
    // that equals the ranges here. Otherwise the base class maps each byte into m_ranges and calls
    // GetColor, which still ends at the alternate.
    if (m_alternate && m_alternate->GetDefaultDecode(8) == m_ranges)
        m_alternate->ConvertRow(samples, colors, intent);
    else
        CCIEBasedColorSpace::ConvertRow(samples, colors, intent);
}

}  // namespace PDF::DOM::Tools
