// The allocator of the checked build. A block ends where an inaccessible page begins, and its addresses are never
// used again, so an overrun or a use after free faults at once.
//
// Guarded blocks are slow and each costs the kernel two mappings, so only so many are handed out, in all and at one
// time. Beyond that the C heap serves.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "GuardPages.h"

namespace {

constexpr size_t kPageSize = 4096;
constexpr size_t kRegionSize = size_t{1} << 30;
constexpr size_t kLargestGuardedBlock = size_t{1} << 20;
constexpr int kMostLiveBlocks = 12000;
constexpr size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr uint8_t kUnwritten = 0xCD;

// Stands just before each guarded block.
struct Header {
    size_t size;
};

std::atomic<size_t> usedBytes;
std::atomic<int> liveBlocks;
/// Guarded or not.
std::atomic<size_t> liveAllocations;

/// The thread whose allocations count down to a failure, and how many pass before it.
std::atomic<DWORD> failingThread;
std::atomic<long> allocationsBeforeFailure = -1;
std::atomic<bool> failedAllocation;

bool IsFailedAllocation() {
    if (allocationsBeforeFailure < 0 || failingThread != GetCurrentThreadId()) return false;
    if (allocationsBeforeFailure-- != 0) return false;
    failedAllocation = true;
    return true;
}

constexpr size_t RoundUp(size_t value, size_t unit) {
    return (value + unit - 1) / unit * unit;
}

// At namespace scope and built before any code runs: a function-local static would need the C++ runtime, which may
// itself be allocating.
constinit std::atomic<uint8_t*> region;
/// Set once the module unloads, after which no region is reserved again.
constinit std::atomic<bool> unloaded;

uint8_t* Region() {
    if (!region && !unloaded) {
        uint8_t* none = nullptr;
        void* const reserved = VirtualAlloc(nullptr, kRegionSize, MEM_RESERVE, PAGE_NOACCESS);
        if (!region.compare_exchange_strong(none, static_cast<uint8_t*>(reserved))) {
            VirtualFree(reserved, 0, MEM_RELEASE);
        }
    }
    return region;
}

bool IsGuarded(const void* block) {
    const uint8_t* const start = region;
    return start && reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(start) < kRegionSize;
}

/// Gives the region back when the module unloads, unless a block in it is still in use: a library loaded and
/// unloaded over and over would otherwise keep a region, and the system's account of it, for each load. Built
/// before the module's other static objects, it is destroyed after them.
struct RegionRelease {
    RegionRelease() = default;
    RegionRelease(const RegionRelease&) = delete;
    RegionRelease& operator=(const RegionRelease&) = delete;
    ~RegionRelease() {
        unloaded = true;
        if (liveBlocks != 0) return;
        if (uint8_t* const reserved = region.exchange(nullptr)) VirtualFree(reserved, 0, MEM_RELEASE);
    }
};

[[gnu::init_priority(101)]] RegionRelease regionRelease;

size_t PageBytesFor(size_t size) {
    return RoundUp(RoundUp(size, kAlignment) + sizeof(Header), kPageSize);
}

void* AllocateGuarded(size_t size) {
    if (size > kLargestGuardedBlock || liveBlocks >= kMostLiveBlocks || usedBytes >= kRegionSize) return nullptr;
    if (!Region()) return nullptr;
    const size_t pageBytes = PageBytesFor(size);
    const size_t offset = usedBytes.fetch_add(pageBytes + kPageSize);
    if (offset + pageBytes + kPageSize > kRegionSize) return nullptr;
    uint8_t* const pages = Region() + offset;
    if (!VirtualAlloc(pages, pageBytes, MEM_COMMIT, PAGE_READWRITE)) return nullptr;
    ++liveBlocks;
    uint8_t* const block = pages + pageBytes - RoundUp(size, kAlignment);
    reinterpret_cast<Header*>(block)[-1].size = size;
    std::memset(block, kUnwritten, RoundUp(size, kAlignment));
    return block;
}

void FreeGuarded(uint8_t* block) {
    const size_t size = reinterpret_cast<Header*>(block)[-1].size;
    uint8_t* const end = block + RoundUp(size, kAlignment);
    // Alignment leaves a few bytes before the guard page; a write there shows only now.
    for (const uint8_t* slack = block + size; slack != end; ++slack) {
        if (*slack != kUnwritten) std::abort();
    }
    VirtualFree(end - PageBytesFor(size), PageBytesFor(size), MEM_DECOMMIT);
    --liveBlocks;
}

}  // namespace

size_t Testing::CountLiveAllocations() {
    return liveAllocations;
}

void Testing::FailAllocationAfter(long count) {
    allocationsBeforeFailure = -1;
    if (count < 0) return;
    failingThread = GetCurrentThreadId();
    failedAllocation = false;
    allocationsBeforeFailure = count;
}

bool Testing::HasFailedAllocation() {
    return failedAllocation;
}

void* operator new(size_t size) {
    if (IsFailedAllocation()) throw std::bad_alloc();
    void* block = AllocateGuarded(size);
    if (!block) block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    ++liveAllocations;
    return block;
}

void operator delete(void* block) noexcept {
    if (!block) return;
    --liveAllocations;
    if (IsGuarded(block)) {
        FreeGuarded(static_cast<uint8_t*>(block));
    } else {
        std::free(block);
    }
}

void operator delete(void* block, size_t) noexcept {
    operator delete(block);
}
