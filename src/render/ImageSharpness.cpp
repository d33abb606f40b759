#include "render/ImageSharpness.h"

#include <cmath>

#include "objects/Scalars.h"
#include "pages/Image.h"

namespace PDF::Content {
namespace {

bool IsOneBit(const CPDFImage& image) {
    return image.IsImageMask() || image.GetBitsPerComponent() == 1;
}

/// Whether the unit square under `toDevice` gives each of `width` by `height` samples at least a device pixel.
bool IsEnlarged(const Matrix& toDevice, uint32_t width, uint32_t height) {
    return std::hypot(toDevice.a, toDevice.b) >= width && std::hypot(toDevice.c, toDevice.d) >= height;
}

}  // namespace

bool KeepsSamplesWhole(const CPDFImage& image, bool inlineImage, uint32_t width, uint32_t height,
                       const Matrix& toDevice) {
    if (width == 1 && height == 1) return true;
    const CPDFBoolean* const interpolateEntry = image.GetDictionary().GetBoolean("Interpolate");
    if (interpolateEntry && interpolateEntry->GetValue()) return false;
    // Without /Interpolate the standard asks for no smoothing. Small images are kept sharp, and so are images of one
    // sample across, inline images and images of one bit a sample where they are shown larger than their samples:
    // readers keep such pixels whole. Shown smaller, they are averaged, so that thin lines stay. An image that asks
    // to be interpolated is, even one sample high, as a row of colours that fade into one another.
    const bool enlarged = (inlineImage || IsOneBit(image)) && IsEnlarged(toDevice, width, height);
    return enlarged || width == 1 || height == 1 || (width <= kSharpImageSide && height <= kSharpImageSide);
}

}  // namespace PDF::Content
