#pragma once

#include <memory>

#include "content/OperatorHeap.h"
#include "content/OperatorList.h"
#include "content/OperatorRecorder.h"

namespace PDF::Content {

class OperatorIndex;

/// One content stream as a list of operators, all made from the list's own allocator.
class OpContentStream final : public OperatorRecorder {
public:
    /// `owner` is the drawable whose content this is, or null.
    explicit OpContentStream(IPDFDrawable* owner = nullptr);
    ~OpContentStream() override;

    void Flush() override {}
    void FlushAndPaintXObject(std::string_view name) override { PaintXObject(name); }
    void InsertOperator(IOperator* op) override;
    void Accept(IOperatorVisitor& visitor, const OpTypeSet* types = nullptr) override;
    IOperator* InsertCopy(const IOperator& op) override;
    void Play(IGraphics& graphics) const override;
    void SetPosition(size_t index) override;
    IVirtualHeap& GetAllocator() override { return m_heap; }

    /// Puts the cursor before an operator of this list, or at the end for null.
    void SetCursor(IOperator* op) { m_cursor = op; }
    const OperatorList& GetOperators() const { return m_operators; }
    IPDFDrawable* GetOwner() const { return m_owner; }
    /// Set by every change to the list.
    bool IsEdited() const { return m_edited; }
    void SetEdited(bool edited) { m_edited = edited; }

    /// Whether `op` is in this list. The pointer is only compared, so it may be stale.
    bool Contains(const IOperator* op);
    /// How many operators of the type of `op`, a Do or a Tf, have `name` as their name operand.
    size_t CountNameUses(const IOperator& op, std::string_view name);

    /// Takes an operator of this list out of it. The owner drops the XObject or font that the
    /// operator was the last to use; with the last text of a font, its Tf operators go too.
    void ReleaseOperator(IOperator& op);
    /// Takes an operator of this list out of it and leaves the resources alone.
    void Unlink(IOperator& op);
    /// Removes all operators and frees their memory.
    void Clear();

private:
    void Record(const IOperator& op) override { InsertCopy(op); }
    OperatorIndex& GetIndex();
    void ReleaseTextFont(IOperator& text);

    OperatorList m_operators;
    IOperator* m_cursor = nullptr;
    IPDFDrawable* m_owner;
    bool m_edited = false;
    OperatorHeap m_heap;
    std::unique_ptr<OperatorIndex> m_index;  ///< Made by the first edit that needs it.
};

}  // namespace PDF::Content
