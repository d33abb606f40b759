#include "api/annotations/IconNameTables.h"

#include <algorithm>
#include <span>

namespace MV_PDF_LIB {
namespace {

// Each table lists its names from index 1 on.
constexpr std::wstring_view kTextIcons[] = {
    L"Comment", L"Key",   L"Note", L"Help",       L"NewParagraph", L"Paragraph",   L"Insert",       L"Check",
    L"Circle",  L"Cross", L"Star", L"RightArrow", L"UpArrow",      L"UpLeftArrow", L"RightPointer",
};

constexpr std::wstring_view kStampNames[] = {
    L"APPROVED",
    L"AS IS",
    L"COMPLETED",
    L"CONFIDENTIAL",
    L"DEPARTMENTAL",
    L"DRAFT",
    L"EXPERIMENTAL",
    L"EXPIRED",
    L"FINAL",
    L"FOR COMMENT",
    L"FOR PUBLIC RELEASE",
    L"INFORMATION ONLY",
    L"NOT APPROVED",
    L"NOT FOR PUBLIC RELEASE",
    L"PRELIMINARY RESULTS",
    L"SOLD",
    L"TOP SECRET",
    L"VOID",
};

constexpr std::wstring_view kAttachmentIcons[] = {L"Graph", L"PushPin", L"Paperclip", L"Tag"};

constexpr std::wstring_view kSoundIcons[] = {L"Speaker", L"Mic", L"Ear"};

std::wstring_view NameAt(std::span<const std::wstring_view> table, int index) {
    if (index < 1 || static_cast<size_t>(index) > table.size()) return {};
    return table[static_cast<size_t>(index) - 1];
}

int IndexOf(std::span<const std::wstring_view> table, std::wstring_view name) {
    const auto found = std::ranges::find(table, name);
    return found == table.end() ? 0 : static_cast<int>(found - table.begin()) + 1;
}

}  // namespace

std::wstring_view GetTextIconName(int index) {
    return NameAt(kTextIcons, index);
}

int GetTextIconIndex(std::wstring_view name) {
    return IndexOf(kTextIcons, name);
}

std::wstring_view GetStampName(int index) {
    return NameAt(kStampNames, index);
}

int GetStampIndex(std::wstring_view name) {
    return IndexOf(kStampNames, name);
}

std::wstring_view GetAttachmentIconName(int index) {
    return NameAt(kAttachmentIcons, index);
}

int GetAttachmentIconIndex(std::wstring_view name) {
    return IndexOf(kAttachmentIcons, name);
}

std::wstring_view GetSoundIconName(int index) {
    return NameAt(kSoundIcons, index);
}

int GetSoundIconIndex(std::wstring_view name) {
    return IndexOf(kSoundIcons, name);
}

}  // namespace MV_PDF_LIB
