#pragma once

#include "content/OperatorRecorder.h"

namespace PDF::Content {

/// Forwards every operator to an inner stream. Quadrilaterals and text objects are drawn through
/// the filter's own operations, so their operators pass the filter too.
class BaseFilterContentStream : public OperatorRecorder {
public:
    explicit BaseFilterContentStream(IContentStream& inner) : m_inner(inner) {}

    void Flush() override {}
    void FlushAndPaintXObject(std::string_view name) override;
    void Accept(IOperatorVisitor& visitor, const OpTypeSet* types = nullptr) override {
        m_inner.Accept(visitor, types);
    }
    IOperator* InsertCopy(const IOperator& op) override { return m_inner.InsertCopy(op); }
    void Play(IGraphics& graphics) const override { m_inner.Play(graphics); }
    /// Throws a C string: a filter only appends.
    void SetPosition(size_t index) override;
    IVirtualHeap& GetAllocator() override { return m_inner.GetAllocator(); }

protected:
    virtual void BeforeOperation() {}
    virtual void AfterOperation() {}
    void Record(const IOperator& op) override;
    IContentStream& Inner() const { return m_inner; }

private:
    IContentStream& m_inner;
};

}  // namespace PDF::Content
