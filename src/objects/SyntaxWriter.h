#pragma once

#include "objects/Output.h"

#include <string>
#include <string_view>

// The tokens of PDF syntax. A token that needs a separator carries it in front, so callers write none.
namespace PDF {

enum class TrailingPoint { Drop, Keep };

/// " 612", " -.25": six decimals, and more below 0.1 so that about six digits remain.
void WriteNumber(Output& output, double value, TrailingPoint point = TrailingPoint::Drop);
/// The digits alone, without the blank.
void AppendNumber(std::string& text, double value);
void WriteBoolean(Output& output, bool value);
void WriteNull(Output& output);
/// " 12 0 R".
void WriteReference(Output& output, uint32_t number, uint32_t generation);
/// The slash and the escaped bytes up to the first NUL.
void WriteName(Output& output, std::string_view name);
void WriteLiteralString(Output& output, std::string_view bytes);
void WriteHexString(Output& output, std::string_view bytes);

}  // namespace PDF
