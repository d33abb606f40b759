#pragma once

#include <optional>
#include <string_view>

#include "content/Operator.h"

namespace PDF::Content {

inline constexpr size_t kLongestKeyword = 3;

std::string_view GetKeyword(OpType type);

/// The operator that has exactly this keyword.
std::optional<OpType> FindOperator(std::string_view word);

/// The operator with the longest keyword that `text` starts with.
std::optional<OpType> FindOperatorAtStart(std::string_view text);

}  // namespace PDF::Content
