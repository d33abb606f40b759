/*
 * Finds the outline file of an installed Type 1 font through the registry. The face name selects a
 * value that lists the font's files, the .PFB entry is cut out of that list, and a bare file name
 * is completed with the fonts folder.
 */
#include "fonts/system/Type1Registry.h"

#include "fonts/system/GdiFont.h"
#include "platform/SystemLibrary.h"

#include <shlobj.h>

namespace PDF {
namespace {

const wchar_t* GetType1FontsKey() {
    // The Windows 9x line keeps the list under a different key than the NT line, which is also
    // assumed when the version cannot be read.
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Type 1 Installer\\Type 1 Fonts";
    }
    return L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Type 1 Installer\\Type 1 Fonts";
}

std::wstring GetFontsFolder() {
    const Win::SystemLibrary shell(L"shell32.dll");
    auto* const getFolder = shell.Find<decltype(SHGetSpecialFolderPathW)>("SHGetSpecialFolderPathW");
    wchar_t folder[MAX_PATH] = {};
    // When the shell function is absent or fails, the folder is built from the Windows directory.
    if (getFolder && getFolder(nullptr, folder, CSIDL_FONTS, FALSE)) return folder;
    GetWindowsDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\Fonts";
}

/// The strings of the face's value, each ended by a null.
std::wstring ReadFileList(std::wstring_view faceName) {
    Win::UniqueRegistryKey key;
    DWORD longestName = 0;
    DWORD largestData = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, GetType1FontsKey(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS ||
        RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                         &largestData, nullptr, nullptr) != ERROR_SUCCESS) {
        return {};
    }
    // The longest name is reported without its null, hence the extra character. The data size is
    // in bytes; the extra one there makes up for the division rounding down.
    std::wstring name(longestName + 1, L'\0');
    std::wstring data(largestData / sizeof(wchar_t) + 1, L'\0');
    for (DWORD index = 0;; ++index) {
        // RegEnumValueW overwrites both sizes with those of the value it read, so they are set
        // anew each round.
        DWORD nameLength = longestName + 1;
        DWORD dataSize = largestData;
        DWORD type = 0;
        if (RegEnumValueW(key.Get(), index, name.data(), &nameLength, nullptr, &type,
                          reinterpret_cast<BYTE*>(data.data()), &dataSize) != ERROR_SUCCESS) {
            // Running out of values ends the loop here, as does any other failure.
            return {};
        }
        if (type == REG_MULTI_SZ && EqualsWithout(L" -", {name.data(), nameLength}, faceName)) {
            return data.substr(0, dataSize / sizeof(wchar_t));
        }
    }
}

}  // namespace

std::wstring FindInstalledType1Font(std::wstring_view faceName) {
    std::wstring files = ReadFileList(faceName);
    // Upper case lets one search find the extension however it is written; the returned path is in
    // upper case too.
    CharUpperBuffW(files.data(), static_cast<DWORD>(files.size()));
    const size_t extension = files.find(L".PFB");
    if (extension == files.npos) return {};
    // The entry starts after the null before the extension, and c_str ends it at the next one. In
    // "A.PFM", null, "B.PFB" the extension is at 7 and the null at 5, so the path starts at 6. For
    // the first entry rfind gives npos, and adding 1 wraps to 0.
    const std::wstring path = files.c_str() + (files.rfind(L'\0', extension) + 1);
    return path.find_first_of(L"\\/") == path.npos ? GetFontsFolder() + L'\\' + path : path;
}

}  // namespace PDF
