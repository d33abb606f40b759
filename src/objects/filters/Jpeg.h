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

/// Interleaved 8-bit samples: grey, RGB or CMYK. After an error in the scan, the remaining rows are zero.
/// Nothing when the header is unusable or describes more than limits::kDecodedStreamSize.
std::optional<Bytes> DecodeJpeg(ByteSpan data);

}  // namespace PDF::DOM::Tools
