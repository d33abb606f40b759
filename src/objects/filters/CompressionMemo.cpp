/*
 * Wraps FlateCompress with a lookup by hash and full comparison, storing new results while the
 * total allows.
 */
#include "objects/filters/CompressionMemo.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string_view>

#include "objects/filters/Flate.h"

namespace PDF::DOM::Tools {
namespace {

size_t HashOf(ByteSpan text) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

}  // namespace

std::optional<Bytes> CompressionMemo::Compress(ByteSpan text) {
    if (text.size() < kSmallestKept) return FlateCompress(text);
    const size_t hash = HashOf(text);
    const auto [first, last] = m_entries.equal_range(hash);
    for (auto entry = first; entry != last; ++entry) {
        if (std::ranges::equal(entry->second.text, text)) return entry->second.compressed;
    }
    std::optional<Bytes> compressed = FlateCompress(text);
    const size_t size = compressed ? text.size() + compressed->size() : 0;
    // Testing m_kept first keeps the subtraction from wrapping. With 1000 allowed and 900 kept, an
    // entry of 150 bytes is returned but not stored.
    if (compressed && m_kept <= m_mostKept && size <= m_mostKept - m_kept) {
        // Keeping it only saves time later: without the memory for it, the text is simply not kept.
        try {
            m_entries.emplace(hash, Entry{Bytes(text.begin(), text.end()), *compressed});
            // Counted only after emplace succeeds, so a failed allocation leaves the total right.
            m_kept += size;
        } catch (const std::bad_alloc&) {
        }
    }
    return compressed;
}

}  // namespace PDF::DOM::Tools
