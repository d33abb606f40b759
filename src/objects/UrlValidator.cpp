/*
 * Finds the first link in a text by trying every position of each blank-separated word against a
 * configurable prefix list and an e-mail pattern. The prefixes are set from one separated string
 * and can be read back in the same form.
 */
#include "objects/UrlValidator.h"

#include <algorithm>
#include <cwctype>

#include "platform/Text.h"

namespace PDF::DOM::Tools {
namespace {

bool IsSpace(wchar_t character) {
    return std::iswspace(character) != 0;
}

/// Where in `word` an e-mail address begins: at the first character that is no at sign, provided that an at sign,
/// a dot and something more follow.
std::optional<size_t> FindAddress(std::wstring_view word) {
    const size_t start = word.find_first_not_of(L'@');
    const size_t at = word.find(L'@', start);
    const size_t dot = word.rfind(L'.');
    if (dot == std::wstring_view::npos || at > dot || dot + 1 == word.size()) return std::nullopt;
    return start;
}

}  // namespace

std::optional<std::wstring> CURLValidator::FindURL(std::wstring_view original) const {
    std::wstring copy(original.substr(0, original.find(L'\0')));
    std::ranges::replace(copy, L'\\', L'/');

    for (std::wstring_view rest = copy; !rest.empty();) {
        const auto length = static_cast<size_t>(std::ranges::find_if(rest, IsSpace) - rest.begin());
        const std::optional<size_t> address = FindAddress(rest.substr(0, length));
        for (size_t offset = 0; offset < length; ++offset) {
            // The candidate runs to the end of the text, not of the word. The prefix is tested
            // first, so it wins over an address at the same offset.
            const std::wstring_view candidate = rest.substr(offset);
            if (StartsWithPrefix(candidate)) return std::wstring(candidate);
            if (offset == address) return L"mailto:" + std::wstring(candidate);
        }
        // A leading blank gives length 0; dropping at least one character keeps the loop moving.
        rest.remove_prefix(std::max<size_t>(length, 1));
    }
    return std::nullopt;
}

void CURLValidator::SetPrefixes(std::wstring_view list, wchar_t separator) {
    m_prefixes.clear();
    if (list.empty()) return;
    for (;;) {
        const std::wstring_view piece = list.substr(0, list.find(separator));
        if (separator == L'\0' && piece.empty()) return;
        m_prefixes.emplace_back(piece);
        // The last piece has no separator after it. "a;" therefore stores "a" and an empty prefix,
        // which StartsWithPrefix ignores.
        if (piece.size() == list.size()) return;
        list.remove_prefix(piece.size() + 1);
    }
}

std::wstring CURLValidator::GetPrefixes(wchar_t separator) const {
    std::wstring list;
    for (const std::wstring& prefix : m_prefixes) {
        list += prefix;
        list += separator;
    }
    // The last separator becomes the closing NUL: "a;b;" turns into "a;b" and NUL. A NUL separator
    // needs one more character to end the list, and an empty list needs one to overwrite.
    if (separator == L'\0' || list.empty()) list += L'\0';
    list.back() = L'\0';
    return list;
}

bool CURLValidator::StartsWithPrefix(std::wstring_view text) const {
    return std::ranges::any_of(m_prefixes, [text](const std::wstring& prefix) {
        const size_t length = prefix.size();
        return length != 0 && length < text.size() && !IsSpace(text[length]) &&
               Win::EqualsIgnoringCase(text.substr(0, length), prefix);
    });
}

}  // namespace PDF::DOM::Tools
