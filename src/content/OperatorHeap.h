#pragma once

#include <memory>
#include <vector>

#include "objects/VirtualHeap.h"

namespace PDF::Content {

/// The bump allocator of an operator list. Its blocks are not zero-filled.
///
/// A document may have a list for each of many thousand pages, forms and glyphs, and a chunk of
/// virtual memory takes 64 KB of addresses however little it holds. So chunks come from the ordinary
/// heap, and start small.
class OperatorHeap final : public IVirtualHeap {
public:
    /// Any size; throws std::bad_alloc.
    void* Allocate(size_t size) override;
    void FreeAll();
    /// The bytes taken from the system.
    size_t GetFootprint() const { return m_footprint; }

private:
    std::byte* AddChunk(size_t size);

    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    std::byte* m_next = nullptr;
    size_t m_room = 0;
    size_t m_footprint = 0;
};

}  // namespace PDF::Content
