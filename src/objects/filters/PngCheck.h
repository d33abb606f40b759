#pragma once

#include "base/Bytes.h"

namespace PDF::DOM::Tools {

/// Whether `data` starts as a PNG file does.
bool IsPng(ByteSpan data);

/// A PNG file that fails IsSoundPng; other data is left to the decoders to judge.
bool IsDamagedPng(ByteSpan data);

/// Whether a PNG file holds together: each chunk up to IEND lies inside the data with a checksum that matches, the
/// header gives a size, depth and colour type that the format allows, and the image data inflates to at least the
/// rows that the header asks for. The system's decoders are not safe against damaged files, so a PNG that fails
/// this is never handed to them.
bool IsSoundPng(ByteSpan data);

}  // namespace PDF::DOM::Tools
