#pragma once

#include "content/Graphics.h"
#include "content/Operator.h"

namespace PDF::Content {

/// A sink that keeps what is drawn as a list of operators. New operators go before its cursor.
class IContentStream : public IGraphics {
public:
    /// The position behind the last operator.
    static constexpr size_t kEnd = static_cast<size_t>(-1);

    /// Emits whatever a filter holds back.
    virtual void Flush() = 0;
    /// Do for an XObject that depends on the state held back, as an image mask does on the fill colour.
    virtual void FlushAndPaintXObject(std::string_view name) = 0;
    /// Takes over an operator made from GetAllocator().
    virtual void InsertOperator(IOperator*) {}
    /// Visits the operators in order; with `types`, only those of these types.
    virtual void Accept(IOperatorVisitor& visitor, const OpTypeSet* types = nullptr) = 0;
    /// Inserts a copy of an operator of any stream, or of one on the stack, and returns the copy.
    virtual IOperator* InsertCopy(const IOperator& op) = 0;
    virtual void Play(IGraphics& graphics) const = 0;
    /// Puts the cursor before the operator at `index`; at the end when there is none.
    virtual void SetPosition(size_t index) = 0;
    virtual IVirtualHeap& GetAllocator() = 0;
    virtual ~IContentStream() = default;
};

}  // namespace PDF::Content
