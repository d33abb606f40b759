#include "content/OperatorHeap.h"

#include <algorithm>
#include <utility>

namespace PDF::Content {
namespace {

constexpr size_t kAlignment = CVirtualHeap::kAlignment;
constexpr size_t kSmallestChunk = 512;
constexpr size_t kLargestChunk = CVirtualHeap::kOperatorChunk;
/// A new chunk adds this fraction of what there is, which bounds the unused share.
constexpr size_t kGrowthDivisor = 4;

#ifdef MVPDF_CHECKED
/// Memory checkers see only blocks that have a chunk of their own.
constexpr size_t kLargestSharedBlock = 0;
#else
constexpr size_t kLargestSharedBlock = kSmallestChunk;
#endif

}  // namespace

void* OperatorHeap::Allocate(size_t size) {
    if (size > kLargestSharedBlock) return AddChunk(size);
    size = (size + kAlignment - 1) / kAlignment * kAlignment;
    if (size > m_room) {
        const size_t chunkSize = std::clamp(m_footprint / kGrowthDivisor, kSmallestChunk, kLargestChunk);
        m_next = AddChunk(chunkSize);
        m_room = chunkSize;
    }
    m_room -= size;
    return std::exchange(m_next, m_next + size);
}

void OperatorHeap::FreeAll() {
    *this = {};
}

std::byte* OperatorHeap::AddChunk(size_t size) {
    m_chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    m_footprint += size;
    return m_chunks.back().get();
}

}  // namespace PDF::Content
