#pragma once

#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/Handles.h"

namespace PDF {

inline void FreeTaskMemory(uint8_t* block) {
    CoTaskMemFree(block);
}

/// A buffer that passes between a security handler and its caller, which may be in different modules.
using TaskMemory = Win::UniqueHandle<uint8_t*, FreeTaskMemory>;

inline TaskMemory AllocateTaskMemory(size_t size) {
    TaskMemory block(static_cast<uint8_t*>(CoTaskMemAlloc(std::max<size_t>(size, 1))));
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace PDF
