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

/// The DLL or program that this code is linked into: the instance handle of its application object where it has one.
HMODULE ThisModule();

/// The full path of a loaded module; empty on failure.
std::wstring ModulePath(HMODULE module);

/// The folder of a loaded module, with a backslash at its end; empty on failure.
std::wstring ModuleFolder(HMODULE module);

}  // namespace Win
