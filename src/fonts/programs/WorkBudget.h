#pragma once

#include <cstdint>

namespace PDF {

/// The steps that drawing a glyph may still take. Subroutines and components multiply, so a limit on
/// their depth alone would not bound time or memory.
class WorkBudget {
public:
    explicit WorkBudget(uint64_t steps) : m_left(steps) {}

    /// False, spending nothing, when that many are not left.
    [[nodiscard]] bool Spend(uint64_t steps) {
        if (steps > m_left) return false;
        m_left -= steps;
        return true;
    }

    uint64_t GetLeft() const { return m_left; }

private:
    uint64_t m_left;
};

}  // namespace PDF
