#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace PDF {

/// Values for ranges of keys. A range takes the same room however many keys it spans.
class CodeRangeMap {
public:
    struct Match {
        uint32_t value;
        /// The distance of the key from the start of its range.
        uint32_t offset;
    };

    /// Where ranges overlap, the one added last holds. A range must span fewer than 2^32 keys.
    void Add(uint64_t first, uint64_t last, uint32_t value);
    /// Call it after the last Add and before the first Find.
    void Seal();
    std::optional<Match> Find(uint64_t key) const;

private:
    struct Range {
        uint64_t first;
        uint64_t last;
        uint32_t value;
        /// The keys that a later range took from the start of this one.
        uint32_t skipped;
    };

    std::vector<Range> m_ranges;
};

}  // namespace PDF
