#pragma once

#include <array>
#include <initializer_list>

#include "base/Bytes.h"

namespace PDF {

using Md5Digest = std::array<uint8_t, 16>;
using Sha256Digest = std::array<uint8_t, 32>;

/// The digest of `parts`, one after the other.
Md5Digest Md5(std::initializer_list<ByteSpan> parts);
Sha256Digest Sha256(std::initializer_list<ByteSpan> parts);

}  // namespace PDF
