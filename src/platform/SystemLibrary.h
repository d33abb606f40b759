#pragma once

#include <string>
#include <string_view>

#include "platform/Handles.h"

namespace Win {

/// A DLL loaded at run time, always by its full path, so that no file in the current folder can stand in for it.
class SystemLibrary {
public:
    SystemLibrary() = default;
    /// Loads `fileName` from Windows' system folder.
    explicit SystemLibrary(std::wstring_view fileName);
    static SystemLibrary FromPath(const std::wstring& fullPath);

    explicit operator bool() const { return static_cast<bool>(m_module); }

    /// An export, as in `Find<decltype(UuidCreate)>("UuidCreate")`; null when it or the DLL is missing.
    template <class Function>
    Function* Find(const char* name) const {
        if (!m_module) return nullptr;
        return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(m_module.Get(), name)));
    }

private:
    UniqueModule m_module;
};

/// The system DLL `FileName`, loaded when it is first asked for and kept for the rest of the process.
template <const wchar_t* FileName>
const SystemLibrary& LoadOnFirstUse() {
    static const SystemLibrary library{std::wstring_view(FileName)};
    return library;
}

/// An export of the system DLL `FileName`, loaded on first use; null after setting the error that a missing function
/// gives, so that a caller fails as the function would where what it works on is missing.
template <class Function, const wchar_t* FileName>
Function* FindOnFirstUse(const char* name) {
    Function* const found = LoadOnFirstUse<FileName>().template Find<Function>(name);
    if (!found) SetLastError(ERROR_PROC_NOT_FOUND);
    return found;
}

/// The DLL or program that this code is linked into: the instance handle of its application object where it has one.
HMODULE ThisModule();

/// The full path of a loaded module; empty on failure.
std::wstring ModulePath(HMODULE module);

/// The folder of a loaded module, with a backslash at its end; empty on failure.
std::wstring ModuleFolder(HMODULE module);

}  // namespace Win
