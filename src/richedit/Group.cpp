/*
 * Copies a group, measures its content and dissolves it into clones placed in a collection. A copy
 * is released from its Unheld holder after the collection or clone has taken it, so a call that
 * throws before then leaves it with the holder.
 */
#include "richedit/Group.h"

namespace MV_PDF_LIB::RichEdit {

CGroup::~CGroup() {
    // Empties the collection while the group's other members still exist.
    m_objects.Clear();
}

void CGroup::ForgetUndoItems() {
    ForgetRecordedItems(static_cast<IUndoObject*>(this));
    ForgetRecordedItems(&m_objects);
}

IBaseObject* CGroup::Clone() {
    return MakeOrRaise([this] {
        auto clone = std::make_unique<CGroup>();
        for (IContentObject* child : m_objects.Objects()) {
            Unheld<IContentObject> copy = CloneOf(*child);
            clone->m_objects.Add(copy.get());
            copy.release();
        }
        return static_cast<IGroup*>(FinishClone(std::move(clone)));
    });
}

PDF::Rect CGroup::ContentBounds() {
    PDF::Rect bounds;
    bool first = true;
    for (IContentObject* child : m_objects.Objects()) {
        Gdiplus::Matrix matrix;
        // The child's own matrix is passed, and m_matrix is not applied to the result.
        child->GetMatrix(&matrix);
        RectF rect{};
        child->GetBounds(&rect, &matrix);
        // Skipped when both sides are zero; a flat line of 50 by 0 still counts.
        if (rect.width == 0 && rect.height == 0) continue;
        const PDF::Rect childBounds = FromRectF(rect);
        // Keeps the initial rectangle out of the union.
        if (first) {
            bounds = childBounds;
            first = false;
        } else {
            bounds = {std::min(bounds.left, childBounds.left), std::min(bounds.bottom, childBounds.bottom),
                      std::max(bounds.right, childBounds.right), std::max(bounds.top, childBounds.top)};
        }
    }
    return bounds;
}

// Ungroup overwrites a child's clip, mask or tag with the group's, so having both loses one,
// unless the tags are the same object.
bool CGroup::CanUngroupLosslessly() {
    for (IContentObject* child : m_objects.Objects()) {
        if (m_clip && child->GetClip()) return false;
        if (m_mask && child->GetMask()) return false;
        if (m_tag && child->GetTag() && child->GetTag() != m_tag.Get()) return false;
    }
    return true;
}

bool CGroup::Ungroup(IContentObjectCollection* target, uint32_t index, bool testOnly) {
    const bool lossless = CanUngroupLosslessly();
    // Answered before the target is checked, so a test may pass null.
    if (testOnly) return lossless;
    if (!target) throw IExceptionBadPtr();
    // The target may be this group's own collection, which the insertions below change.
    const std::vector<IContentObject*> children = m_objects.Objects();
    for (IContentObject* child : children) {
        Unheld<IContentObject> clone = CloneOf(*child);
        clone->SetFlags(child->GetFlags() | m_flags);
        if (m_tag) clone->SetTag(m_tag.Get());
        if (m_mask) {
            clone->SetMask(m_mask.Get());
            clone->SetMaskKind(m_maskKind);
        }
        if (m_clip) {
            // Each clone gets its own copy of the clip, while the mask is passed as it is.
            Unheld<IContentObject> clip = CloneOf(*m_clip);
            clone->SetClip(clip.get());
            clip.release();
        }
        Gdiplus::Matrix childMatrix;
        child->GetMatrix(&childMatrix);
        // The clone leaves the group, so its matrix must take in the group's.
        const PDF::Matrix combined = Win::FromGdiPlus(childMatrix) * m_matrix;
        Gdiplus::Matrix matrix;
        CopyToGdiplus(combined, matrix);
        clone->SetMatrix(&matrix);
        target->Insert(index, clone.get());
        clone.release();
        // Keeps the children's order: three inserted from index 4 land at 4, 5 and 6.
        ++index;
    }
    return lossless;
}

}  // namespace MV_PDF_LIB::RichEdit
