#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Flags.h"

struct tagLOGFONTW;

namespace PDF {

/// The /Flags of a font descriptor.
enum class DescriptorFlag : uint32_t {
    None = 0,
    FixedPitch = 0x1,
    Serif = 0x2,
    Symbolic = 0x4,
    Nonsymbolic = 0x20,
    Italic = 0x40,
};
MVPDF_FLAGS(DescriptorFlag);

/// The character collection of a Type 0 font.
enum class CIDOrdering { Other = -1, Identity = 0, Japan1 = 1, Japan2 = 2, GB1 = 3, CNS1 = 4, Korea1 = 5 };

using Panose = std::array<uint8_t, 10>;

inline constexpr uint16_t kNormalWeight = 400;
inline constexpr uint16_t kBoldWeight = 700;
inline constexpr uint16_t kNormalStretch = 5;

/// The values of /FontStretch; stretch 1 comes first.
inline constexpr std::array<std::string_view, 9> kFontStretchNames = {
    "UltraCondensed", "ExtraCondensed", "Condensed",     "SemiCondensed", "Normal",
    "SemiExpanded",   "Expanded",       "ExtraExpanded", "UltraExpanded"};

/// What a font looks like: enough to lay out its lines and to find a substitute. Lengths are in ems.
struct FontDescription {
    FontDescription() = default;
    /// Measures a Windows font.
    explicit FontDescription(const tagLOGFONTW& logFont);

    uint16_t stretch = kNormalStretch;
    uint16_t weight = kNormalWeight;
    uint16_t familyClass = 0;
    Panose panose{};
    bool hasPanose = false;
    double ascent = 0;
    /// Negative.
    double descent = 0;
    std::wstring faceName;
    /// The descriptor's /FontName without a subset tag.
    std::wstring fontName;
    DescriptorFlag flags = DescriptorFlag::None;
    double leading = 0;
    double averageWidth = 0;
    double maxWidth = 0;
};

}  // namespace PDF
