#include "viewer/LinkPolicy.h"

#include <cwctype>

namespace MV_PDF_LIB::QuickViewer {
namespace {

constexpr std::wstring_view kSafeSchemes[] = {L"http://", L"https://", L"mailto:"};

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != prefix[i]) return false;
    return true;
}

}  // namespace

bool IsSafeDocumentLink(std::wstring_view address) {
    // Nothing that a shell would read as a second command or a switch.
    for (const wchar_t c : address)
        if (c < 0x20 || c == 0x7F || c == L'"') return false;
    for (const std::wstring_view scheme : kSafeSchemes)
        if (StartsWithNoCase(address, scheme) && address.size() > scheme.size()) return true;
    return false;
}

}  // namespace MV_PDF_LIB::QuickViewer
