#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

/// The length of the line end that starts at `at`: 2 for CR LF, 1 for a lone CR or LF, 0 for anything else. Every
/// reader of plain text breaks its lines by this one rule.
inline size_t LineEndAt(std::wstring_view text, size_t at) {
    if (at >= text.size()) return 0;
    if (text[at] == L'\n') return 1;
    if (text[at] != L'\r') return 0;
    return at + 1 < text.size() && text[at + 1] == L'\n' ? 2 : 1;
}

/// The lines between the line ends, empty ones included: a text that ends in a line end ends with an empty line,
/// and an empty text is one empty line.
inline std::vector<std::wstring> SplitLines(std::wstring_view text) {
    std::vector<std::wstring> lines(1);
    for (size_t at = 0; at < text.size();) {
        if (const size_t end = LineEndAt(text, at)) {
            lines.emplace_back();
            at += end;
        } else {
            lines.back() += text[at++];
        }
    }
    return lines;
}

/// Each line end becomes one line feed.
inline std::wstring NormaliseLineEnds(std::wstring_view text) {
    const std::vector<std::wstring> lines = SplitLines(text);
    std::wstring normalised = lines.front();
    for (size_t index = 1; index < lines.size(); ++index)
        normalised.append(1, L'\n').append(lines[index]);
    return normalised;
}

}  // namespace PDF
