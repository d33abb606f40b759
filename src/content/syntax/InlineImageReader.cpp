#include "content/syntax/InlineImageReader.h"

#include <cmath>

#include "content/syntax/InlineDictionary.h"
#include "content/syntax/Keywords.h"
#include "objects/Tokenizer.h"
#include "pages/Drawable.h"

namespace PDF::Content {
namespace {

constexpr std::string_view kEndKeyword = "EI";
constexpr size_t kNotFound = std::string_view::npos;
/// Room for the six numbers of a cm.
constexpr size_t kOperatorLookAhead = 128;

using Extent = std::optional<InlineImageExtent>;

double GetWholeNumber(const Dictionary& image, std::string_view key, double fallback) {
    const auto* number = ValueAs<Number>(GetInlineImageEntry(image, key));
    return number ? std::max(std::trunc(number->GetValue()), 0.0) : fallback;
}

int CountComponents(const Dictionary& image, IPDFDrawable* owner) {
    const IObject* space = GetInlineImageEntry(image, "CS");
    if (!space) return 1;
    const auto* array = ValueAs<Array>(space);
    const auto* written = ValueAs<Name>(array ? array->Get(0) : space);
    const std::string_view name = written ? ExpandInlineColorSpaceName(written->GetValue()) : "";
    if (name == "DeviceRGB" || (array && (name == "CalRGB" || name == "Lab"))) return 3;
    if (name == "DeviceCMYK") return 4;
    if (name == "DeviceGray" || array) return 1;
    return written && owner ? owner->GetColorSpaceComponents(name) : 0;
}

/// In floating point, where no product overflows; 0 when the dictionary does not tell.
double GetUnfilteredSize(const Dictionary& image, IPDFDrawable* owner) {
    const double rowBits =
        CountComponents(image, owner) * GetWholeNumber(image, "BPC", 1) * GetWholeNumber(image, "W", 0);
    return std::ceil(rowBits / 8) * GetWholeNumber(image, "H", 0);
}

size_t SkipSeparator(std::string_view text) {
    if (text.starts_with("\r\n")) return 2;
    return !text.empty() && IsWhitespace(text.front()) ? 1 : 0;
}

/// Data of a known end, followed sooner or later by EI.
Extent EndAt(std::string_view text, size_t start, size_t end) {
    const size_t keyword = text.find(kEndKeyword, end);
    if (keyword == kNotFound) return std::nullopt;
    return InlineImageExtent{text.substr(start, end - start), keyword + kEndKeyword.size()};
}

/// Whether the text goes on with numbers or names and then an operator, or ends.
bool StartsWithOperator(std::string_view text) {
    Tokenizer tokens(AsBytes(text.substr(0, kOperatorLookAhead)));
    if (IsRegular(tokens.Peek())) return false;
    for (;;) {
        if (tokens.ReadNumberToken()) continue;
        if (!tokens.MatchBytes("/")) break;
        tokens.ReadName();
    }
    if (tokens.AtEnd()) return text.size() <= kOperatorLookAhead;
    return FindOperator(tokens.ReadKeyword()) && !IsRegular(tokens.Peek());
}

/// Encoded data may hold the letters EI. The keyword has white space on both sides or, from a careless
/// writer, at least an operator behind it; failing both, it is the last EI there is.
Extent SearchForEnd(std::string_view text, size_t start) {
    Extent last;
    for (size_t at = text.find(kEndKeyword, start); at != kNotFound; at = text.find(kEndKeyword, at + 1)) {
        const bool separated = at > start && std::string_view("\r\n ").find(text[at - 1]) != kNotFound;
        const std::string_view rest = text.substr(at + kEndKeyword.size());
        last = {text.substr(start, at - start - (separated ? 1 : 0)), at + kEndKeyword.size()};
        if ((separated && (rest.empty() || IsWhitespace(rest.front()))) || StartsWithOperator(rest)) break;
    }
    return last;
}

}  // namespace

Extent ParseInlineImage(std::string_view dictionary, std::string_view text, IPDFDrawable* owner) {
    const Dictionary image = ParseInlineDictionary(dictionary);
    if (HasInlineFilter(image, {"AHx", "ASCIIHexDecode"})) return EndAt(text, 0, text.find(kEndKeyword));

    const size_t start = SkipSeparator(text);
    if (HasInlineFilter(image, {"A85", "ASCII85Decode"})) {
        // Without its end marker the data is read up to the EI that ends it, as for other data.
        const size_t tilde = text.find('~', start);
        if (tilde != kNotFound) return EndAt(text, start, tilde + 2);
        return SearchForEnd(text, start);
    }
    const double size = HasInlineFilter(image, {}) ? 0 : GetUnfilteredSize(image, owner);
    if (size > 0 && size <= static_cast<double>(text.size() - start))
        return EndAt(text, start, start + static_cast<size_t>(size));
    return SearchForEnd(text, start);
}

}  // namespace PDF::Content
