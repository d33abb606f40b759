#pragma once

#include <cstddef>

#include "platform/Windows.h"

#include <psapi.h>

namespace Testing {

/// The memory that the process has committed for itself now.
inline size_t CommittedMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

}  // namespace Testing
