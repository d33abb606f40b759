#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace PDF {

/// Replaces from left to right, going on behind each replacement. An empty pattern changes nothing.
inline void ReplaceAll(std::wstring& text, std::wstring_view pattern, std::wstring_view replacement) {
    if (pattern.empty()) return;
    std::wstring result;
    std::wstring_view rest = text;
    for (size_t at = rest.find(pattern); at != rest.npos; at = rest.find(pattern)) {
        result.append(rest.substr(0, at)).append(replacement);
        rest.remove_prefix(at + pattern.size());
    }
    text = result.append(rest);
}

/// CR LF and a lone CR become LF, so that each line end is one line feed.
inline std::wstring NormaliseLineEnds(std::wstring text) {
    ReplaceAll(text, L"\r\n", L"\n");
    std::ranges::replace(text, L'\r', L'\n');
    return text;
}

}  // namespace PDF
