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

/// The largest step up to `own` at which each block of the mask's samples lies within one sample of the image, so
/// that every colour takes the mean of the opacity over just the area it covers; 1 where the mask's samples are not a
/// whole number of times as many as the image's, the same number across and down.
uint32_t StepOfMaskOverWholeColors(const CPDFDictionary& image, const CPDFDictionary& mask, uint32_t own) {
    const int width = image.GetIntOr("Width");
    const int height = image.GetIntOr("Height");
    const int maskWidth = mask.GetIntOr("Width");
    const int maskHeight = mask.GetIntOr("Height");
    if (width < 1 || height < 1 || maskWidth % width != 0 || maskHeight % height != 0) return 1;
    const auto across = static_cast<uint32_t>(maskWidth / width);
    const auto down = static_cast<uint32_t>(maskHeight / height);
    uint32_t step = std::min({own, across, down});
    while (step > 1 && (across % step != 0 || down % step != 0))
        --step;
    return std::max(step, 1u);
}

}  // namespace

DOM::Tools::DecodeSteps ChooseImageSteps(const CPDFStream& image, const Matrix& toDevice, MaskedColors masked) {
    const CPDFDictionary& dictionary = image.GetDictionary();
    const CPDFStream* const mask = DOM::Tools::FindMaskImage(dictionary);
    const bool masksItself = mask || dictionary.GetIntOr("SMaskInData") != 0;
    DOM::Tools::DecodeSteps steps;
    if (!DOM::Tools::IsImageMask(dictionary) && !DOM::Tools::IsColorKeyed(dictionary) &&
        (!masksItself || masked == MaskedColors::Average)) {
        steps.image = OwnStep(image, toDevice);
    }
    if (!mask) return steps;
    steps.mask = OwnStep(*mask, toDevice);
    // A mask averaged over blocks that whole colours split would give the colours it hides a part of what it shows.
    if (steps.image == 1 && masked == MaskedColors::KeepWhole)
        steps.mask = StepOfMaskOverWholeColors(dictionary, mask->GetDictionary(), steps.mask);
    return steps;
}

}  // namespace PDF::Content
