#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "content/OperatorTable.h"
#include "objects/VirtualHeap.h"

namespace PDF::Content {

class IGraphics;
class IOperatorVisitor;

enum class OpType : uint8_t {
#define PDF_OPERATOR_TYPE(Class, code, ...) Class = code,
    PDF_CONTENT_OPERATORS(PDF_OPERATOR_TYPE)
#undef PDF_OPERATOR_TYPE
};

/// One more than the highest type code.
inline constexpr size_t kOpTypeLimit = static_cast<size_t>(OpType::q_2) + 1;

class OpTypeSet {
public:
    constexpr OpTypeSet(std::initializer_list<OpType> types) {
        for (const OpType type : types)
            m_members[static_cast<size_t>(type)] = true;
    }

    constexpr bool Contains(OpType type) const { return m_members[static_cast<size_t>(type)]; }

private:
    bool m_members[kOpTypeLimit] = {};
};

inline constexpr OpTypeSet kTextShowingOperators = {OpType::Tj, OpType::TJ, OpType::q_1, OpType::q_2};
inline constexpr OpTypeSet kFillingOperators = {OpType::b, OpType::B, OpType::b_a, OpType::B_a,
                                                OpType::f, OpType::F, OpType::f_a};
inline constexpr OpTypeSet kStrokingOperators = {OpType::b, OpType::B, OpType::b_a, OpType::B_a, OpType::s, OpType::S};

/// One recorded operator; the classes are in content/Operators.h.
///
/// An operator owns nothing. In a list, it and all that its operands refer to lie in the list's
/// allocator and are never destroyed singly; on the stack, its operands are borrowed.
class IOperator {
public:
    virtual void Accept(IOperatorVisitor& visitor) = 0;
    /// A copy, operands included, made from `heap`. Throws std::bad_alloc.
    virtual IOperator* Clone(IVirtualHeap& heap) const = 0;
    OpType GetType() const { return m_type; }
    bool Equals(const IOperator& other) const { return m_type == other.m_type && OperandsEqual(other); }
    /// Makes the one call that the operator stands for.
    virtual void Play(IGraphics& graphics) const = 0;
    /// Compares exactly. `other` must be of the same type.
    virtual bool OperandsEqual(const IOperator& other) const = 0;

    /// This operator as the given class, or null when it is another: `op.As<Op::Do>()`.
    template <class T>
    T* As() {
        return m_type == T::kType ? static_cast<T*>(this) : nullptr;
    }

    template <class T>
    const T* As() const {
        return m_type == T::kType ? static_cast<const T*>(this) : nullptr;
    }

    /// The neighbours in the list that holds the operator; null at its ends.
    IOperator* GetNext() const { return m_next; }
    IOperator* GetPrevious() const { return m_previous; }

    IOperator& operator=(const IOperator&) = delete;

protected:
    explicit IOperator(OpType type) : m_type(type) {}
    IOperator(const IOperator& other) : m_type(other.m_type) {}
    ~IOperator() = default;

private:
    friend class OperatorList;

    IOperator* m_previous = nullptr;
    IOperator* m_next = nullptr;
    OpType m_type;
};

}  // namespace PDF::Content
