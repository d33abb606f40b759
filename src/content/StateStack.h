#pragma once

#include <utility>
#include <vector>

#include "content/Operator.h"

namespace PDF::Content {

/// A part of the graphics state, followed over q and Q. A Q without its q changes nothing.
template <class State>
class StateStack {
public:
    State& operator*() { return m_current; }
    const State& operator*() const { return m_current; }
    State* operator->() { return &m_current; }
    const State* operator->() const { return &m_current; }

    void Save() { m_saved.push_back(m_current); }

    void Restore() {
        if (m_saved.empty()) return;
        m_current = std::move(m_saved.back());
        m_saved.pop_back();
    }

    /// Saves for q, restores for Q and ignores every other operator.
    void Follow(const IOperator& op) {
        if (op.GetType() == OpType::q) Save();
        if (op.GetType() == OpType::Q) Restore();
    }

private:
    State m_current{};
    std::vector<State> m_saved;
};

}  // namespace PDF::Content
