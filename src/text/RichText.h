#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "text/TextBlock.h"

/// The CSS properties that rich text may set on a text style, by name.
class CCssPropertyTable {
public:
    using Handler = std::function<void(std::wstring_view value, PDF::Text::CTextStyle& style)>;

    CCssPropertyTable();

    /// Null for a property that is not known.
    const Handler* Find(std::wstring_view name) const;

private:
    std::map<std::wstring, Handler, std::less<>> m_handlers;
};

/// A CSS length in points; nothing when `value` does not start with a number. A number without a unit,
/// or with one that is not known, counts as points.
std::optional<double> ReadCssLength(std::wstring_view value);

/// Applies declarations such as "font-size: 12pt; color: #ff0000" to `style`. Null text or style does nothing.
void ApplyCssStyle(const wchar_t* text, const CCssPropertyTable& table, PDF::Text::CTextStyle* style);

/// The declarations of `style` that differ from `base`, all of them without a base.
std::wstring FormatCssStyle(const PDF::Text::CTextStyle* base, const PDF::Text::CTextStyle& style);

/// Appends the text of an XHTML rich-text fragment to `block`. A fragment that cannot be read leaves
/// the block as far as it got; nothing is raised.
void ParseRichText(const CCssPropertyTable& table, MV_Text::IText& block, std::wstring_view xhtml,
                   const wchar_t* initialStyle);

/// The block as an XHTML "body" element; empty when it cannot be written.
std::wstring WriteRichText(MV_Text::IText& block);
