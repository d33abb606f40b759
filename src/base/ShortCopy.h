#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace PDF {
namespace detail {

/// Copies `count` bytes, at least one Word and at most two, as the Word at each end; the two may overlap.
template <class Word>
void CopyByBothEnds(uint8_t* to, const uint8_t* from, size_t count) {
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + count - sizeof(Word), sizeof(Word));
    std::memcpy(to, &head, sizeof(Word));
    std::memcpy(to + count - sizeof(Word), &tail, sizeof(Word));
}

}  // namespace detail

/// memcpy for the few bytes of a token. The compiler turns a copy of unknown size into a call of the C runtime,
/// which costs more than such a copy; this one copies up to 16 bytes in moves of fixed size.
inline void CopyBytes(void* target, const void* source, size_t count) {
    auto* const to = static_cast<uint8_t*>(target);
    const auto* const from = static_cast<const uint8_t*>(source);
    if (count > 2 * sizeof(uint64_t)) {
        std::memcpy(to, from, count);
    } else if (count >= sizeof(uint64_t)) {
        detail::CopyByBothEnds<uint64_t>(to, from, count);
    } else if (count >= sizeof(uint32_t)) {
        detail::CopyByBothEnds<uint32_t>(to, from, count);
    } else if (count > 0) {
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

}  // namespace PDF
