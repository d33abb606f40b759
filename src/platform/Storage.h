#pragma once

#include <string>

#include "platform/Windows.h"

namespace Win {

/// The state bits of the root storage `root`, which was opened from `path` and shares reading.
HRESULT GetRootStateBits(IStorage& root, const std::wstring& path, DWORD& bits);

}  // namespace Win
