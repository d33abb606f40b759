/*
 * Declares the path object that a drawing can contain, together with the part of its state that
 * undo snapshots cover. Pen and brush are saved in a PathSnapshot through FillOwn and RestoreOwn,
 * whereas the geometry travels in an undo item of its own that ApplyOwnUndo handles. The remaining
 * overrides supply the path's share of drawing, writing and clipping to the CContentObject base.
 */
#pragma once

#include <mvpdf/RichEditPaint.h>

#include <memory>

#include "platform/GdiPlus.h"
#include "richedit/ContentObject.h"

namespace MV_PDF_LIB::RichEdit {

// Adds pen and brush to the common snapshot. A new field that is to be undone this way must be
// handled in both FillOwn and RestoreOwn.
struct PathSnapshot : ContentSnapshot {
    Counted<IPen> pen;
    Counted<IBrush> brush;
};

class CPath : public CContentObject<IPath, PathSnapshot> {
public:
    /// A new, empty path in the alternate fill mode.
    CPath();
    /// Takes over `path`.
    CPath(std::unique_ptr<Gdiplus::GraphicsPath> path, const GraphicsStateRecord& record);

    // The path stays owned by this object, and SetPath replaces it, so the pointer should not be
    // kept across that call. Changes made through it record no undo step and do not set the
    // modified flag.
    Gdiplus::GraphicsPath* GetPath() override { return m_path.get(); }
    void SetPath(const Gdiplus::GraphicsPath* path) override;
    IPen* GetPen() override { return m_pen.Get(); }
    void SetPen(IPen* pen) override;
    IBrush* GetBrush() override { return m_brush.Get(); }
    void SetBrush(IBrush* brush) override;

    bool IsModifiedDeep() override;
    IBaseObject* Clone() override;
    void GetBounds(RectF* bounds, const Gdiplus::Matrix* matrix) override;

protected:
    ContentKind Kind() override { return kContentPath; }
    void WriteOwnContent(Writer& writer, WriterState& state) override;
    void DrawOwnContent(Gdiplus::Graphics& graphics, DrawState& state) override;
    void ApplyClip(Gdiplus::Graphics& graphics) override;
    void WriteClip(Writer& writer, WriterState& state) override;
    void FillOwn(PathSnapshot& snapshot) override;
    void RestoreOwn(PathSnapshot& snapshot) override;
    void ApplyOwnUndo(CUndoItem* item, bool discard) override;

private:
    /// False when the path has no points and nothing was written.
    bool WriteSegments(PDF::Content::IGraphics& sink, const PDF::Matrix* matrix);

    // Expected to be non-null: the drawing, bounds and writing code dereferences it unchecked.
    // SetPath empties it for a moment when it hands the old path to the undo stack.
    std::unique_ptr<Gdiplus::GraphicsPath> m_path;
    // Null means that the path is not stroked; a null m_brush likewise means that it is not
    // filled.
    Counted<IPen> m_pen;
    Counted<IBrush> m_brush;
};

}  // namespace MV_PDF_LIB::RichEdit
