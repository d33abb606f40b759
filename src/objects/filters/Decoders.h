#pragma once

#include "base/Bytes.h"

// These stop quietly at the first byte that cannot belong to the data, and throw DataError when the output
// would exceed limits::kDecodedStreamSize.
namespace PDF::DOM::Tools {

/// A run that the end of the data cuts short is filled with zeros.
Bytes DecodeRunLength(ByteSpan data);
Bytes DecodeAscii85(ByteSpan data);
Bytes DecodeAsciiHex(ByteSpan data);
Bytes DecodeLzw(ByteSpan data, int earlyChange = 1);

}  // namespace PDF::DOM::Tools
