/*
 * Declares the common base of the colour spaces and the three device spaces built on it. The base
 * stores family, component count, base space and source object and answers the final getters from
 * them, while derived classes supply the colour conversion by overriding GetColor and, for speed,
 * ConvertRow.
 */
#pragma once

#include "content/colour/ColorSpace.h"

namespace PDF::DOM::Tools {

/// The base of all colour spaces, and itself the space of family None.
class CColorSpace : public IPDFColorSpace {
public:
    explicit CColorSpace(CPDFObject* object, ColorFamily family = ColorFamily::None, size_t componentCount = 0)
        : m_componentCount(componentCount), m_object(object), m_family(family) {}

    Argb GetColor(std::span<const double> components, RenderingIntent intent) const override;
    ColorFamily GetFamily() const final { return m_family; }
    size_t GetComponentCount() const final { return m_componentCount; }
    // ConvertRow takes its bytes per pixel from the length of this list, so an override should
    // return one interval per component.
    std::vector<Interval> GetDefaultDecode(unsigned bitsPerComponent) const override;
    uint64_t GetColorCount(unsigned bitsPerComponent) const override;
    ColorSpacePtr GetBase() const final { return m_base; }
    CPDFObject* GetObject() const final { return m_object; }
    /// Calls GetColor for each pixel that differs from the one before.
    void ConvertRow(std::span<const uint8_t> samples, std::span<Argb> colors, RenderingIntent intent) const override;

protected:
    // Not const, because a space may learn its count only while its own constructor runs, as an
    // ICC-based one does from its profile or alternate.
    size_t m_componentCount;
    // GetBase is final, so a derived space that has a base must assign it here; otherwise it stays
    // null.
    ColorSpacePtr m_base;

private:
    // A plain pointer that this class hands out but neither dereferences nor deletes.
    CPDFObject* m_object;
    ColorFamily m_family;
};

class CDeviceGrayColorSpace final : public CColorSpace {
public:
    explicit CDeviceGrayColorSpace(CPDFObject* object) : CColorSpace(object, ColorFamily::DeviceGray, 1) {}

    Argb GetColor(std::span<const double> components, RenderingIntent intent) const override;
    void ConvertRow(std::span<const uint8_t> samples, std::span<Argb> colors, RenderingIntent intent) const override;
};

class CDeviceRGBColorSpace final : public CColorSpace {
public:
    explicit CDeviceRGBColorSpace(CPDFObject* object) : CColorSpace(object, ColorFamily::DeviceRGB, 3) {}

    Argb GetColor(std::span<const double> components, RenderingIntent intent) const override;
    void ConvertRow(std::span<const uint8_t> samples, std::span<Argb> colors, RenderingIntent intent) const override;
};

class CDeviceCMYKColorSpace final : public CColorSpace {
public:
    explicit CDeviceCMYKColorSpace(CPDFObject* object) : CColorSpace(object, ColorFamily::DeviceCMYK, 4) {}

    Argb GetColor(std::span<const double> components, RenderingIntent intent) const override;
    void ConvertRow(std::span<const uint8_t> samples, std::span<Argb> colors, RenderingIntent intent) const override;
};

}  // namespace PDF::DOM::Tools
