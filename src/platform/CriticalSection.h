#pragma once

#include <mutex>

#include "platform/Windows.h"

namespace Win {

/// A lock that its holder may take again. Take it with a `Lock`.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&m_section); }
    ~CriticalSection() { DeleteCriticalSection(&m_section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    // Named as the standard library's guards require.
    void lock() { EnterCriticalSection(&m_section); }
    void unlock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

using Lock = std::unique_lock<CriticalSection>;

}  // namespace Win
