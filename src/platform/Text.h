#pragma once

#include <string>
#include <string_view>

namespace Win {

/// Conversions between UTF-16 and a Windows code page. What cannot be converted becomes a replacement character.
std::wstring FromCodePage(std::string_view text, unsigned codePage);
std::string ToCodePage(std::wstring_view text, unsigned codePage);

std::wstring FromUtf8(std::string_view text);
std::string ToUtf8(std::wstring_view text);

/// The same for the system's ANSI code page, which differs from one machine to the next.
std::wstring FromAnsi(std::string_view text);
std::string ToAnsi(std::wstring_view text);

/// Compares code unit by code unit without regard to case or to the locale.
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b);

}  // namespace Win
