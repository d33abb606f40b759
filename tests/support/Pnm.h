#pragma once

#include <string>
#include <string_view>

namespace Testing {

/// The samples of a binary PNM file, such as pdfimages writes: what follows the magic number, the width, the height
/// and, but for a bitmap (in which 1 is black), the largest sample value, each of which ends with one blank.
inline std::string PnmSamples(std::string_view file) {
    const int fields = file.starts_with("P4") ? 3 : 4;
    size_t start = 0;
    for (int field = 0; field < fields; ++field) {
        start = file.find_first_of(" \n", start) + 1;
    }
    return std::string(file.substr(start));
}

}  // namespace Testing
