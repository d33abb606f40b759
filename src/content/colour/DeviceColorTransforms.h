#pragma once

#include <array>
#include <optional>
#include <span>

#include "content/colour/ColorTypes.h"
#include "content/colour/Lcms.h"

namespace PDF::DOM::Tools {

/// Components run from 0 to 1.
using Rgb = std::array<double, 3>;
using Cmyk = std::array<double, 4>;

/// Converts between DeviceCMYK and DeviceRGB through a pair of ICC profiles or, lacking either, by the formulas of
/// the PDF standard. Each transform is built on first use, so one thread at a time may use an instance.
class CDeviceColorTransforms {
public:
    CDeviceColorTransforms(ByteSpan cmykProfile, ByteSpan rgbProfile);

    Rgb ConvertCMYKToRGB(const Cmyk& cmyk) const;
    Cmyk ConvertRGBToCMYK(const Rgb& rgb) const;

    /// `cmyk` holds four bytes for each of `colors`.
    void ConvertCMYKPixelsToArgb(ByteSpan cmyk, std::span<Argb> colors) const;
    /// `cmyk` has four bytes for every three of `rgb`.
    void ConvertRGBPixelsToCMYK(ByteSpan rgb, MutableByteSpan cmyk) const;

private:
    enum Route { kDoublesToRgb, kDoublesToCmyk, kBytesToRgb, kBytesToCmyk, kRouteCount };

    /// Null when the formula has to do.
    void* GetTransform(Route route) const;

    Lcms::Profile m_cmykProfile;
    Lcms::Profile m_rgbProfile;
    mutable std::array<std::optional<Lcms::Transform>, kRouteCount> m_transforms;
};

// The same through the engine's own instance, under the resource lock.
Rgb ConvertCMYKToRGB(const Cmyk& cmyk);
Cmyk ConvertRGBToCMYK(const Rgb& rgb);
void ConvertCMYKPixelsToArgb(ByteSpan cmyk, std::span<Argb> colors);
void ConvertRGBPixelsToCMYK(ByteSpan rgb, MutableByteSpan cmyk);

}  // namespace PDF::DOM::Tools
