#pragma once

#include <memory>

#include "richedit/Builder.h"
#include "richedit/ContentObject.h"
#include "richedit/Drawing.h"

namespace MV_PDF_LIB::RichEdit {

/// The operations of IDrawing over a drawing's core; `Interface` is IDrawing or IPageEx.
template <class Interface>
class CDrawingBase : public CBaseObject<Interface>, public DrawingCore {
public:
    CDrawingBase() : DrawingCore(static_cast<Interface*>(this), static_cast<IBaseObjectEx*>(this)) {}

    IContentObjectCollection* GetObjects() override { return &m_objects; }
    void GetMatrix(Gdiplus::Matrix* matrix) override {
        if (!matrix) throw IExceptionBadPtr();
        CopyToGdiplus(m_geometry.matrix, *matrix);
    }
    void SetMatrix(const Gdiplus::Matrix* matrix) override {
        if (!matrix) throw IExceptionBadPtr();
        const PDF::Matrix value = Win::FromGdiPlus(*matrix);
        if (value == m_geometry.matrix) return;
        SaveUndoState();
        m_geometry.matrix = value;
        this->SetModified(true);
    }
    PDF::CPDFObject* GetOptionalContent() override { return m_geometry.optionalContent; }
    void SetOptionalContent(PDF::CPDFObject* group) override;
    void GetBounds(RectF* bounds, const Gdiplus::Matrix* matrix) override {
        if (!bounds) throw IExceptionBadPtr();
        *bounds = m_geometry.box;
        if (matrix) *bounds = ToRectF(Win::FromGdiPlus(*matrix).Apply(FromRectF(m_geometry.box)));
    }
    void SetBounds(const RectF* bounds) override {
        if (!bounds) throw IExceptionBadPtr();
        const RectF& box = m_geometry.box;
        if (box.x == bounds->x && box.y == bounds->y && box.width == bounds->width && box.height == bounds->height)
            return;
        SaveUndoState();
        m_geometry.box = *bounds;
        this->SetModified(true);
    }
    PDF::CPDFObject* GetPieceInfo(const wchar_t* name) override;
    void SetPieceInfo(const wchar_t* name, PDF::CPDFObject* data) override;
    void Load(PDF::CPDFObject* source, IImportCache* cache) override {
        this->SetModified(true);
        BuildBudget budget;
        LoadFrom(source, cache, nullptr, nullptr, budget);
    }
    void Save(PDF::CPDFObject* target) override { SaveTo(target, IsModifiedDeep()); }

    /// Edits inside the drawing's objects count as edits of the drawing.
    bool IsModifiedDeep() override { return this->IsModified() || AreObjectsModified(); }

    void ApplyUndo(CUndoItem* item, bool discard) override {
        std::unique_ptr<DrawingGeometry> snapshot(static_cast<DrawingGeometry*>(item->payload));
        item->payload = nullptr;
        if (!discard && snapshot) m_geometry = *snapshot;
    }

protected:
    void SaveUndoState() {
        IUndoStackEx* stack = this->Recording();
        if (!stack) return;
        auto snapshot = std::make_unique<DrawingGeometry>(m_geometry);
        stack->PushObjectItem(static_cast<Interface*>(this), kUndoObjectState, 0, snapshot.get());
        snapshot.release();
    }
    void ForgetUndoItems() override {
        ForgetRecordedItems(static_cast<IUndoObject*>(this));
        ForgetRecordedItems(&m_objects);
    }
};

class CDrawing final : public CDrawingBase<IDrawing> {
public:
    ~CDrawing() override { m_objects.Clear(); }
    void Draw(Gdiplus::Graphics* graphics) override;
    IBaseObject* Clone() override;
    /// A drawing built by the page-object builder from a form, pattern cell or soft mask.
    static CDrawing* Build(PDF::CPDFObject* source, IImportCache* cache, PDF::CPDFDictionary* fallbackResources,
                           const GraphicsState& initial, BuildBudget& budget);
    /// Whether the drawing was built in a state that its form inherits from where it is drawn (a colour set
    /// before "Do", say). Its objects then carry that state, and the form as it stands does not.
    bool InheritsState() const { return m_inheritsState; }

private:
    bool m_inheritsState = false;
};

}  // namespace MV_PDF_LIB::RichEdit

namespace MV_PDF_LIB::RichEdit {

template <class Interface>
void CDrawingBase<Interface>::SetOptionalContent(PDF::CPDFObject* group) {
    if (group && !IsOptionalContentGroup(group)) throw IExceptionBadHandle();
    if (group == m_geometry.optionalContent) return;
    SaveUndoState();
    m_geometry.optionalContent = group;
}

template <class Interface>
PDF::CPDFObject* CDrawingBase<Interface>::GetPieceInfo(const wchar_t* name) {
    const auto found = m_pieceInfo.find(PieceInfoName(name));
    return found == m_pieceInfo.end() ? nullptr : found->second;
}

template <class Interface>
void CDrawingBase<Interface>::SetPieceInfo(const wchar_t* name, PDF::CPDFObject* data) {
    // No data leaves the application without an entry.
    if (data)
        m_pieceInfo[PieceInfoName(name)] = data;
    else
        m_pieceInfo.erase(PieceInfoName(name));
}

}  // namespace MV_PDF_LIB::RichEdit
