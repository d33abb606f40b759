#pragma once

#include <cstddef>
#include <vector>

class IVirtualHeap {
public:
    /// A zero-filled block aligned for any number or pointer, or null. It cannot be freed on its own.
    virtual void* Allocate(size_t size) = 0;

protected:
    ~IVirtualHeap() = default;
};

/// A bump allocator over chunks of virtual memory, released as a whole. It runs no destructors.
///
/// With MVPDF_CHECKED every block comes from operator new instead, where memory checkers see it.
class CVirtualHeap final : public IVirtualHeap {
public:
    static constexpr size_t kDocumentChunk = 0x40000;
    static constexpr size_t kOperatorChunk = 0x8000;
    static constexpr size_t kEditorChunk = 0x10000;
    static constexpr size_t kAlignment = 8;

    explicit CVirtualHeap(size_t chunkSize) : m_chunkSize(chunkSize) {}
    CVirtualHeap(const CVirtualHeap&) = delete;
    CVirtualHeap& operator=(const CVirtualHeap&) = delete;
    ~CVirtualHeap() { FreeAll(); }

    /// Null when `size` is above the chunk size or the system has no memory.
    void* Allocate(size_t size) override;
    /// Ends every block. The heap can be used again.
    void FreeAll();

private:
    bool AddChunk(size_t size);

    size_t m_chunkSize;
    std::vector<void*> m_chunks;
    std::byte* m_next = nullptr;
    size_t m_room = 0;
};
