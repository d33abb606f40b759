#pragma once

#include "base/Bytes.h"

namespace PDF::Content {

class OpContentStream;

/// Inserts the operators of decoded content text before the cursor of `list`.
///
/// Nothing is reported. An unknown operator, and one whose operands are missing or of the wrong type,
/// is left out and parsing goes on behind it; only an inline image without an end stops it.
void ParseContent(OpContentStream& list, ByteSpan text);

}  // namespace PDF::Content
