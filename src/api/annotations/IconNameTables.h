#pragma once

#include <string_view>

// The names of the icons that a host chooses by number: index 0 stands for the empty name, and the names
// proper count from 1. Lookups are exact and case-sensitive.

namespace MV_PDF_LIB {

/// The lists of names, one for each kind of icon. Kinds 1 to 4 hold names (text icons, stamps, attachment icons,
/// sound icons); the other kinds of the ten slots, 0 and 5 to 9, hold none.
struct IconNameTables {
    enum Kind : int {
        kTextIcon = 1,
        kStamp = 2,
        kAttachmentIcon = 3,
        kSoundIcon = 4,
    };

    /// The empty name for a kind or an index that the tables do not hold.
    static std::wstring_view GetName(int kind, int index);
    /// 0 for a kind or a name that the tables do not hold.
    static int GetIndex(int kind, std::wstring_view name);
};

std::wstring_view GetTextIconName(int index);
int GetTextIconIndex(std::wstring_view name);
std::wstring_view GetStampName(int index);
int GetStampIndex(std::wstring_view name);
std::wstring_view GetAttachmentIconName(int index);
int GetAttachmentIconIndex(std::wstring_view name);
std::wstring_view GetSoundIconName(int index);
int GetSoundIconIndex(std::wstring_view name);

}  // namespace MV_PDF_LIB
