/*
 * Converts colours between CMYK and RGB, singly as doubles or in runs of bytes. Each conversion
 * asks GetTransform for its route and falls back on plain arithmetic when that returns null, so
 * callers get a result with or without profiles. The constructor opens both profiles once, and all
 * routes share them.
 */
#include "content/colour/DeviceColorTransforms.h"

#include <lcms2.h>

#include <algorithm>

namespace PDF::DOM::Tools {
namespace {

/// Little CMS counts inks that are given as doubles in percent.
constexpr double kPercent = 100;

}  // namespace

CDeviceColorTransforms::CDeviceColorTransforms(ByteSpan cmykProfile, ByteSpan rgbProfile)
    : m_cmykProfile(Lcms::OpenProfile(cmykProfile)), m_rgbProfile(Lcms::OpenProfile(rgbProfile)) {}

// An optional that holds a null transform records a failed attempt, so the creation is not tried
// again for every colour.
void* CDeviceColorTransforms::GetTransform(Route route) const {
    // The rows are indexed by Route and must keep its order.
    static constexpr struct {
        cmsUInt32Number from;
        cmsUInt32Number to;
        cmsUInt32Number flags;
    } kRoutes[kRouteCount] = {
        {TYPE_CMYK_DBL, TYPE_RGB_DBL, cmsFLAGS_HIGHRESPRECALC},
        {TYPE_RGB_DBL, TYPE_CMYK_DBL, cmsFLAGS_HIGHRESPRECALC},
        {TYPE_CMYK_8, TYPE_BGRA_8, 0},
        {TYPE_RGB_8, TYPE_CMYK_8, 0},
    };
    if (!m_cmykProfile || !m_rgbProfile) return nullptr;
    std::optional<Lcms::Transform>& transform = m_transforms[route];
    if (!transform) {
        const auto& [from, to, flags] = kRoutes[route];
        // The format code carries its colour space, which picks the matching profile for either
        // end of the route.
        const auto profileFor = [&](cmsUInt32Number format) {
            return T_COLORSPACE(format) == PT_CMYK ? m_cmykProfile.get() : m_rgbProfile.get();
        };
        transform.emplace(cmsCreateTransform(profileFor(from), from, profileFor(to), to, INTENT_RELATIVE_COLORIMETRIC,
                                             flags | cmsFLAGS_BLACKPOINTCOMPENSATION));
    }
    return transform->get();
}

Rgb CDeviceColorTransforms::ConvertCMYKToRGB(const Cmyk& cmyk) const {
    const auto [c, m, y, k] = cmyk;
    void* const transform = GetTransform(kDoublesToRgb);
    // Black is added to each ink and the sum capped at full coverage: c 0.2 with k 0.5 leaves a
    // red of 0.3.
    if (!transform) return {1 - std::min(1.0, c + k), 1 - std::min(1.0, m + k), 1 - std::min(1.0, y + k)};
    Cmyk percent;
    std::ranges::transform(cmyk, percent.begin(), [](double ink) { return ClampToUnit(ink) * kPercent; });
    Rgb rgb{};
    cmsDoTransform(transform, percent.data(), rgb.data(), 1);
    std::ranges::transform(rgb, rgb.begin(), ClampToUnit);
    return rgb;
}

Cmyk CDeviceColorTransforms::ConvertRGBToCMYK(const Rgb& rgb) const {
    Cmyk cmyk{};
    if (void* const transform = GetTransform(kDoublesToCmyk)) {
        Rgb clamped;
        std::ranges::transform(rgb, clamped.begin(), ClampToUnit);
        cmsDoTransform(transform, clamped.data(), cmyk.data(), 1);
        for (double& ink : cmyk)
            ink /= kPercent;
    } else {
        // The brightest channel fixes black, and each ink is the distance to it: 0.8, 0.6, 0.2
        // gives inks 0, 0.2, 0.6 and black 0.2. Nothing is divided by the brightness, so the
        // formula in ConvertCMYKToRGB leads back to the same colour.
        const double brightest = std::ranges::max(rgb);
        cmyk = {brightest - rgb[0], brightest - rgb[1], brightest - rgb[2], 1 - brightest};
    }
    std::ranges::transform(cmyk, cmyk.begin(), ClampToUnit);
    return cmyk;
}

void CDeviceColorTransforms::ConvertCMYKPixelsToArgb(ByteSpan cmyk, std::span<Argb> colors) const {
    if (void* const transform = GetTransform(kBytesToRgb)) {
        // Has to come before the transform, which writes only the three colour bytes and leaves
        // alpha as it finds it.
        std::ranges::fill(colors, kOpaqueBlack);
        cmsDoTransform(transform, cmyk.data(), colors.data(), static_cast<cmsUInt32Number>(colors.size()));
        return;
    }
    for (size_t i = 0; i < colors.size(); ++i) {
        const ByteSpan inks = cmyk.subspan(i * 4, 4);
        // The bytes are promoted to int, so an oversized sum goes negative and not round: 255 -
        // 200 - 100 is -45, which becomes 0.
        const auto light = [&](size_t ink) { return static_cast<uint8_t>(std::max(0, 255 - inks[ink] - inks[3])); };
        colors[i] = MakeArgb(light(0), light(1), light(2));
    }
}

void CDeviceColorTransforms::ConvertRGBPixelsToCMYK(ByteSpan rgb, MutableByteSpan cmyk) const {
    // A trailing group of fewer than three bytes is ignored.
    const size_t count = rgb.size() / 3;
    if (void* const transform = GetTransform(kBytesToCmyk)) {
        cmsDoTransform(transform, rgb.data(), cmyk.data(), static_cast<cmsUInt32Number>(count));
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const ByteSpan pixel = rgb.subspan(i * 3, 3);
        // The formula of ConvertRGBToCMYK in bytes: 200, 150, 50 gives 0, 50, 150 and black 55. No
        // difference can be negative, as none of the channels exceeds the brightest.
        const uint8_t brightest = std::ranges::max(pixel);
        for (size_t ink = 0; ink < 3; ++ink)
            cmyk[i * 4 + ink] = static_cast<uint8_t>(brightest - pixel[ink]);
        cmyk[i * 4 + 3] = static_cast<uint8_t>(255 - brightest);
    }
}

}  // namespace PDF::DOM::Tools
