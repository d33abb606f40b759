#include "platform/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

#include "base/ScopeExit.h"
#include "platform/Handles.h"

namespace {

DWORD ReadLogLevel() {
    Win::UniqueRegistryKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Morvane\\PDF Quorvel", 0, KEY_READ, key.Put()) != ERROR_SUCCESS) {
        return 0;
    }
    DWORD level = 0;
    DWORD size = sizeof level;
    const LSTATUS status =
        RegQueryValueExW(key.Get(), L"LogLevel", nullptr, nullptr, reinterpret_cast<BYTE*>(&level), &size);
    return status == ERROR_SUCCESS ? level : 0;
}

int FormattedLength(const wchar_t* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    const int length = _vscwprintf(format, copy);
    va_end(copy);
    return length;
}

}  // namespace

void TracePrint(const wchar_t* format, ...) {
    static const DWORD level = ReadLogLevel();
    if (level == 0) return;

    va_list arguments;
    va_start(arguments, format);
    const PDF::ScopeExit endArguments([&] { va_end(arguments); });
    const int length = FormattedLength(format, arguments);
    if (length < 0) return;
    std::wstring text(static_cast<size_t>(length), L'\0');
    if (vswprintf_s(text.data(), text.size() + 1, format, arguments) < 0) return;
    OutputDebugStringW(text.c_str());
}
