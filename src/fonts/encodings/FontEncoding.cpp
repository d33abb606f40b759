/*
 * Converts a string to text by appending one unit per code.
 */
#include "fonts/encodings/FontEncoding.h"

namespace PDF {

void IPDFFontEncoding::CodesToText(std::wstring& text, std::string_view codes) {
    for (CharCode code = 0; NextCode(codes, code);) {
        text.push_back(CodeToUnicode(code));
    }
}

}  // namespace PDF
