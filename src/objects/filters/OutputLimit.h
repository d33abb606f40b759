#pragma once

#include "base/Bytes.h"
#include "base/Limits.h"

namespace PDF::DOM::Tools {

/// Adds `count` zero bytes to a decoder's output and returns where they start.
/// Throws DataError above limits::kDecodedStreamSize.
inline uint8_t* ExtendOutput(Bytes& output, uint64_t count) {
    const size_t size = output.size();
    if (count > limits::kDecodedStreamSize - size) throw DataError("decoded data too large");
    output.resize(size + static_cast<size_t>(count));
    return output.data() + size;
}

}  // namespace PDF::DOM::Tools
