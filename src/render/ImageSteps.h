#pragma once

#include "base/Geometry.h"
#include "render/bitmap/DecodeSteps.h"

namespace PDF {
class CPDFStream;
}

namespace PDF::Content {

/// What a renderer draws an image on, as far as decoding it at a fraction of its size goes.
enum class ImageTarget {
    /// The pixels that the caller handed the drawing, as a thumbnail's.
    Surface,
    /// Other pixels: a bitmap or a display that the drawing began on, or a bitmap that it made for a pattern cell,
    /// a soft mask or a group.
    Pixels,
    /// A printer or a metafile, whose output keeps every sample for a resolution of its own.
    Whole,
};

/// Whether the image or its mask, each over the unit square that `toDevice` shows, is shown far smaller than its
/// samples.
bool ShownSmaller(const CPDFStream& image, const Matrix& toDevice);

/// The steps at which the image and its /SMask or /Mask are decoded for `target`, each from its own size: the
/// largest that leaves every device pixel at least two samples across and down, where the samples are at least
/// 33 across and down.
///
/// The decoder keeps the first sample of each block of palette indexes, of samples of fewer than 8 bits and of
/// stencils where it averages the others. Those are reduced only on the surface, the image by its own step as
/// before and its mask no further than the image.
DOM::Tools::DecodeSteps ChooseImageSteps(const CPDFStream& image, const Matrix& toDevice, ImageTarget target);

}  // namespace PDF::Content
