/*
 * Asks Windows for the temporary folder and creates new files in it; an empty folder name yields
 * an empty path, so the two calls can be chained without a check between.
 */
#include "objects/streams/TempFile.h"

#include "platform/Windows.h"

namespace PDF {

std::wstring GetTempFolder() {
    const DWORD capacity = GetTempPathW(0, nullptr);
    std::wstring folder(capacity, L'\0');
    const DWORD length = GetTempPathW(capacity, folder.data());
    if (length == 0 || length >= capacity) return {};
    folder.resize(length);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::wstring MakeTempFileName(const std::wstring& folder) {
    wchar_t path[MAX_PATH] = {};
    if (folder.empty() || !GetTempFileNameW(folder.c_str(), L"tmp", 0, path)) return {};
    return path;
}

}  // namespace PDF
