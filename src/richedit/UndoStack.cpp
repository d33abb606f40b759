#include "richedit/UndoStack.h"

#include <mvpdf/Exceptions.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "richedit/BaseObject.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

enum GroupState : int32_t { kGroupOpen = 0, kGroupClosed = 1 };

CUndoStack* NestedStack(const CUndoItem& item) {
    return static_cast<CUndoStack*>(item.payload);
}

bool IsGroup(const CUndoItem& item) {
    return item.object == nullptr;
}

/// Every stack alive, nested ones included, so that a dying object can take its items back.
std::vector<CUndoStack*>& LiveStacks() {
    static std::vector<CUndoStack*> stacks;
    return stacks;
}

}  // namespace

CUndoStack::CUndoStack() {
    LiveStacks().push_back(this);
}

CUndoStack::~CUndoStack() {
    Clear(GetCount());
    auto& stacks = LiveStacks();
    stacks.erase(std::remove(stacks.begin(), stacks.end(), this), stacks.end());
}

void CUndoStack::ForgetObject(IUndoObject* object) {
    std::vector<CUndoItem> forgotten;
    for (CUndoStack* stack : LiveStacks()) {
        auto& items = stack->m_items;
        for (auto item = items.begin(); item != items.end();) {
            if (item->object == object) {
                forgotten.push_back(*item);
                item = items.erase(item);
            } else {
                ++item;
            }
        }
    }
    // Discarding may release other objects, which forget their own items in turn.
    for (CUndoItem& item : forgotten)
        item.object->ApplyUndo(&item, true);
}

CUndoStack* CUndoStack::OpenGroup() {
    if (m_items.empty()) return nullptr;
    const CUndoItem& newest = m_items.back();
    return IsGroup(newest) && newest.code == kGroupOpen ? NestedStack(newest) : nullptr;
}

void CUndoStack::Finish(CUndoItem& item, bool discard) {
    if (!IsGroup(item)) {
        item.object->ApplyUndo(&item, discard);
        return;
    }
    CUndoStack* nested = NestedStack(item);
    if (discard)
        nested->Clear(nested->GetCount());
    else
        nested->Undo(kNoLimit);  // every change, those of an open group inside it too
    delete nested;
    item.payload = nullptr;
}

void CUndoStack::Trim() {
    while (m_items.size() > m_limit) {
        Finish(m_items.front(), true);
        m_items.pop_front();
    }
}

void CUndoStack::SetLimit(uint32_t limit) {
    m_limit = limit;
    Trim();
}

const CUndoItem* CUndoStack::GetItem(uint32_t index) {
    if (index >= GetCount()) throw IExceptionOutOfRange();
    auto item = m_items.begin();
    std::advance(item, index);
    return &*item;
}

void CUndoStack::Undo(uint32_t count) {
    // The items of an open group are single changes still being made: the count takes them one by one, and
    // only a count that reaches past them all undoes the group itself and goes on with the older items.
    if (CUndoStack* group = OpenGroup()) {
        const uint32_t inside = group->GetCount();
        if (inside > count) {
            group->Undo(count);
            return;
        }
        Finish(m_items.back(), false);
        m_items.pop_back();
        count -= std::max(inside, 1u);
    }
    count = std::min(count, GetCount());
    for (uint32_t done = 0; done < count; ++done) {
        Finish(m_items.back(), false);
        m_items.pop_back();
    }
}

void CUndoStack::Clear(uint32_t count) {
    // Every item goes; those past `count` are forgotten as well, so that nothing they hold leaks.
    (void)count;
    while (!m_items.empty()) {
        Finish(m_items.front(), true);
        m_items.pop_front();
    }
}

void CUndoStack::BeginGroup(int32_t value) {
    if (OpenGroup()) throw IExceptionInvalidUse();
    if (m_limit == 0) return;
    auto nested = std::make_unique<CUndoStack>();
    m_items.push_back(CUndoItem{nullptr, value, kGroupOpen, nested.get()});
    nested.release();
    Trim();
}

void CUndoStack::EndGroup() {
    if (!OpenGroup()) throw IExceptionInvalidUse();
    m_items.back().code = kGroupClosed;
}

void CUndoStack::Push(const CUndoItem* item) {
    if (!item || !item->object) throw IExceptionInvalidUse();
    if (CUndoStack* group = OpenGroup()) {
        group->Push(item);
        return;
    }
    if (m_limit == 0) {
        // Nothing is kept, so what the object saved for the item is freed now.
        CUndoItem dropped = *item;
        dropped.object->ApplyUndo(&dropped, true);
        return;
    }
    m_items.push_back(*item);
    Trim();
}

void CUndoStack::PushCollectionItem(IContentObjectCollection* collection, int32_t category, int32_t code,
                                    void* payload) {
    const CUndoItem item{AsUndoObject(collection), category, code, payload};
    Push(&item);
}

void CUndoStack::PushObjectItem(IBaseObject* object, int32_t category, int32_t code, void* payload) {
    const CUndoItem item{AsUndoObject(object), category, code, payload};
    Push(&item);
}

void CUndoStack::SetActive(bool active) {
    if (!active && OpenGroup()) EndGroup();
}

}  // namespace MV_PDF_LIB::RichEdit
