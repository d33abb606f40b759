#pragma once

#include <optional>

#include "base/Bytes.h"

namespace PDF::DOM::Tools {

/// Inflates zlib data. Damaged or truncated data gives the bytes before the damage, or nothing when there are none.
/// Throws DataError above limits::kDecodedStreamSize.
std::optional<Bytes> DecodeFlate(ByteSpan data);

/// Compresses at zlib's highest level. Nothing for empty input, and when zlib fails.
std::optional<Bytes> FlateCompress(ByteSpan data);

}  // namespace PDF::DOM::Tools
