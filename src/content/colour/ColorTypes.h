#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace PDF::DOM::Tools {

/// A display colour: alpha in the highest byte, then red, green and blue.
using Argb = uint32_t;

inline constexpr Argb kOpaqueBlack = 0xFF000000;
inline constexpr Argb kOpaqueWhite = 0xFFFFFFFF;
inline constexpr Argb kAlphaMask = 0xFF000000;
inline constexpr Argb kColorMask = 0x00FFFFFF;

constexpr Argb MakeArgb(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
    return Argb{alpha} << 24 | Argb{red} << 16 | Argb{green} << 8 | blue;
}

constexpr uint8_t AlphaOf(Argb color) {
    return static_cast<uint8_t>(color >> 24);
}
constexpr uint8_t RedOf(Argb color) {
    return static_cast<uint8_t>(color >> 16);
}
constexpr uint8_t GreenOf(Argb color) {
    return static_cast<uint8_t>(color >> 8);
}
constexpr uint8_t BlueOf(Argb color) {
    return static_cast<uint8_t>(color);
}
constexpr Argb WithAlpha(Argb color, uint8_t alpha) {
    return (color & kColorMask) | Argb{alpha} << 24;
}
constexpr bool IsGray(Argb color) {
    return RedOf(color) == BlueOf(color) && GreenOf(color) == BlueOf(color);
}

/// Clamps to [0, 1]; not-a-number gives 0.
constexpr double ClampToUnit(double value) {
    return value > 0 ? (value < 1 ? value : 1) : 0;
}

/// The nearest of the 256 levels from 0 to 1.
constexpr uint8_t UnitToByte(double value) {
    return static_cast<uint8_t>(ClampToUnit(value) * 255 + 0.5);
}

constexpr Argb DisplayColor(double red, double green, double blue) {
    return MakeArgb(UnitToByte(red), UnitToByte(green), UnitToByte(blue));
}

enum class ColorFamily : uint32_t {
    None = 0,
    DeviceGray = 1,
    DeviceRGB = 2,
    DeviceCMYK = 3,
    CalGray = 4,
    CalRGB = 5,
    CalCMYK = 6,
    Lab = 7,
    ICCBased = 8,
    Indexed = 9,
    Separation = 10,
    DeviceN = 11,
    Pattern = 12,
};

/// The device family with so many components, or None.
constexpr ColorFamily GetDeviceFamily(size_t componentCount) {
    switch (componentCount) {
        case 1: return ColorFamily::DeviceGray;
        case 3: return ColorFamily::DeviceRGB;
        case 4: return ColorFamily::DeviceCMYK;
        default: return ColorFamily::None;
    }
}

/// The values are those of the ICC.
enum class RenderingIntent : uint32_t {
    Perceptual = 0,
    RelativeColorimetric = 1,
    Saturation = 2,
    AbsoluteColorimetric = 3,
};

/// Any unknown name means relative colorimetric.
RenderingIntent GetRenderingIntent(std::string_view name);

}  // namespace PDF::DOM::Tools
