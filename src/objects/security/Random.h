#pragma once

#include <string>

#include "base/Bytes.h"

namespace PDF {

class CPDFDictionary;

/// Fills `bytes` from the system's cryptographically secure generator. Throws std::runtime_error when that fails.
void FillRandom(MutableByteSpan bytes);

/// Sixteen bytes that no other file has as its identifier.
std::string CreateFileId();

/// Makes `id` both halves of the trailer's /ID.
void SetFileId(CPDFDictionary& trailer, std::string_view id);

}  // namespace PDF
