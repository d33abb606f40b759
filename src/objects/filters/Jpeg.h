#pragma once

#include <optional>

#include "base/Bytes.h"

namespace PDF::DOM::Tools {

struct JpegHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int componentCount = 0;
};

std::optional<JpegHeader> ReadJpegHeader(ByteSpan data);

/// The reductions that the decoder makes while it decodes, each a divisor of both sides.
inline constexpr uint32_t kJpegReductions[] = {8, 4, 2, 1};

/// Interleaved 8-bit samples: grey, RGB or CMYK. After an error in the scan, the remaining rows are zero.
/// Nothing when the header is unusable or describes more than limits::kDecodedStreamSize.
///
/// With a `reduction` of 2, 4 or 8 the image is decoded that many times smaller across and down, to
/// ceil(width / reduction) by ceil(height / reduction) samples, each close to the mean of the block it stands for;
/// any other value decodes at full size.
std::optional<Bytes> DecodeJpeg(ByteSpan data, uint32_t reduction = 1);

}  // namespace PDF::DOM::Tools
