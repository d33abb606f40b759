#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "objects/Values.h"

// The dictionaries of BI, BDC and DP. Operators keep them as the text of their entries.
namespace PDF::Content {

Dictionary ParseInlineDictionary(std::string_view entries);

/// The text that Properties::Inline and InlineImageData take.
std::string FormatInlineDictionary(const Dictionary& dictionary);

/// The long form of an abbreviated key of an inline image; any other key as it is.
std::string_view ExpandInlineImageKey(std::string_view key);

/// The long form of G, RGB, CMYK and I; any other name as it is.
std::string_view ExpandInlineColorSpaceName(std::string_view name);

/// The entry under the long form of the key, or else under the abbreviated one: where a writer gives both, readers
/// take the long form.
const IObject* GetInlineImageEntry(const Dictionary& image, std::string_view abbreviation);

/// Whether the image's first filter is one of `names`; with no names, whether it has a filter entry.
bool HasInlineFilter(const Dictionary& image, std::initializer_list<std::string_view> names);

}  // namespace PDF::Content
