#pragma once

#include <mvpdf/RichEdit.h>

#include <list>
#include <optional>

namespace MV_PDF_LIB::RichEdit {

/// The recorded changes, oldest first. A group item owns a nested stack of its own; while a group is open
/// it is the newest item and every push lands in it.
class CUndoStack final : public IUndoStackEx {
public:
    CUndoStack();
    CUndoStack(const CUndoStack&) = delete;
    CUndoStack& operator=(const CUndoStack&) = delete;
    ~CUndoStack();

    uint32_t GetLimit() override { return m_limit; }
    void SetLimit(uint32_t limit) override;
    uint32_t GetCount() override;
    const CUndoItem* GetItem(uint32_t index) override;
    void Undo(uint32_t count) override;
    void Clear(uint32_t count) override;
    void BeginGroup(int32_t value) override;
    void EndGroup() override;
    void Release() override { delete this; }

    void Push(const CUndoItem* item) override;
    void PushCollectionItem(IContentObjectCollection* collection, int32_t category, int32_t code,
                            void* payload) override;
    void PushObjectItem(IBaseObject* object, int32_t category, int32_t code, void* payload) override;
    void SetActive(bool active) override;

    /// Forgets, on every stack, the items that `object` recorded. An object calls it before it is destroyed,
    /// so that no item outlives the object that would apply it.
    static void ForgetObject(IUndoObject* object);

private:
    CUndoStack* OpenGroup();
    CUndoStack* OpenGroupLocked() const;
    void Append(const CUndoItem& item);
    /// Unlinks the newest or the oldest item, unless no more than `keep` are left.
    std::optional<CUndoItem> Take(bool newest, uint32_t keep);
    void Trim();
    /// Undoes or forgets one item and what it holds; the item stays in the list.
    static void Finish(CUndoItem& item, bool discard);

    std::list<CUndoItem> m_items;
    uint32_t m_limit = kNoLimit;
};

}  // namespace MV_PDF_LIB::RichEdit
