#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace PDF {

/// The /S of a page label.
enum class PageNumberStyle : int {
    None = 0,
    Decimal = 1,
    UpperRoman = 2,
    LowerRoman = 3,
    UpperLetters = 4,
    LowerLetters = 5,
};

/// The number part of a page label.
std::wstring GetPageNumberText(PageNumberStyle style, uint32_t number);
/// Upper-case Roman numerals in the standard form, in which 1999 is MCMXCIX; empty for 0.
std::wstring ToRoman(uint32_t number);

std::wstring EscapeXml(std::wstring_view text);
/// Up to and including the last separator; empty when there is none.
std::wstring GetFolderOfPath(std::wstring_view path);

}  // namespace PDF
