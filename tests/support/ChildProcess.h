#pragma once

#include <string>
#include <vector>

#include "support/ScratchFolder.h"

namespace Testing {

/// Runs a Windows program with these arguments, in `folder` when it is not empty, and collects what it printed.
/// A program that runs longer than `timeoutSeconds` is ended, and the result's exit code is then kTimedOut.
CommandResult RunProgram(const std::wstring& program, const std::vector<std::wstring>& arguments,
                         const std::wstring& folder = {}, unsigned timeoutSeconds = 60);

inline constexpr int kTimedOut = -1;

/// A program that the build put beside the running one.
std::wstring BesideThisProgram(const std::wstring& fileName);

}  // namespace Testing
