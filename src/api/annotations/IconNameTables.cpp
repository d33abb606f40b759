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

/// The names of a kind; none for a kind without names.
std::span<const std::wstring_view> NamesOf(int kind) {
    switch (kind) {
        case IconNameTables::kTextIcon: return kTextIcons;
        case IconNameTables::kStamp: return kStampNames;
        case IconNameTables::kAttachmentIcon: return kAttachmentIcons;
        case IconNameTables::kSoundIcon: return kSoundIcons;
        default: return {};
    }
}

}  // namespace

std::wstring_view IconNameTables::GetName(int kind, int index) {
    const std::span<const std::wstring_view> names = NamesOf(kind);
    if (index < 1 || static_cast<size_t>(index) > names.size()) return {};
    return names[static_cast<size_t>(index) - 1];
}

int IconNameTables::GetIndex(int kind, std::wstring_view name) {
    const std::span<const std::wstring_view> names = NamesOf(kind);
    const auto found = std::ranges::find(names, name);
    return found == names.end() ? 0 : static_cast<int>(found - names.begin()) + 1;
}

std::wstring_view GetTextIconName(int index) {
    return IconNameTables::GetName(IconNameTables::kTextIcon, index);
}

int GetTextIconIndex(std::wstring_view name) {
    return IconNameTables::GetIndex(IconNameTables::kTextIcon, name);
}

std::wstring_view GetStampName(int index) {
    return IconNameTables::GetName(IconNameTables::kStamp, index);
}

int GetStampIndex(std::wstring_view name) {
    return IconNameTables::GetIndex(IconNameTables::kStamp, name);
}

std::wstring_view GetAttachmentIconName(int index) {
    return IconNameTables::GetName(IconNameTables::kAttachmentIcon, index);
}

int GetAttachmentIconIndex(std::wstring_view name) {
    return IconNameTables::GetIndex(IconNameTables::kAttachmentIcon, name);
}

std::wstring_view GetSoundIconName(int index) {
    return IconNameTables::GetName(IconNameTables::kSoundIcon, index);
}

int GetSoundIconIndex(std::wstring_view name) {
    return IconNameTables::GetIndex(IconNameTables::kSoundIcon, name);
}

}  // namespace MV_PDF_LIB
