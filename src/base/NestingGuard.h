#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace PDF {

/// The objects that a recursive walk is inside of, outermost first.
using NestingStack = std::vector<const void*>;

/// Marks `object` as in progress for its own lifetime. False when the object already is (a cycle), or when
/// `maxDepth` others are.
class NestingGuard {
public:
    NestingGuard(NestingStack& inProgress, const void* object, size_t maxDepth)
        : m_inProgress(inProgress),
          m_entered(inProgress.size() < maxDepth &&
                    std::find(inProgress.begin(), inProgress.end(), object) == inProgress.end()) {
        if (m_entered) m_inProgress.push_back(object);
    }
    ~NestingGuard() {
        if (m_entered) m_inProgress.pop_back();
    }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

    explicit operator bool() const { return m_entered; }

private:
    NestingStack& m_inProgress;
    bool m_entered;
};

/// Counts one level of a recursion that cannot have cycles. False when it is deeper than `maxDepth`.
class DepthGuard {
public:
    DepthGuard(size_t& depth, size_t maxDepth) : m_depth(depth), m_allowed(++depth <= maxDepth) {}
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

    explicit operator bool() const { return m_allowed; }

private:
    size_t& m_depth;
    bool m_allowed;
};

}  // namespace PDF
