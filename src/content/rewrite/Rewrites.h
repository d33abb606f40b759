#pragma once

#include "content/OpContentStream.h"

// The two rewrites that make content fit for PDF/A-1. `drawable` has the resources of `operators`.
namespace PDF::Content {

/// Whether a gs operator sets an alpha below one half.
bool UsesTransparency(const OperatorList& operators, IPDFDrawable& drawable);

/// Copies the operators without what is painted while the stroke or the fill alpha is below 1.
void CopyOpaqueContent(const OperatorList& operators, IPDFDrawable& drawable, OpContentStream& copy);

/// Whether there is a K or k operator, or one that selects a colour space based on DeviceCMYK.
bool UsesCMYK(const OperatorList& operators, IPDFDrawable& drawable);

/// Copies the operators with CMYK colours as RGB, and CMYK gradients as their middle colour.
void CopyWithRGBColors(const OperatorList& operators, IPDFDrawable& drawable, OpContentStream& copy);

}  // namespace PDF::Content
