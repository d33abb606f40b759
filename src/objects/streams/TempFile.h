#pragma once

#include <string>

namespace PDF {

/// The system's temporary folder, created if it is missing. Empty on failure.
std::wstring GetTempFolder();

/// Creates an empty file with a new name in `folder` and returns its path. Empty on failure.
std::wstring MakeTempFileName(const std::wstring& folder);

}  // namespace PDF
