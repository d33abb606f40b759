#pragma once

#include <string>
#include <string_view>

#include "base/Bytes.h"
#include "platform/Com.h"

namespace Common::OLETools {

/// A data pack: a structured-storage file, open for reading while this object lives.
/// Every failure is thrown as a `_com_error`.
class CCompFile {
public:
    explicit CCompFile(const std::wstring& path);

    /// The whole stream at a path like `\name` or `\storage\name`, deciphered if the pack is enciphered.
    PDF::Bytes ReadStream(std::wstring_view path) const;

private:
    Win::ComPtr<IStorage> m_root;
    DWORD m_stateBits = 0;
};

}  // namespace Common::OLETools
