#pragma once

#include <cstdint>

#include "base/Geometry.h"

namespace PDF {
class CPDFImage;
}

namespace PDF::Content {

/// Images this small are drawn sharp unless they ask to be interpolated.
constexpr uint32_t kSharpImageSide = 32;

/// Whether an image drawn as `width` by `height` samples, which `toDevice` takes from the unit square onto device
/// pixels, keeps each sample whole rather than smoothing between them. Both renderers draw by this one rule.
bool KeepsSamplesWhole(const CPDFImage& image, bool inlineImage, uint32_t width, uint32_t height,
                       const Matrix& toDevice);

}  // namespace PDF::Content
