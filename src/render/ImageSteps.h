#pragma once

#include "base/Geometry.h"
#include "render/bitmap/DecodeSteps.h"

namespace PDF {
class CPDFStream;
}

namespace PDF::Content {

/// The steps at which the image and its /SMask or /Mask are decoded for a target that draws on pixels, each from its
/// own size: the largest that leaves every device pixel at least two samples across and down, where the samples are
/// at least 33 across and down. The decoder averages each block of samples, whatever their depth or palette.
///
/// An image mask and an image with a colour key keep every sample: their painted pixels are told by the samples of
/// one pixel, which the decoder keeps whatever the step. A printer or a metafile keeps every sample for a resolution
/// of its own, which is the caller's to know.
DOM::Tools::DecodeSteps ChooseImageSteps(const CPDFStream& image, const Matrix& toDevice);

}  // namespace PDF::Content
