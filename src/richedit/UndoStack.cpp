#include "richedit/UndoStack.h"

#include <mvpdf/Exceptions.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "richedit/ActiveStack.h"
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

/// Every stack alive, nested ones included, so that a dying object can take its items back, and the number of
/// items that they hold. Threads edit with stacks of their own while objects of other threads die, so the lists of
/// all stacks are read and changed under one lock. It is never held while an object undoes or forgets an item,
/// which may destroy objects and so come back here.
struct Registry {
    std::mutex lock;
    std::vector<CUndoStack*> stacks;
    size_t items = 0;
};

Registry& LiveStacks() {
    static Registry registry;
    return registry;
}

using Guard = std::lock_guard<std::mutex>;

}  // namespace

CUndoStack::CUndoStack() {
    Registry& registry = LiveStacks();
    const Guard guard(registry.lock);
    registry.stacks.push_back(this);
}

CUndoStack::~CUndoStack() {
    // A stack released while it is still the thread's active one would be written to by the next change.
    if (GetThreadUndoStack() == this) SetThreadUndoStack(nullptr);
    Clear(kNoLimit);
    Registry& registry = LiveStacks();
    const Guard guard(registry.lock);
    auto& stacks = registry.stacks;
    stacks.erase(std::remove(stacks.begin(), stacks.end(), this), stacks.end());
}

void CUndoStack::ForgetObject(IUndoObject* object) {
    // The items are moved out rather than copied: an object that is dying cannot be refused for want of memory.
    std::list<CUndoItem> forgotten;
    {
        Registry& registry = LiveStacks();
        const Guard guard(registry.lock);
        // Most objects die while nothing at all is recorded.
        if (registry.items == 0) return;
        for (CUndoStack* stack : registry.stacks) {
            auto& items = stack->m_items;
            for (auto item = items.begin(); item != items.end();) {
                const auto next = std::next(item);
                if (item->object == object) {
                    forgotten.splice(forgotten.end(), items, item);
                    --registry.items;
                }
                item = next;
            }
        }
    }
    // Discarding may release other objects, which forget their own items in turn.
    for (CUndoItem& item : forgotten)
        item.object->ApplyUndo(&item, true);
}

uint32_t CUndoStack::GetCount() {
    const Guard guard(LiveStacks().lock);
    return static_cast<uint32_t>(m_items.size());
}

CUndoStack* CUndoStack::OpenGroup() {
    const Guard guard(LiveStacks().lock);
    return OpenGroupLocked();
}

CUndoStack* CUndoStack::OpenGroupLocked() const {
    if (m_items.empty()) return nullptr;
    const CUndoItem& newest = m_items.back();
    return IsGroup(newest) && newest.code == kGroupOpen ? NestedStack(newest) : nullptr;
}

void CUndoStack::Append(const CUndoItem& item) {
    Registry& registry = LiveStacks();
    const Guard guard(registry.lock);
    m_items.push_back(item);
    ++registry.items;
}

std::optional<CUndoItem> CUndoStack::Take(bool newest, uint32_t keep) {
    Registry& registry = LiveStacks();
    const Guard guard(registry.lock);
    if (m_items.size() <= keep) return std::nullopt;
    const CUndoItem item = newest ? m_items.back() : m_items.front();
    if (newest)
        m_items.pop_back();
    else
        m_items.pop_front();
    --registry.items;
    return item;
}

void CUndoStack::Finish(CUndoItem& item, bool discard) {
    if (!IsGroup(item)) {
        item.object->ApplyUndo(&item, discard);
        return;
    }
    CUndoStack* nested = NestedStack(item);
    if (discard)
        nested->Clear(kNoLimit);
    else
        nested->Undo(kNoLimit);  // every change, those of an open group inside it too
    delete nested;
    item.payload = nullptr;
}

void CUndoStack::Trim() {
    while (std::optional<CUndoItem> oldest = Take(false, m_limit))
        Finish(*oldest, true);
}

void CUndoStack::SetLimit(uint32_t limit) {
    m_limit = limit;
    Trim();
}

const CUndoItem* CUndoStack::GetItem(uint32_t index) {
    const Guard guard(LiveStacks().lock);
    if (index >= m_items.size()) throw IExceptionOutOfRange();
    auto item = m_items.begin();
    std::advance(item, index);
    return &*item;
}

void CUndoStack::Undo(uint32_t count) {
    // The items of an open group are still being made: a count below theirs undoes that many of them, however
    // many items the stack holds; one that reaches them all undoes the group whole, as one item of the count, and
    // goes on with the older items.
    if (count == 0) return;
    if (CUndoStack* group = OpenGroup()) {
        if (group->GetCount() > count) {
            group->Undo(count);
            return;
        }
        if (std::optional<CUndoItem> item = Take(true, 0)) Finish(*item, false);
        --count;
    }
    for (uint32_t done = 0; done < count; ++done) {
        std::optional<CUndoItem> newest = Take(true, 0);
        if (!newest) break;
        Finish(*newest, false);
    }
}

void CUndoStack::Clear(uint32_t count) {
    // Every item goes; those past `count` are forgotten as well, so that nothing they hold leaks.
    (void)count;
    while (std::optional<CUndoItem> oldest = Take(false, 0))
        Finish(*oldest, true);
}

void CUndoStack::BeginGroup(int32_t value) {
    if (OpenGroup()) throw IExceptionInvalidUse();
    if (m_limit == 0) return;
    auto nested = std::make_unique<CUndoStack>();
    Append(CUndoItem{nullptr, value, kGroupOpen, nested.get()});
    nested.release();
    Trim();
}

void CUndoStack::EndGroup() {
    const Guard guard(LiveStacks().lock);
    if (!OpenGroupLocked()) throw IExceptionInvalidUse();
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
    Append(*item);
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
