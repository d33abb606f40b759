#pragma once

#include "richedit/Collection.h"
#include "richedit/ContentObject.h"

namespace MV_PDF_LIB::RichEdit {

/// A content object whose content is other content objects: what a clip, a soft mask or marked content
/// holds, or a group of the host's.
class CGroup : public CContentObject<IGroup> {
public:
    CGroup() = default;
    explicit CGroup(const GraphicsStateRecord& record) : CContentObject(record) {}
    ~CGroup() override;

    IContentObjectCollection* GetObjects() override { return &m_objects; }
    bool Ungroup(IContentObjectCollection* target, uint32_t index, bool testOnly) override;
    IBaseObject* Clone() override;

protected:
    ContentKind Kind() override { return kContentGroup; }
    CCollectionBase* Children() override { return &m_objects; }
    PDF::Rect ContentBounds() override;
    void ForgetUndoItems() override;

private:
    bool CanUngroupLosslessly();

    CCollectionBase m_objects{static_cast<IGroup*>(this), static_cast<IBaseObjectEx*>(this)};
};

}  // namespace MV_PDF_LIB::RichEdit
