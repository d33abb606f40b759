#pragma once

#include "base/Geometry.h"
#include "render/bitmap/DecodeSteps.h"

namespace PDF {
class CPDFStream;
}

namespace PDF::Content {

/// Whether the colours of an image that has a mask of its own are decoded at a step.
enum class MaskedColors { KeepWhole, Average };

/// The steps at which the image and its /SMask or /Mask are decoded for a target that draws on pixels, each from its
/// own size: the largest that leaves every device pixel at least two samples across and down, where the samples are
/// at least 33 across and down. The decoder averages each block of samples, whatever their depth or palette.
///
/// An image mask and an image with a colour key keep every sample: their painted pixels are told by the samples of
/// one pixel, which the decoder keeps whatever the step. A printer or a metafile keeps every sample for a resolution
/// of its own, which is the caller's to know.
///
/// The colours of an image with a /SMask, a /Mask stream or opacity in its data are averaged apart from their
/// opacity, so that a block mixes the colours its mask hides into those it shows. They keep every sample unless
/// `masked` is MaskedColors::Average. Under whole colours the mask takes a step only where each of its blocks lies
/// within one sample of the image, as a large mask over a small image does.
DOM::Tools::DecodeSteps ChooseImageSteps(const CPDFStream& image, const Matrix& toDevice,
                                         MaskedColors masked = MaskedColors::KeepWhole);

}  // namespace PDF::Content
