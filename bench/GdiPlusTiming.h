#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Bench {

struct TimedImport;

/// Time spent inside GDI+ while it is installed. It puts a small stub in front of every function that this program
/// imports from gdiplus.dll: the stub reads the processor's time stamp when the call enters and when it returns, so
/// that everything GDI+ does for a call (its own drawing, and GDI and the system below it) counts as GDI+'s time,
/// and everything else, our drawing among it, as ours. A call made while another is under way (from a callback)
/// counts within the outer one. Ticks are the processor's time stamps, as PDF::WorkTally::Now reads them. One thread at
/// a time, and one instance at a time.
class GdiPlusTiming {
public:
    GdiPlusTiming();
    ~GdiPlusTiming();
    GdiPlusTiming(const GdiPlusTiming&) = delete;
    GdiPlusTiming& operator=(const GdiPlusTiming&) = delete;

    /// Time stamps and calls inside GDI+ since the last reset.
    uint64_t GetTicks() const;
    uint64_t GetCalls() const;
    void Reset();

    struct Function {
        std::string name;
        uint64_t ticks = 0;
        uint64_t calls = 0;
    };
    /// The functions called since the last reset, the longest first.
    std::vector<Function> GetFunctions() const;

private:
    std::vector<TimedImport*> m_imports;
    void* m_stubs = nullptr;
};

}  // namespace Bench
