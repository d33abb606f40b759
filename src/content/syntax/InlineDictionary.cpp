/*
 * Reads and writes the entries of an inline image and resolves the short names that PDF allows
 * there. Lookups accept a key in its short or full form, whereas filter names are compared as they
 * are written.
 */
#include "content/syntax/InlineDictionary.h"

#include <algorithm>

#include "objects/Parser.h"
#include "objects/SyntaxWriter.h"

namespace PDF::Content {
namespace {

using Abbreviation = std::pair<std::string_view, std::string_view>;

constexpr Abbreviation kKeys[] = {
    {"W", "Width"},        {"H", "Height"}, {"BPC", "BitsPerComponent"}, {"CS", "ColorSpace"}, {"D", "Decode"},
    {"DP", "DecodeParms"}, {"F", "Filter"}, {"I", "Interpolate"},        {"IM", "ImageMask"},
};

// Separate from the keys because \"I\" means Indexed here and Interpolate there.
constexpr Abbreviation kColorSpaces[] = {
    {"G", "DeviceGray"}, {"RGB", "DeviceRGB"}, {"CMYK", "DeviceCMYK"}, {"I", "Indexed"}};

std::string_view Expand(std::span<const Abbreviation> table, std::string_view name) {
    const auto entry = std::ranges::find(table, name, &Abbreviation::first);
    // A name not in the table comes back unchanged, as a view of the caller's own characters.
    return entry != table.end() ? entry->second : name;
}

}  // namespace

Dictionary ParseInlineDictionary(std::string_view entries) {
    LightObjectFactory factory;
    return Parser(AsBytes(entries)).ParseDictionaryBody(factory);
}

std::string FormatInlineDictionary(const Dictionary& dictionary) {
    BufferOutput output;
    // Writes no \"<<\" or \">>\", since the entries of an inline image stand bare between BI and
    // ID.
    for (const auto& [key, value] : dictionary) {
        WriteName(output, key);
        value->Write(output);
    }
    return std::string(output.GetText());
}

std::string_view ExpandInlineImageKey(std::string_view key) {
    return Expand(kKeys, key);
}

std::string_view ExpandInlineColorSpaceName(std::string_view name) {
    return Expand(kColorSpaces, name);
}

const IObject* GetInlineImageEntry(const Dictionary& image, std::string_view abbreviation) {
    // The full key wins when both are present: \"W\" looks for Width first, then for W.
    const IObject* value = image.Get(ExpandInlineImageKey(abbreviation));
    return value ? value : image.Get(abbreviation);
}

bool HasInlineFilter(const Dictionary& image, std::initializer_list<std::string_view> names) {
    const IObject* filter = GetInlineImageEntry(image, "F");
    // With no names given, the presence of a filter is enough.
    if (!filter || names.size() == 0) return filter != nullptr;
    // Only the first filter of an array counts, as it is the one applied to the stored bytes.
    if (const auto* filters = ValueAs<Array>(filter)) filter = filters->Get(0);
    const auto* name = ValueAs<Name>(filter);
    return name && std::ranges::find(names, name->GetValue()) != names.end();
}

}  // namespace PDF::Content
