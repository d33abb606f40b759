#include "platform/Text.h"

#include "base/Checked.h"
#include "platform/Windows.h"

namespace Win {

std::wstring FromCodePage(std::string_view text, unsigned codePage) {
    const int length = PDF::CheckedCast<int>(text.size());
    const int wideLength = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    if (wideLength != 0) MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), wideLength);
    return wide;
}

std::string ToCodePage(std::wstring_view text, unsigned codePage) {
    const int length = PDF::CheckedCast<int>(text.size());
    const int narrowLength = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(narrowLength), '\0');
    if (narrowLength != 0) {
        WideCharToMultiByte(codePage, 0, text.data(), length, narrow.data(), narrowLength, nullptr, nullptr);
    }
    return narrow;
}

std::wstring FromUtf8(std::string_view text) {
    return FromCodePage(text, CP_UTF8);
}

std::string ToUtf8(std::wstring_view text) {
    return ToCodePage(text, CP_UTF8);
}

std::wstring FromAnsi(std::string_view text) {
    return FromCodePage(text, CP_ACP);
}

std::string ToAnsi(std::wstring_view text) {
    return ToCodePage(text, CP_ACP);
}

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    const int length = PDF::CheckedCast<int>(a.size());
    return length == 0 || CompareStringOrdinal(a.data(), length, b.data(), length, TRUE) == CSTR_EQUAL;
}

}  // namespace Win
