#include "platform/SystemLibrary.h"

#include "platform/Application.h"

namespace Win {
namespace {

constexpr DWORD kLongestPath = 32768;

}  // namespace

SystemLibrary::SystemLibrary(std::wstring_view fileName) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    *this = FromPath(std::wstring(folder, length).append(L"\\").append(fileName));
}

SystemLibrary SystemLibrary::FromPath(const std::wstring& fullPath) {
    SystemLibrary library;
    library.m_module.Reset(LoadLibraryExW(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    return library;
}

HMODULE ThisModule() {
    const Application* application = Application::Current();
    // Static objects built at load come before the instance handle.
    if (application && application->GetInstance()) return application->GetInstance();
    static const char anchor = 0;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&anchor), &module);
    return module;
}

std::wstring ModulePath(HMODULE module) {
    std::wstring path(kLongestPath, L'\0');
    const DWORD length = GetModuleFileNameW(module, path.data(), kLongestPath);
    return path.substr(0, length < kLongestPath ? length : 0);
}

std::wstring ModuleFolder(HMODULE module) {
    const std::wstring path = ModulePath(module);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

}  // namespace Win
