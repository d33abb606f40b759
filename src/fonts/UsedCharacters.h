#pragma once

#include <utility>
#include <vector>

#include "fonts/programs/sfnt/SfntFont.h"

namespace PDF {

/// The UTF-16 units shown with a created font, which decide its form and its subset at save.
struct UsedCharacters {
    CodeSet set;
    /// First and last character.
    std::vector<std::pair<uint16_t, uint16_t>> ranges;
};

}  // namespace PDF
