/*
 * Shows a counted drawing as a single content object: the drawing supplies the bounds, the
 * painting and the form that gets written, and replacing it can be undone.
 */
#pragma once

#include "richedit/ContentObject.h"

namespace MV_PDF_LIB::RichEdit {

// Holds a counted reference, so a replaced drawing stays alive as long as the undo snapshot does.
struct DrawingImageSnapshot : ContentSnapshot {
    Counted<IDrawing> drawing;
};

/// A drawing placed as a form XObject.
class CDrawingImage final : public CContentObject<IDrawingImage, DrawingImageSnapshot> {
public:
    CDrawingImage() = default;
    explicit CDrawingImage(const GraphicsStateRecord& record) : CContentObject(record) {}

    IDrawing* GetDrawing() override { return m_drawing.Get(); }
    void SetDrawing(IDrawing* drawing) override;
    // Stays set once called: writing then no longer reuses the drawing's source form, even one
    // that belongs to the same document.
    void ForceNewForm() override { m_newForm = true; }

    bool IsModifiedDeep() override { return IsModified() || (m_drawing && m_drawing.Get()->IsModifiedDeep()); }
    IBaseObject* Clone() override;

protected:
    ContentKind Kind() override { return kContentDrawingImage; }
    PDF::Rect ContentBounds() override;
    void WriteOwnContent(Writer& writer, WriterState& state) override;
    void DrawOwnContent(Gdiplus::Graphics& graphics, DrawState& state) override;
    void FillOwn(DrawingImageSnapshot& snapshot) override { snapshot.drawing = m_drawing; }
    void RestoreOwn(DrawingImageSnapshot& snapshot) override { m_drawing = snapshot.drawing; }

private:
    Counted<IDrawing> m_drawing;
    bool m_newForm = false;
};

}  // namespace MV_PDF_LIB::RichEdit
