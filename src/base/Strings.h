#pragma once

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

}  // namespace PDF
