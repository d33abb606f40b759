/*
 * Records operators in a linked list with a cursor, and edits that list while keeping track of the
 * names and fonts in use. Operators enter through InsertOperator, directly or as clones, and leave
 * through Unlink or Clear. The index is built from the list on first need, and from then on each
 * insertion and removal is reported to it.
 */
#include "content/OpContentStream.h"

#include "content/OperatorIndex.h"
#include "content/Operators.h"
#include "pages/Drawable.h"

namespace PDF::Content {

OpContentStream::OpContentStream(IPDFDrawable* owner) : m_owner(owner) {}

// Defined here because destroying m_index needs the complete OperatorIndex, which the header only
// declares.
OpContentStream::~OpContentStream() = default;

void OpContentStream::InsertOperator(IOperator* op) {
    if (!op) return;
    // A copied inline image must not lead back to a drawable that may be closed before this one.
    if (auto* inlineImage = op->As<Op::BI>(); inlineImage && m_owner) inlineImage->image.owner = m_owner;
    if (m_index) m_index->OnInsert(*op);
    // The cursor stays put, so successive insertions keep their order: with A B and the cursor at
    // B, inserting X and then Y gives A X Y B.
    m_operators.InsertBefore(m_cursor, *op);
    m_edited = true;
}

void OpContentStream::Accept(IOperatorVisitor& visitor, const OpTypeSet* types) {
    for (IOperator& op : m_operators) {
        if (!types || types->Contains(op.GetType())) op.Accept(visitor);
    }
}

IOperator* OpContentStream::InsertCopy(const IOperator& op) {
    IOperator* copy = op.Clone(m_heap);
    InsertOperator(copy);
    return copy;
}

void OpContentStream::Play(IGraphics& graphics) const {
    for (const IOperator& op : m_operators)
        op.Play(graphics);
}

void OpContentStream::SetPosition(size_t index) {
    // A null cursor stands for the end; kEnd leads there because it is never below the size.
    m_cursor = index < m_operators.size() ? &*std::next(m_operators.begin(), static_cast<ptrdiff_t>(index)) : nullptr;
}

bool OpContentStream::Contains(const IOperator* op) {
    return op && GetIndex().Contains(op);
}

size_t OpContentStream::CountNameUses(const IOperator& op, std::string_view name) {
    return GetIndex().CountNameUses(op.GetType(), name);
}

void OpContentStream::ReleaseOperator(IOperator& op) {
    if (m_owner && kTextShowingOperators.Contains(op.GetType())) return ReleaseTextFont(op);
    const std::string_view* name = GetResourceName(op);
    // The operator is still in the list and counts itself, so 1 means that nothing else of its
    // type uses the name.
    if (m_owner && name && CountNameUses(op, *name) == 1)
        m_owner->ReleaseResource(op.As<Op::Do>() ? ResourceCategory::XObject : ResourceCategory::Font, *name);
    Unlink(op);
}

void OpContentStream::ReleaseTextFont(IOperator& text) {
    // The lookup has to come before Unlink, while the text is still indexed. The count read
    // afterwards no longer includes this text, so zero means it was the font's last.
    const OperatorIndex::FontUse* font = GetIndex().FindFont(text);
    Unlink(text);
    if (!font || font->textCount != 0) return;
    // Unlinking takes each selector out of the set.
    const std::vector<IOperator*> selectors(font->selectors.begin(), font->selectors.end());
    const std::string_view name = font->name;
    for (IOperator* selector : selectors)
        Unlink(*selector);
    m_owner->ReleaseResource(ResourceCategory::Font, name);
}

void OpContentStream::Unlink(IOperator& op) {
    if (m_index) m_index->OnRemove(op);
    // An insertion point at the removed operator moves on to its successor, which must be read
    // before the links are undone.
    if (m_cursor == &op) m_cursor = op.GetNext();
    m_operators.Unlink(op);
    m_edited = true;
}

void OpContentStream::Clear() {
    // The index and the list point into the heap's memory, so both are emptied before it is freed.
    m_index.reset();
    m_operators = {};
    m_cursor = nullptr;
    m_heap.FreeAll();
    m_edited = true;
}

OperatorIndex& OpContentStream::GetIndex() {
    if (!m_index) m_index = std::make_unique<OperatorIndex>(m_operators);
    return *m_index;
}

}  // namespace PDF::Content
