#pragma once

#include <array>
#include <optional>
#include <unordered_map>

#include "pages/Drawable.h"

namespace PDF {

/// What a drawable remembers between operations.
struct DrawableCache {
    /// The copies made for removing entries, which no other drawable shares.
    const CPDFDictionary* ownResources = nullptr;
    std::array<const CPDFDictionary*, static_cast<size_t>(ResourceCategory::Properties) + 1> ownCategories{};
    /// Whether something without resources of its own was among the resources, when last looked.
    std::optional<bool> lendsResources;
    /// The number of operators when q and Q were last known to be balanced.
    size_t balancedCount = 0;
    /// By the dictionary text followed by the data.
    std::unordered_map<std::string, CPDFImage*> inlineImages;
};

}  // namespace PDF
