#pragma once

#include <optional>

#include "base/Bytes.h"

namespace PDF::DOM::Tools {

/// Rows of 1-bit pixels in which, as in JBIG2, 1 is black.
struct Jbig2Page {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;
    Bytes rows;
};

/// The page of segments as a PDF stream holds them, with the segments of /JBIG2Globals, if any. `imagePixels`
/// is the width times the height that the image's dictionary gives, or 0 when there is none.
///
/// Segments that ask for more than the limits of limits.h allow (kJbig2RegionPixels and those that follow it) give
/// nothing, and so does data whose bitmaps together would need more memory than its budget.
/// Neither function gives anything in a build without MVPDF_WITH_JBIG2.
std::optional<Jbig2Page> DecodeEmbeddedJbig2(ByteSpan data, ByteSpan globals = {}, uint64_t imagePixels = 0);

/// The first page of a JBIG2 file.
std::optional<Jbig2Page> DecodeJbig2File(ByteSpan file);

}  // namespace PDF::DOM::Tools
