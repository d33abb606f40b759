/*
 * Turns colour components and rows of 8-bit samples into opaque display colours for the device
 * spaces, and supplies the defaults that other spaces inherit. The general ConvertRow maps each
 * byte into the default decode interval of its component and calls the virtual GetColor, so a
 * space that overrides only GetColor can already convert images. The device spaces override it to
 * work on the bytes directly.
 */
#include "content/colour/BasicSpaces.h"

#include <algorithm>

#include "content/colour/DeviceColorTransforms.h"

namespace PDF::DOM::Tools {
namespace {

/// `defaults`, overwritten by as many components as there are.
template <size_t Count>
std::array<double, Count> Complete(std::span<const double> components, std::array<double, Count> defaults) {
    // Surplus components are ignored. For CMYK, a lone 0.2 becomes 0.2, 0, 0, 1.
    std::copy_n(components.begin(), std::min(components.size(), Count), defaults.begin());
    return defaults;
}

}  // namespace

Argb CColorSpace::GetColor(std::span<const double>, RenderingIntent) const {
    return kOpaqueBlack;
}

std::vector<Interval> CColorSpace::GetDefaultDecode(unsigned) const {
    return std::vector<Interval>(m_componentCount);
}

uint64_t CColorSpace::GetColorCount(unsigned bitsPerComponent) const {
    const uint64_t bits = uint64_t{bitsPerComponent} * m_componentCount;
    // A shift by 64 or more is undefined, so the count saturates: four components of 8 bits give
    // 2^32, four of 16 bits give UINT64_MAX.
    return bits < 64 ? uint64_t{1} << bits : UINT64_MAX;
}

void CColorSpace::ConvertRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent intent) const {
    const std::vector<Interval> decode = GetDefaultDecode(8);
    // The number of intervals sets the bytes per pixel, so `samples` must hold that many for each
    // entry of `colors`.
    const size_t count = decode.size();
    std::vector<double> components(count);
    for (size_t x = 0; x < colors.size(); ++x) {
        const ByteSpan pixel = samples.subspan(x * count, count);
        // Runs of equal pixels are common in images, and comparing bytes spares the costlier
        // GetColor.
        if (x > 0 && std::ranges::equal(pixel, samples.subspan((x - 1) * count, count))) {
            colors[x] = colors[x - 1];
            continue;
        }
        for (size_t i = 0; i < count; ++i)
            components[i] = kByteSamples.MapTo(decode[i], pixel[i]);
        colors[x] = GetColor(components, intent);
    }
}

Argb CDeviceGrayColorSpace::GetColor(std::span<const double> components, RenderingIntent) const {
    const double level = components.empty() ? 0 : components[0];
    return DisplayColor(level, level, level);
}

void CDeviceGrayColorSpace::ConvertRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent) const {
    for (size_t x = 0; x < colors.size(); ++x)
        colors[x] = MakeArgb(samples[x], samples[x], samples[x]);
}

Argb CDeviceRGBColorSpace::GetColor(std::span<const double> components, RenderingIntent) const {
    const auto [red, green, blue] = Complete(components, Rgb{});
    return DisplayColor(red, green, blue);
}

void CDeviceRGBColorSpace::ConvertRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent) const {
    for (size_t x = 0; x < colors.size(); ++x)
        colors[x] = MakeArgb(samples[x * 3], samples[x * 3 + 1], samples[x * 3 + 2]);
}

Argb CDeviceCMYKColorSpace::GetColor(std::span<const double> components, RenderingIntent) const {
    // Black defaults to 1, so an empty component list gives black, as it does in the gray and RGB
    // spaces.
    const auto [red, green, blue] = ConvertCMYKToRGB(Complete(components, Cmyk{0, 0, 0, 1}));
    return DisplayColor(red, green, blue);
}

void CDeviceCMYKColorSpace::ConvertRow(ByteSpan samples, std::span<Argb> colors, RenderingIntent) const {
    ConvertCMYKPixelsToArgb(samples, colors);
}

}  // namespace PDF::DOM::Tools
