/*
 * Keeps an ordered list of content objects and makes each change to it undoable. Insert takes a
 * reference and sets the parent. A removal gives both up at once when nothing records; otherwise
 * the undo item keeps the object attached until ApplyUndo puts it back or discards it. Recorded
 * changes reach the stack before the order changes, so a push that throws leaves the list as it
 * was. ApplyUndo edits the list directly rather than through the recording methods, so undoing
 * does not record itself.
 */
#include "richedit/Collection.h"

#include <mvpdf/Exceptions.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "richedit/ActiveStack.h"
#include "richedit/BaseObject.h"
#include "richedit/ContentTools.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

// The code tells ApplyUndo how to read the payload: for kInserted the pointer itself holds an
// index, for the others it points to a heap object that ApplyUndo frees.
enum CollectionCode : int32_t { kInserted = 0, kMoved = 1, kRemovedOne = 2, kCleared = 3 };

struct MovePayload {
    uint32_t source;
    uint32_t destination;
};

// While this payload exists it stands in for the list: the object still has the reference and the
// parent that Insert gave it.
struct RemovalPayload {
    uint32_t index;
    IContentObject* object;
};

using ClearPayload = std::vector<IContentObject*>;

}  // namespace

// With m_ownerState null, Recording() returns null, so Clear() really detaches the members instead
// of recording them, and the dying owner is not marked modified.
CCollectionBase::~CCollectionBase() {
    ForgetRecordedItems(this);
    m_owner = nullptr;
    m_ownerState = nullptr;
    Clear();
}

// Null means that the change is made without a record, as for an owner that nothing references
// yet.
IUndoStackEx* CCollectionBase::Recording() {
    return m_ownerState && m_ownerState->IsReferenced() ? GetThreadUndoStack() : nullptr;
}

void CCollectionBase::MarkOwnerModified() {
    if (m_ownerState) m_ownerState->SetModified(true);
}

IContentObject* CCollectionBase::GetItem(uint32_t index) {
    if (index >= GetCount()) throw IExceptionOutOfRange();
    return m_objects[index];
}

int32_t CCollectionBase::IndexOf(IContentObject* object) {
    if (!object) throw IExceptionBadPtr();
    const auto found = std::find(m_objects.begin(), m_objects.end(), object);
    return found == m_objects.end() ? -1 : static_cast<int32_t>(found - m_objects.begin());
}

// An index at or past the end appends, so the result can differ from the index asked for.
uint32_t CCollectionBase::Place(uint32_t index, IContentObject* object) {
    if (index >= GetCount()) {
        m_objects.push_back(object);
        return GetCount() - 1;
    }
    m_objects.insert(m_objects.begin() + index, object);
    return index;
}

uint32_t CCollectionBase::Insert(uint32_t index, IContentObject* object) {
    if (!object) throw IExceptionBadPtr();
    IBaseObjectEx* held = AsBaseObjectEx(object);
    // A content object has one holder: one held as a clip elsewhere is refused as AddRef would refuse it.
    if (object->GetParent() || held->IsReferenced()) throw IExceptionInvalidUse();
    // A group placed inside itself, inside one of its own children or under its own clip would be written, drawn
    // and cloned without end.
    if (m_owner && Encloses(*object, *m_owner)) throw IExceptionInvalidUse();
    // Room is made and the change recorded first, so that nothing below fails once the object is attached;
    // growing by half keeps adding in constant time.
    if (m_objects.size() == m_objects.capacity()) m_objects.reserve(m_objects.size() + m_objects.size() / 2 + 8);
    // The record needs the final position: Insert(10) into three members stores 3, the index that
    // undo must erase.
    const uint32_t placed = std::min(index, GetCount());
    if (IUndoStackEx* stack = Recording())
        stack->PushCollectionItem(this, kUndoInserted, kInserted, reinterpret_cast<void*>(uintptr_t{placed}));
    held->AddRef();
    AsContentTools(object)->SetParent(m_owner);
    MarkOwnerModified();
    return Place(placed, object);
}

// The destination counts in the list after the erase. Moving 0 to 2 in A B C D gives B C D, then B
// C A D; undo moves 2 to 0 and restores the order.
uint32_t CCollectionBase::MoveUnrecorded(uint32_t source, uint32_t destination) {
    IContentObject* object = m_objects[source];
    m_objects.erase(m_objects.begin() + source);
    return Place(destination, object);
}

uint32_t CCollectionBase::Move(uint32_t source, uint32_t destination) {
    if (source == destination) return source;
    if (source >= GetCount()) throw IExceptionOutOfRange();
    if (IUndoStackEx* stack = Recording()) {
        // Recorded before the object moves: a stack that cannot take the item leaves the order as it was.
        const uint32_t last = GetCount() - 1;
        // Clamped to where Place will put it: in four members, a move from 1 to 9 is recorded as 1
        // to 3. The unique_ptr frees the payload if the push throws.
        auto payload = std::make_unique<MovePayload>(MovePayload{source, std::min(destination, last)});
        stack->PushCollectionItem(this, kUndoMoved, kMoved, payload.get());
        payload.release();
    }
    MarkOwnerModified();
    return MoveUnrecorded(source, destination);
}

void CCollectionBase::Detach(IContentObject* object) {
    AsContentTools(object)->SetParent(nullptr);
    AsBaseObjectEx(object)->Release();
}

void CCollectionBase::Remove(uint32_t index) {
    if (index >= GetCount()) throw IExceptionOutOfRange();
    IContentObject* object = m_objects[index];
    if (IUndoStackEx* stack = Recording()) {
        // Recorded before the object leaves: a stack that cannot take the item leaves the collection whole.
        auto payload = std::make_unique<RemovalPayload>(RemovalPayload{index, object});
        stack->PushCollectionItem(this, kUndoRemoved, kRemovedOne, payload.get());
        payload.release();
        // No Detach here: the reference now belongs to the undo item.
        m_objects.erase(m_objects.begin() + index);
    } else {
        m_objects.erase(m_objects.begin() + index);
        Detach(object);
    }
    MarkOwnerModified();
}

// Returns the number of members left, which is unchanged when the object was not found.
uint32_t CCollectionBase::RemoveObject(IContentObject* object) {
    const int32_t index = IndexOf(object);
    if (index < 0) return GetCount();
    Remove(static_cast<uint32_t>(index));
    return GetCount();
}

void CCollectionBase::Clear() {
    if (m_objects.empty()) return;
    if (IUndoStackEx* stack = Recording()) {
        // A copy, so that the list is still whole if the push throws.
        auto payload = std::make_unique<ClearPayload>(m_objects);
        stack->PushCollectionItem(this, kUndoRemoved, kCleared, payload.get());
        payload.release();
        m_objects.clear();
    } else {
        // Moved out first, so that the collection is already empty while the references are
        // dropped.
        ClearPayload removed = std::move(m_objects);
        m_objects.clear();
        for (IContentObject* object : removed)
            Detach(object);
    }
    MarkOwnerModified();
}

// With discard set, the change stands and only what the record holds is let go; otherwise the
// change is reversed.
void CCollectionBase::ApplyUndo(CUndoItem* item, bool discard) {
    switch (item->code) {
        case kInserted:
            // Discarding an insertion needs no work: the object stays a member and the payload is
            // a plain number.
            if (!discard) {
                const auto index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item->payload));
                if (index < GetCount()) {
                    IContentObject* object = m_objects[index];
                    m_objects.erase(m_objects.begin() + index);
                    Detach(object);
                }
            }
            break;
        case kMoved: {
            std::unique_ptr<MovePayload> move(static_cast<MovePayload*>(item->payload));
            if (!discard && move->destination < GetCount()) MoveUnrecorded(move->destination, move->source);
            break;
        }
        case kRemovedOne: {
            std::unique_ptr<RemovalPayload> removal(static_cast<RemovalPayload*>(item->payload));
            // Discarding a removal makes it final, so the object gives up its parent and reference
            // only now. Undoing it needs just Place, as both were kept.
            if (discard)
                Detach(removal->object);
            else
                Place(removal->index, removal->object);
            break;
        }
        case kCleared: {
            std::unique_ptr<ClearPayload> removed(static_cast<ClearPayload*>(item->payload));
            for (IContentObject* object : *removed) {
                if (discard)
                    Detach(object);
                else
                    m_objects.push_back(object);
            }
            break;
        }
        default: break;
    }
    item->payload = nullptr;
}

}  // namespace MV_PDF_LIB::RichEdit
