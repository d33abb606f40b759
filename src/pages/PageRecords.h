#pragma once

#include <cstdint>
#include <string>

#include "objects/TextUtilities.h"

// A record is kept by the first page of a range and holds up to the next page that has one.
namespace PDF {

struct PageLabel {
    PageNumberStyle style = PageNumberStyle::Decimal;
    std::wstring prefix;
    int32_t firstNumber = 1;

    friend bool operator==(const PageLabel&, const PageLabel&) = default;
};

struct ThumbnailSettings {
    static constexpr int32_t kDefaultSide = 106;

    bool enabled = false;
    /// In pixels.
    int32_t width = kDefaultSide;
    int32_t height = kDefaultSide;

    /// The size of a disabled record does not count.
    friend bool operator==(const ThumbnailSettings& a, const ThumbnailSettings& b) {
        return a.enabled == b.enabled && (!a.enabled || (a.width == b.width && a.height == b.height));
    }
};

}  // namespace PDF
