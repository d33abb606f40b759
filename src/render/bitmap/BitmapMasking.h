#pragma once

#include "base/Limits.h"
#include "render/bitmap/BitmapData.h"

namespace PDF::DOM::Tools {

enum class MaskKind {
    /// The gray level is the alpha.
    Soft,
    /// White is transparent.
    Stencil,
};

/// `image` with the alpha of `mask`, at the size of whichever has more pixels; a mask of more than `largestArea`
/// pixels is first shrunk in its own proportions to at most `shrunkArea`. It keeps a palette where one can hold the
/// result. A mask that has no palette, so more than one component, is ignored.
CBitmapData ApplyMask(CBitmapData image, CBitmapData mask, MaskKind kind,
                      uint64_t largestArea = limits::kMaskedImagePixels,
                      uint64_t shrunkArea = limits::kShrunkMaskPixels);

}  // namespace PDF::DOM::Tools
