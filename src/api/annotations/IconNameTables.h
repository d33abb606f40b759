#pragma once

#include <string_view>

// The names of the icons that a host chooses by number: index 0 stands for the empty name, and the names
// proper count from 1. Lookups are exact and case-sensitive.

namespace MV_PDF_LIB {

/// The empty name for an index that the table does not hold.
std::wstring_view GetTextIconName(int index);
/// 0 for a name that the table does not hold.
int GetTextIconIndex(std::wstring_view name);
std::wstring_view GetStampName(int index);
int GetStampIndex(std::wstring_view name);
std::wstring_view GetAttachmentIconName(int index);
int GetAttachmentIconIndex(std::wstring_view name);
std::wstring_view GetSoundIconName(int index);
int GetSoundIconIndex(std::wstring_view name);

}  // namespace MV_PDF_LIB
