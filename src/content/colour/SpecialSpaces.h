#pragma once

#include "base/Bytes.h"
#include "content/colour/BasicSpaces.h"
#include "content/functions/Function.h"

// The spaces that are defined in terms of another, which may be null.
namespace PDF::DOM::Tools {

class CIndexedColorSpace final : public CColorSpace {
public:
    CIndexedColorSpace(CPDFArray& array, ColorSpacePtr base);

    Argb GetColor(std::span<const double> components, RenderingIntent intent) const override;
    std::vector<Interval> GetDefaultDecode(unsigned bitsPerComponent) const override;
    uint64_t GetColorCount(unsigned bitsPerComponent) const override;

private:
    std::vector<Interval> m_baseRanges;
    size_t m_highestIndex = 0;
    /// Always has 256 entries; those that the file does not give are zero.
    Bytes m_lookup;
};

/// Separation or DeviceN.
class CSeparationColorSpace final : public CColorSpace {
public:
    CSeparationColorSpace(CPDFArray& array, ColorFamily family, ColorSpacePtr alternate);

    Argb GetColor(std::span<const double> components, RenderingIntent intent) const override;
    void ConvertRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent intent) const override;

private:
    bool ConvertToAlternate(ByteSpan samples, size_t pixelCount, Bytes& converted) const;

    FunctionPtr m_tintTransform;
};

class CPatternColorSpace final : public CColorSpace {
public:
    CPatternColorSpace(CPDFObject* object, ColorSpacePtr underlying);

    Argb GetColor(std::span<const double> components, RenderingIntent intent) const override;
    std::vector<Interval> GetDefaultDecode(unsigned bitsPerComponent) const override;
};

}  // namespace PDF::DOM::Tools
