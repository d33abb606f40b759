#pragma once

#include <string>
#include <string_view>

namespace PDF {

/// PDFDocEncoding when that can hold `text`, else UTF-16BE behind FE FF. The text ends at a NUL.
std::string EncodeTextString(std::wstring_view text);
std::wstring DecodeTextString(std::string_view bytes);

}  // namespace PDF
