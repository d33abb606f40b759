#pragma once

#include <string>
#include <string_view>

namespace PDF {
class CPDFFont;
}

namespace PDF::Content {

class IOperator;
class OpContentStream;

/// What a text-showing operator shows. Empty without a font, and for any other operator.
std::wstring GetOperatorText(const IOperator& op, CPDFFont* font);

/// Makes a text-showing operator of `stream` show `text`. False, and nothing changed, without a font,
/// when the font lacks one of the characters, and for any other operator.
bool ReplaceOperatorText(CPDFFont* font, IOperator& op, std::wstring_view text, OpContentStream& stream);

}  // namespace PDF::Content
