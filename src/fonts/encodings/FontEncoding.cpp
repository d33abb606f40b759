#include "fonts/encodings/FontEncoding.h"

namespace PDF {

void IPDFFontEncoding::CodesToText(std::wstring& text, std::string_view codes) {
    for (CharCode code = 0; NextCode(codes, code);) {
        text.push_back(CodeToUnicode(code));
    }
}

bool NextFixedCode(std::string_view& codes, size_t length, CharCode& code) {
    if (codes.size() < length) return false;
    code = 0;
    for (size_t i = length; i-- != 0;) {
        code = code << 8 | static_cast<uint8_t>(codes[i]);
    }
    codes.remove_prefix(length);
    return true;
}

}  // namespace PDF
