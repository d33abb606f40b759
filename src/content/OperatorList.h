/*
 * A doubly linked list whose links live in the operators, so inserting and unlinking allocate
 * nothing and take constant time. The list holds plain pointers and never deletes an operator.
 */
#pragma once

#include <iterator>
#include <utility>

#include "content/Operator.h"

namespace PDF::Content {

/// The operators of one content stream, linked through the operators themselves. It is changed
/// through the OpContentStream that holds it.
class OperatorList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = IOperator;
        using difference_type = ptrdiff_t;
        using pointer = IOperator*;
        using reference = IOperator&;

        // Null is the end position, which is why a default iterator equals end().
        explicit Iterator(IOperator* op = nullptr) : m_op(op) {}

        IOperator& operator*() const { return *m_op; }
        IOperator* operator->() const { return m_op; }
        Iterator& operator++() { return *this = Iterator(m_op->GetNext()); }
        // Unlink clears the links of an operator, so a loop that unlinks must step on first;
        // otherwise the next step lands on end().
        Iterator operator++(int) { return std::exchange(*this, Iterator(m_op->GetNext())); }
        bool operator==(const Iterator&) const = default;

    private:
        IOperator* m_op;
    };

    Iterator begin() const { return Iterator(m_first); }
    Iterator end() const { return Iterator(); }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    IOperator* GetFirst() const { return m_first; }
    IOperator* GetLast() const { return m_last; }

    /// Links `op` in before `position`, or at the end for null.
    void InsertBefore(IOperator* position, IOperator& op) {
        op.m_next = position;
        // One exchange puts `op` into the back link and yields the old predecessor. Inserting B
        // before C in A, C gives B the predecessor A; then A is linked to B. In an empty list both
        // ends become `op`.
        op.m_previous = std::exchange(position ? position->m_previous : m_last, &op);
        (op.m_previous ? op.m_previous->m_next : m_first) = &op;
        ++m_count;
    }

    // `op` must be in this list, since a missing neighbour makes it change m_first or m_last.
    void Unlink(IOperator& op) {
        (op.m_previous ? op.m_previous->m_next : m_first) = op.m_next;
        (op.m_next ? op.m_next->m_previous : m_last) = op.m_previous;
        op.m_previous = op.m_next = nullptr;
        --m_count;
    }

private:
    IOperator* m_first = nullptr;
    IOperator* m_last = nullptr;
    size_t m_count = 0;
};

}  // namespace PDF::Content
