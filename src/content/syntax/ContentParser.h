#pragma once

#include "base/Bytes.h"

namespace PDF::Content {

class OpContentStream;

/// Inserts the operators of decoded content text before the cursor of `list`.
///
/// An unknown operator, and one whose operands are missing or of the wrong type, is left out and parsing goes on
/// behind it; only an inline image without an end stops it. Answers whether the operators hold the whole text:
/// false when something was left out that way, or operands follow the last operator, so that writing the operators
/// in place of the text would lose it.
bool ParseContent(OpContentStream& list, ByteSpan text);

}  // namespace PDF::Content
