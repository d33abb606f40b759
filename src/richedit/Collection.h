#pragma once

#include <mvpdf/RichEdit.h>

#include <vector>

namespace MV_PDF_LIB::RichEdit {

class IContentTools;

/// The ordered content objects of a group, drawing or page. It is the only code that attaches content
/// objects to an owner: it takes their one reference, sets their parent, marks the owner modified and
/// records insertions, removals and moves.
class CCollectionBase final : public IContentObjectCollection, public IUndoObject {
public:
    /// `owner` becomes every member's parent; `ownerState` is its modified flag and reference count.
    CCollectionBase(IBaseObject* owner, IBaseObjectEx* ownerState) : m_owner(owner), m_ownerState(ownerState) {}
    CCollectionBase(const CCollectionBase&) = delete;
    CCollectionBase& operator=(const CCollectionBase&) = delete;
    ~CCollectionBase();

    uint32_t GetCount() override { return static_cast<uint32_t>(m_objects.size()); }
    IContentObject* GetItem(uint32_t index) override;
    int32_t IndexOf(IContentObject* object) override;
    uint32_t Add(IContentObject* object) override { return Insert(GetCount(), object); }
    uint32_t Insert(uint32_t index, IContentObject* object) override;
    bool Contains(IContentObject* object) override { return IndexOf(object) >= 0; }
    uint32_t Move(uint32_t source, uint32_t destination) override;
    void Remove(uint32_t index) override;
    uint32_t RemoveObject(IContentObject* object) override;
    void Clear() override;

    void ApplyUndo(CUndoItem* item, bool discard) override;

    const std::vector<IContentObject*>& Objects() const { return m_objects; }

private:
    IUndoStackEx* Recording();
    void MarkOwnerModified();
    uint32_t Place(uint32_t index, IContentObject* object);
    uint32_t MoveUnrecorded(uint32_t source, uint32_t destination);
    void Detach(IContentObject* object);

    std::vector<IContentObject*> m_objects;
    IBaseObject* m_owner;
    IBaseObjectEx* m_ownerState;
};

}  // namespace MV_PDF_LIB::RichEdit
