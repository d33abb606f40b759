#include "render/ImageSteps.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

DOM::Tools::DecodeSteps ChooseImageSteps(const CPDFStream& image, const Matrix& toDevice) {
    const CPDFDictionary& dictionary = image.GetDictionary();
    DOM::Tools::DecodeSteps steps;
    if (!DOM::Tools::IsImageMask(dictionary) && !DOM::Tools::IsColorKeyed(dictionary))
        steps.image = OwnStep(image, toDevice);
    if (const CPDFStream* const mask = DOM::Tools::FindMaskImage(dictionary)) steps.mask = OwnStep(*mask, toDevice);
    return steps;
}

}  // namespace PDF::Content
