#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace Testing {

/// The words of a text with one space between each two, whatever white space stood between them.
inline std::string Squeezed(std::string_view text) {
    std::istringstream words{std::string(text)};
    std::string word;
    std::string result;
    while (words >> word)
        result += (result.empty() ? "" : " ") + word;
    return result;
}

}  // namespace Testing
