/*
 * Collects ranges in the order they are added, then cuts them into sorted pieces that do not
 * overlap, so that Find needs only one binary search by range end. Ranges already in order are
 * left as they are.
 */
#include "fonts/encodings/CodeRangeMap.h"

#include <algorithm>
#include <numeric>
#include <queue>

namespace PDF {

void CodeRangeMap::Add(uint64_t first, uint64_t last, uint32_t value) {
    if (first <= last) m_ranges.push_back({first, last, value, 0});
}

void CodeRangeMap::Seal() {
    const auto outOfOrder = [](const Range& a, const Range& b) { return a.last >= b.first; };
    if (std::ranges::adjacent_find(m_ranges, outOfOrder) == m_ranges.end()) return;

    std::vector<size_t> byStart(m_ranges.size());
    std::iota(byStart.begin(), byStart.end(), size_t{0});
    std::ranges::stable_sort(byStart, {}, [this](size_t i) { return m_ranges[i].first; });

    // A sweep over the keys, in which the latest of the ranges begun so far is on top.
    std::vector<Range> disjoint;
    std::priority_queue<size_t> begun;
    uint64_t key = 0;
    for (auto next = byStart.begin(); next != byStart.end() || !begun.empty();) {
        if (begun.empty()) key = m_ranges[*next].first;
        for (; next != byStart.end() && m_ranges[*next].first <= key; ++next) {
            begun.push(*next);
        }
        const Range& top = m_ranges[begun.top()];
        // The next start is above key, so subtracting 1 cannot wrap. For [0,9] with [3,5] added
        // later, the pieces are [0,2], [3,5] and [6,9], the last with skipped 6, so key 7 still
        // has offset 7.
        const uint64_t last = next == byStart.end() ? top.last : std::min(top.last, m_ranges[*next].first - 1);
        // A range that later ones covered to its end surfaces with its last below key, and is only
        // popped.
        if (key <= last) {
            disjoint.push_back({key, last, top.value, static_cast<uint32_t>(key - top.first)});
            key = last + 1;
        }
        if (top.last < key) begun.pop();
    }
    m_ranges = std::move(disjoint);
}

std::optional<CodeRangeMap::Match> CodeRangeMap::Find(uint64_t key) const {
    const auto found = std::ranges::lower_bound(m_ranges, key, {}, &Range::last);
    if (found == m_ranges.end() || found->first > key) return std::nullopt;
    return Match{found->value, found->skipped + static_cast<uint32_t>(key - found->first)};
}

}  // namespace PDF
