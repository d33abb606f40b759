#pragma once

#include <optional>
#include <string_view>

#include "content/Operands.h"

namespace PDF::Content {

struct InlineImageExtent {
    std::string_view data;  ///< Empty when the image is unusable.
    size_t end = 0;         ///< The offset behind EI.
};

/// Finds the data of an inline image in `text`, which starts behind ID. Nothing when it has no end.
/// `owner` (may be null) knows the colour spaces that the dictionary names.
std::optional<InlineImageExtent> ParseInlineImage(std::string_view dictionary, std::string_view text,
                                                  IPDFDrawable* owner);

}  // namespace PDF::Content
