#include "render/ImageSteps.h"

#include <algorithm>
#include <cmath>

#include "content/colour/ColorSpace.h"
#include "objects/StreamObject.h"
#include "render/ImageSharpness.h"
#include "render/bitmap/ImageSamples.h"

namespace PDF::Content {
namespace {

/// The fewest samples that a reduced image leaves across each device pixel.
constexpr double kSamplesPerDevicePixel = 2;

/// The step for the samples of `image`, which `toDevice` shows over the unit square; 1 where they are not shown
/// far smaller.
uint32_t OwnStep(const CPDFStream& image, const Matrix& toDevice) {
    const int width = image.GetDictionary().GetIntOr("Width");
    const int height = image.GetDictionary().GetIntOr("Height");
    // Small images keep every sample, so that the choice to draw them sharp stays theirs.
    if (width <= static_cast<int>(kSharpImageSide) || height <= static_cast<int>(kSharpImageSide)) return 1;
    const double across = std::hypot(toDevice.a, toDevice.b);
    const double down = std::hypot(toDevice.c, toDevice.d);
    const double step = std::min(width / (kSamplesPerDevicePixel * across), height / (kSamplesPerDevicePixel * down));
    if (!std::isfinite(step) || step < 2) return 1;
    return static_cast<uint32_t>(std::min(step, static_cast<double>(std::min(width, height))));
}

/// Whether decoding at a step averages each block of the samples. The codecs of JPEG and JPEG 2000 data average as
/// they reduce it, whatever depth its own header gives.
bool AveragesBlocks(const CPDFStream& image) {
    const CPDFDictionary& dictionary = image.GetDictionary();
    if (DOM::Tools::IsImageMask(dictionary)) return false;
    const DOM::Tools::ColorSpacePtr space = DOM::Tools::CreateColorSpace(dictionary.Get("ColorSpace"));
    if (space && space->GetFamily() == DOM::Tools::ColorFamily::Indexed) return false;
    return image.HasFilter("DCTDecode") || image.HasFilter("JPXDecode") || dictionary.GetIntOr("BitsPerComponent") >= 8;
}

}  // namespace

bool ShownSmaller(const CPDFStream& image, const Matrix& toDevice) {
    if (OwnStep(image, toDevice) > 1) return true;
    const CPDFStream* const mask = DOM::Tools::FindMaskImage(image.GetDictionary());
    return mask && OwnStep(*mask, toDevice) > 1;
}

DOM::Tools::DecodeSteps ChooseImageSteps(const CPDFStream& image, const Matrix& toDevice, ImageTarget target) {
    if (target == ImageTarget::Whole) return {};
    const bool surface = target == ImageTarget::Surface;
    DOM::Tools::DecodeSteps steps;
    if (surface || AveragesBlocks(image)) steps.image = OwnStep(image, toDevice);
    if (const CPDFStream* const mask = DOM::Tools::FindMaskImage(image.GetDictionary())) {
        if (AveragesBlocks(*mask)) {
            steps.mask = OwnStep(*mask, toDevice);
        } else if (surface) {
            steps.mask = std::min(OwnStep(*mask, toDevice), steps.image);
        }
    }
    return steps;
}

}  // namespace PDF::Content
