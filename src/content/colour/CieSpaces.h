#pragma once

#include "content/colour/BasicSpaces.h"
#include "content/colour/ProfileTransforms.h"

namespace PDF {
class CPDFStream;
}

namespace PDF::DOM::Tools {

/// A space that converts through a profile. As it stands, it is CalGray or CalRGB.
class CCIEBasedColorSpace : public CColorSpace {
public:
    /// `family` is CalGray, CalRGB or Lab.
    CCIEBasedColorSpace(CPDFArray& array, ColorFamily family);

    Argb GetColor(std::span<const double> components, RenderingIntent intent) const override;
    std::vector<Interval> GetDefaultDecode(unsigned) const final { return m_ranges; }
    void ConvertRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent intent) const override;

protected:
    explicit CCIEBasedColorSpace(CPDFArray& iccBased);

    /// Null when there is no usable profile.
    ProfileTransformsPtr m_transforms;
    /// One for each component.
    std::vector<Interval> m_ranges;
};

class CLabColorSpace final : public CCIEBasedColorSpace {
public:
    explicit CLabColorSpace(CPDFArray& array);

    Argb GetColor(std::span<const double> components, RenderingIntent intent) const override;
};

class CICCBasedColorSpace final : public CCIEBasedColorSpace {
public:
    /// `alternate` stands in for a profile that cannot be used; it may be null.
    CICCBasedColorSpace(CPDFArray& array, ColorSpacePtr alternate);

    Argb GetColor(std::span<const double> components, RenderingIntent intent) const override;
    void ConvertRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent intent) const override;

private:
    /// Null while the profile is used.
    ColorSpacePtr m_alternate;
};

}  // namespace PDF::DOM::Tools
