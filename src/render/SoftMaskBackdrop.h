#pragma once

#include "content/colour/ColorTypes.h"

namespace PDF {
class CPDFDictionary;
class CPDFStream;
}  // namespace PDF

namespace PDF::Content {

/// The backdrop colour that a luminosity mask group is composed on: its /BC in the group's colour space, or in the
/// device space of as many components; opaque black without one. Both renderers take it so.
DOM::Tools::Argb GetSoftMaskBackdrop(const CPDFDictionary& softMask, CPDFStream& group);

}  // namespace PDF::Content
