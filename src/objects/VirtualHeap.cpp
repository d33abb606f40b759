/*
 * Hands out zeroed blocks by moving a pointer through large chunks and frees them only all
 * together. Blocks are never reused, so the zeros each chunk starts with are enough.
 */
#include "objects/VirtualHeap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#if defined(_WIN32) && !defined(MVPDF_CHECKED)

#include "platform/Windows.h"

namespace {

constexpr bool kOneBlockPerChunk = false;

void* AcquireChunk(size_t size) {
    return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void ReleaseChunk(void* chunk) {
    VirtualFree(chunk, 0, MEM_RELEASE);
}

}  // namespace

#else

namespace {

constexpr bool kOneBlockPerChunk = true;

void* AcquireChunk(size_t size) {
    void* const chunk = ::operator new(size, std::nothrow);
    return chunk ? std::memset(chunk, 0, size) : nullptr;
}

void ReleaseChunk(void* chunk) {
    ::operator delete(chunk);
}

}  // namespace

#endif

void* CVirtualHeap::Allocate(size_t size) {
    if (size > m_chunkSize) return nullptr;
    // Rounds up to a multiple of 8: 13 becomes 16, and 0 becomes 8, so that even empty blocks get
    // distinct addresses.
    size = std::max(kAlignment, (size + kAlignment - 1) & ~(kAlignment - 1));
    // Rounding can lift a size above a chunk size that is no multiple of 8, hence the max. Any
    // room left in the old chunk is given up.
    if (size > m_room && !AddChunk(kOneBlockPerChunk ? size : std::max(size, m_chunkSize))) return nullptr;
    m_room -= size;
    return std::exchange(m_next, m_next + size);
}

void CVirtualHeap::FreeAll() {
    for (void* const chunk : m_chunks) {
        ReleaseChunk(chunk);
    }
    m_chunks.clear();
    m_next = nullptr;
    m_room = 0;
}

bool CVirtualHeap::AddChunk(size_t size) {
    // The list grows first: if that throws, no chunk is lost.
    void*& chunk = m_chunks.emplace_back();
    chunk = AcquireChunk(size);
    // On failure m_next and m_room still describe the previous chunk, so smaller requests can go
    // on using it.
    if (!chunk) {
        m_chunks.pop_back();
        return false;
    }
    m_next = static_cast<std::byte*>(chunk);
    m_room = size;
    return true;
}
