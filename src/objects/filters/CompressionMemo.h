#pragma once

#include <optional>
#include <unordered_map>

#include "base/Bytes.h"

namespace PDF::DOM::Tools {

/// Compresses as FlateCompress does, and remembers what it gave for longer texts, so that the same text asked for
/// again is not compressed again. A document can hold one content in many streams (a form that each page repeats
/// as an object of its own, copies of one file merged into one), and a save that writes them from their operators
/// would otherwise compress it once for each. A text is compared whole, not trusted to a hash. What is kept stays
/// under a total; once that is reached, further texts are compressed without being kept.
class CompressionMemo {
public:
    /// Below this, compressing a text again costs less than looking it up and keeping it.
    static constexpr size_t kSmallestKept = 16 * 1024;
    /// What a memo holds at most, texts and their compressed forms together, unless told otherwise.
    static constexpr size_t kMostKept = 16 * 1024 * 1024;

    explicit CompressionMemo(size_t mostKept = kMostKept) : m_mostKept(mostKept) {}

    /// FlateCompress(text), which the memo may have made before.
    std::optional<Bytes> Compress(ByteSpan text);

    /// The bytes of the texts and their compressed forms that the memo holds.
    size_t GetKeptBytes() const { return m_kept; }

private:
    struct Entry {
        Bytes text;
        Bytes compressed;
    };

    size_t m_mostKept;
    std::unordered_multimap<size_t, Entry> m_entries;
    size_t m_kept = 0;
};

}  // namespace PDF::DOM::Tools
