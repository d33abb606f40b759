#pragma once

#include <mvpdf/RichEdit.h>

#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "platform/GdiPlus.h"
#include "richedit/BaseObject.h"
#include "richedit/ContentTools.h"
#include "richedit/GraphicsStateRecord.h"

namespace MV_PDF_LIB::RichEdit {

class CCollectionBase;

/// What an undo snapshot of any content object starts with.
struct ContentSnapshot {
    PDF::Matrix matrix;
    Counted<ITag> tag;
    Counted<IDrawing> mask;
    MaskKind maskKind = kMaskAlpha;
};

enum ContentUndoCode : int32_t { kUndoSnapshot = 0, kUndoClip = 1, kUndoPathGeometry = 1000 };

/// The state that every content object carries, and the writing and drawing that it shares. The classes
/// supply their own content through the hooks.
class ContentCore : public IContentTools {
public:
    ContentCore() = default;
    explicit ContentCore(const GraphicsStateRecord& record) : m_record(record) {}
    ContentCore(const ContentCore&) = delete;
    ContentCore& operator=(const ContentCore&) = delete;

    void WriteContent(Writer& writer, WriterState& state) override;
    void DrawContent(Gdiplus::Graphics& graphics, DrawState& state) override;
    void ApplyAsClip(Gdiplus::Graphics& graphics) override;
    void WriteAsClip(Writer& writer, WriterState& state) override;
    void AddToClipPath(Gdiplus::GraphicsPath&) override {}
    void WriteClipText(Writer&, WriterState&, const PDF::Matrix&) override {}
    void SetParent(IBaseObject* owner) override { m_parent = owner; }

    const PDF::Matrix& Matrix() const { return m_matrix; }
    const GraphicsStateRecord& Record() const { return m_record; }
    /// Draws the object with a draw state of its own, made for the graphics' present transform.
    void DrawAlone(Gdiplus::Graphics* graphics);
    void SetMaskExtras(PDF::CPDFObject* transfer, std::vector<double> backdrop) {
        m_maskTransfer = transfer;
        m_maskBackdrop = std::move(backdrop);
    }

protected:
    ~ContentCore();

    virtual ContentKind Kind() = 0;
    virtual bool HasTransform() { return !m_matrix.IsIdentity(); }
    virtual PDF::Matrix PlacementMatrix() { return {}; }
    virtual void WriteOwnContent(Writer&, WriterState&) {}
    virtual void DrawOwnContent(Gdiplus::Graphics&, DrawState&) {}
    virtual void ApplyClip(Gdiplus::Graphics& graphics);
    virtual void WriteClip(Writer& writer, WriterState& state);
    virtual CCollectionBase* Children() { return nullptr; }
    virtual PDF::Rect ContentBounds();

    void CopyContentTo(ContentCore& clone) const;
    void FillSnapshot(ContentSnapshot& snapshot) const;
    void RestoreSnapshot(ContentSnapshot& snapshot);

    uint32_t m_flags = 0;
    IBaseObject* m_parent = nullptr;
    PDF::Matrix m_matrix;
    Counted<ITag> m_tag;
    IContentObject* m_clip = nullptr;  ///< holds the clip's one reference
    Counted<IDrawing> m_mask;
    MaskKind m_maskKind = kMaskAlpha;
    GraphicsStateRecord m_record;
    PDF::CPDFObject* m_maskTransfer = nullptr;
    std::vector<double> m_maskBackdrop;

private:
    void WriteSoftMask(Writer& writer);
    /// Draws the own content and the children off-screen and puts them onto `graphics` through the mask.
    void DrawMasked(Gdiplus::Graphics& graphics, DrawState& state);
};

/// A content object over its public interface `Interface`. A class adds its own fields to `Snapshot` and
/// its own content through the hooks of ContentCore.
template <class Interface, class Snapshot = ContentSnapshot>
class CContentObject : public CBaseObject<Interface>, public ContentCore {
public:
    using ContentCore::ContentCore;

    ContentKind GetKind() override { return Kind(); }
    uint32_t GetFlags() override { return m_flags; }
    void SetFlags(uint32_t flags) override { m_flags = flags; }
    IBaseObject* GetParent() override { return m_parent; }
    void GetMatrix(Gdiplus::Matrix* matrix) override;
    void SetMatrix(const Gdiplus::Matrix* matrix) override;
    IContentObject* GetClip() override { return m_clip; }
    void SetClip(IContentObject* clip) override;
    IDrawing* GetMask() override { return m_mask.Get(); }
    void SetMask(IDrawing* mask) override {
        if (mask == m_mask.Get()) return;
        SaveUndoState();
        m_mask.Reset(mask);
        this->SetModified(true);
    }
    MaskKind GetMaskKind() override { return m_maskKind; }
    void SetMaskKind(MaskKind kind) override {
        if (kind == m_maskKind) return;
        SaveUndoState();
        m_maskKind = kind;
        this->SetModified(true);
    }
    ITag* GetTag() override { return m_tag.Get(); }
    void SetTag(ITag* tag) override {
        if (tag == m_tag.Get()) return;
        SaveUndoState();
        m_tag.Reset(tag);
        this->SetModified(true);
    }
    void GetBounds(RectF* bounds, const Gdiplus::Matrix* matrix) override;
    bool PushTag(ITag* tag) override {
        if (!tag) throw IExceptionBadPtr();
        if (tag->GetParent()) return false;
        AsTagEx(tag)->SetParent(m_tag.Get());
        SetTag(tag);
        return true;
    }
    bool PopTag() override {
        if (!m_tag) return false;
        const Counted<ITag> held(m_tag.Get());
        SetTag(held.Get()->GetParent());
        return true;
    }
    void Draw(Gdiplus::Graphics* graphics) override { DrawAlone(graphics); }
    bool IsModifiedDeep() override {
        return this->IsModified() || (m_mask && m_mask.Get()->IsModifiedDeep()) ||
               (m_tag && m_tag.Get()->IsModifiedDeep()) || (m_clip && m_clip->IsModifiedDeep());
    }

    /// A content object has one holder at most.
    int32_t AddRef() override {
        this->Attach();
        return 1;
    }

    void ApplyUndo(CUndoItem* item, bool discard) override {
        if (item->code == kUndoSnapshot) {
            std::unique_ptr<Snapshot> snapshot(static_cast<Snapshot*>(item->payload));
            if (!discard) RestoreOwn(*snapshot);
            if (!discard) RestoreSnapshot(*snapshot);
        } else if (item->code == kUndoClip) {
            auto* previous = static_cast<IContentObject*>(item->payload);
            if (discard) {
                if (previous) AsBaseObjectEx(previous)->Release();
            } else {
                IContentObject* current = m_clip;
                m_clip = previous;
                if (current) AsBaseObjectEx(current)->Release();
            }
        } else {
            ApplyOwnUndo(item, discard);
        }
        item->payload = nullptr;
    }

protected:
    ~CContentObject() {
        if (m_clip) AsBaseObjectEx(m_clip)->Release();
        m_clip = nullptr;
    }

    /// Pushes a snapshot of the object before a change, when the change is recorded.
    void SaveUndoState() {
        IUndoStackEx* stack = this->Recording();
        if (!stack) return;
        auto snapshot = std::make_unique<Snapshot>();
        FillSnapshot(*snapshot);
        FillOwn(*snapshot);
        stack->PushObjectItem(static_cast<Interface*>(this), kUndoContentObject, kUndoSnapshot, snapshot.get());
        snapshot.release();
    }
    /// The class's own fields of a snapshot.
    virtual void FillOwn(Snapshot&) {}
    virtual void RestoreOwn(Snapshot&) {}
    /// Undo codes other than the common ones.
    virtual void ApplyOwnUndo(CUndoItem* item, bool discard) {
        (void)item;
        (void)discard;
    }

    template <class Clone>
    Clone* FinishClone(std::unique_ptr<Clone> clone) const {
        this->CopyBaseTo(*clone);
        CopyContentTo(*clone);
        clone->SetModified(false);
        return clone.release();
    }

private:
    static ITagEx* AsTagEx(ITag* tag);
};

/// Copies the six elements into a GDI+ matrix of the caller's.
void CopyToGdiplus(const PDF::Matrix& source, Gdiplus::Matrix& target);
RectF ToRectF(const PDF::Rect& rect);
PDF::Rect FromRectF(const RectF& rect);

template <class Interface, class Snapshot>
void CContentObject<Interface, Snapshot>::GetMatrix(Gdiplus::Matrix* matrix) {
    if (!matrix) throw IExceptionBadPtr();
    CopyToGdiplus(m_matrix, *matrix);
}

template <class Interface, class Snapshot>
void CContentObject<Interface, Snapshot>::SetMatrix(const Gdiplus::Matrix* matrix) {
    if (!matrix) throw IExceptionBadPtr();
    const PDF::Matrix value = Win::FromGdiPlus(*matrix);
    if (value == m_matrix) return;
    SaveUndoState();
    m_matrix = value;
    this->SetModified(true);
}

template <class Interface, class Snapshot>
void CContentObject<Interface, Snapshot>::SetClip(IContentObject* clip) {
    if (clip == m_clip) return;
    // A clip that led back here, through its clips or children, would make writing, drawing and cloning recurse
    // without end.
    if (clip && Encloses(*clip, *static_cast<Interface*>(this))) throw IExceptionInvalidUse();
    IBaseObjectEx* held = clip ? AsBaseObjectEx(clip) : nullptr;
    // Refused before anything is recorded, as AddRef would refuse it: a clip has one holder.
    if (held && held->IsReferenced()) throw IExceptionInvalidUse();
    IContentObject* previous = m_clip;
    if (IUndoStackEx* stack = this->Recording()) {
        stack->PushObjectItem(static_cast<Interface*>(this), kUndoContentObject, kUndoClip, previous);
    } else if (previous) {
        AsBaseObjectEx(previous)->Release();
    }
    if (held) held->AddRef();
    m_clip = clip;
    this->SetModified(true);
}

template <class Interface, class Snapshot>
void CContentObject<Interface, Snapshot>::GetBounds(RectF* bounds, const Gdiplus::Matrix* matrix) {
    if (!bounds) throw IExceptionBadPtr();
    PDF::Rect rect = ContentBounds();
    if (matrix) rect = Win::FromGdiPlus(*matrix).Apply(rect);
    *bounds = ToRectF(rect);
}

template <class Interface, class Snapshot>
ITagEx* CContentObject<Interface, Snapshot>::AsTagEx(ITag* tag) {
    auto* ex = dynamic_cast<ITagEx*>(tag);
    if (!ex) throw IExceptionBadHandle();
    return ex;
}

}  // namespace MV_PDF_LIB::RichEdit
