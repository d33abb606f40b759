#pragma once

#include <stdint.h>

namespace MV_PDF_LIB {

/// How the pages of a label range are numbered.
enum PageNumberingStyle : int32_t {
    /// The label is the prefix alone.
    kNumberingNone = 0,
    kNumberingDecimal = 1,
    kNumberingUpperRoman = 2,
    kNumberingLowerRoman = 3,
    kNumberingUpperLetters = 4,
    kNumberingLowerLetters = 5,
};

/// The size of PDF_PageLabel::prefix, the terminating zero included.
constexpr unsigned kPageLabelPrefixSize = 32;

/// The labels of a range of pages: each is the prefix followed by the page's number.
struct PDF_PageLabel {
    /// A PageNumberingStyle.
    int32_t style;
    wchar_t prefix[kPageLabelPrefixSize];
    /// The number of the first page of the range.
    int32_t firstNumber;
};

}  // namespace MV_PDF_LIB
