/*
 * Keeps a vector path with an optional pen and brush, and both draws it through GDI+ and writes it
 * as PDF content operators. On screen, DrawOwnContent hands the three to DrawPath; in the output,
 * WriteOwnContent puts the pen and brush state first, then the segments, then one painting
 * operator. The same geometry can serve as a clip, in which case the object's matrix is applied to
 * the points. Setters save the old value for undo before they replace it, so that order must be
 * kept in new ones.
 */
#include "richedit/Path.h"

#include <vector>

#include "content/Graphics.h"
#include "richedit/DrawState.h"
#include "richedit/PathDrawing.h"
#include "richedit/Pen.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

// These are GDI+ point type bytes: the low three bits give the kind of point and 0x80 marks the
// last point of a closed figure. A byte of 0x83 is thus a Bézier point that also closes its
// figure; a start point has kind 0.
enum PointType : BYTE { kTypeMask = 0x7, kLine = 1, kBezier = 3, kClose = 0x80 };

// GDI+ reports a failed clone as null, which becomes std::bad_alloc here, so callers can use the
// result unchecked.
std::unique_ptr<Gdiplus::GraphicsPath> CopyPath(const Gdiplus::GraphicsPath& path) {
    std::unique_ptr<Gdiplus::GraphicsPath> copy(path.Clone());
    if (!copy) throw std::bad_alloc();
    return copy;
}

}  // namespace

CPath::CPath() : m_path(std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeAlternate)) {}

CPath::CPath(std::unique_ptr<Gdiplus::GraphicsPath> path, const GraphicsStateRecord& record)
    : CContentObject(record), m_path(std::move(path)) {}

// The caller keeps its path, since a copy is stored. The copy is made before anything is recorded
// or replaced, so a failure leaves the object and the undo stack as they were.
void CPath::SetPath(const Gdiplus::GraphicsPath* path) {
    if (!path) throw IExceptionBadPtr();
    std::unique_ptr<Gdiplus::GraphicsPath> copy = MakeOrRaise([path] { return CopyPath(*path); });
    if (IUndoStackEx* stack = Recording()) {
        stack->PushObjectItem(static_cast<IPath*>(this), kUndoContentObject, kUndoPathGeometry, m_path.get());
        // The undo item now owns the old geometry. Releasing it after the push means that m_path
        // still frees it if the push throws.
        m_path.release();
    }
    m_path = std::move(copy);
    SetModified(true);
}

// Null removes the pen. Setting the pen already held records no undo step and does not mark the
// object modified.
void CPath::SetPen(IPen* pen) {
    if (pen == m_pen.Get()) return;
    SaveUndoState();
    m_pen.Reset(pen);
    SetModified(true);
}

void CPath::SetBrush(IBrush* brush) {
    if (brush == m_brush.Get()) return;
    SaveUndoState();
    m_brush.Reset(brush);
    SetModified(true);
}

bool CPath::IsModifiedDeep() {
    return IsModified() || (m_brush && m_brush.Get()->IsModifiedDeep()) || (m_pen && m_pen.Get()->IsModifiedDeep());
}

void CPath::FillOwn(PathSnapshot& snapshot) {
    snapshot.pen = m_pen;
    snapshot.brush = m_brush;
}

void CPath::RestoreOwn(PathSnapshot& snapshot) {
    m_pen = snapshot.pen;
    m_brush = snapshot.brush;
}

// The payload is taken over first, so the old geometry is freed on a discard and moved back into
// m_path on an undo. Items with another code are left alone, because their payload is not a path.
void CPath::ApplyOwnUndo(CUndoItem* item, bool discard) {
    if (item->code != kUndoPathGeometry) return;
    std::unique_ptr<Gdiplus::GraphicsPath> previous(static_cast<Gdiplus::GraphicsPath*>(item->payload));
    if (!discard) m_path = std::move(previous);
}

// The geometry is duplicated, while pen and brush are assigned as they are and not cloned through
// their own Clone.
IBaseObject* CPath::Clone() {
    return MakeOrRaise([this] {
        auto clone = std::make_unique<CPath>(CopyPath(*m_path), m_record);
        clone->m_pen = m_pen;
        clone->m_brush = m_brush;
        return static_cast<IPath*>(FinishClone(std::move(clone)));
    });
}

void CPath::GetBounds(RectF* bounds, const Gdiplus::Matrix* matrix) {
    if (!bounds) throw IExceptionBadPtr();
    Gdiplus::RectF box;
    m_path->GetBounds(&box);
    PDF::Rect rect = Win::FromGdiPlus(box);
    if (m_pen) {
        // Half of the stroke lies on either side of the line: a pen of width 4 turns the span 10
        // to 20 into 8 to 22. This precedes the matrix so that the pen width is transformed along
        // with the geometry.
        const double half = m_pen.Get()->GetWidth() / 2;
        rect = rect.Inflated(half, half);
    }
    if (matrix) rect = Win::FromGdiPlus(*matrix).Apply(rect);
    *bounds = ToRectF(rect);
}

// Translates GDI+ points into move, line, curve and close operators, mapping each point through
// the matrix if one is given.
bool CPath::WriteSegments(PDF::Content::IGraphics& sink, const PDF::Matrix* matrix) {
    const INT count = m_path->GetPointCount();
    if (count <= 0) return false;
    std::vector<Gdiplus::PointF> points(static_cast<size_t>(count));
    std::vector<BYTE> types(static_cast<size_t>(count));
    m_path->GetPathPoints(points.data(), count);
    m_path->GetPathTypes(types.data(), count);
    auto point = [&](INT index) {
        const PDF::Point p = Win::FromGdiPlus(points[static_cast<size_t>(index)]);
        return matrix ? matrix->Apply(p) : p;
    };
    for (INT index = 0; index < count; ++index) {
        const BYTE type = types[static_cast<size_t>(index)] & kTypeMask;
        if (type == kLine) {
            const PDF::Point p = point(index);
            sink.LineTo(p.x, p.y);
        } else if (type == kBezier) {
            // A curve takes three consecutive points, its start being the current point. With
            // types 0, 3, 3, 0x83, index 0 moves, index 1 draws a curve from points 1 to 3, and
            // index ends at 3, where the close flag is then found.
            if (index + 2 < count) {
                const PDF::Point p1 = point(index);
                const PDF::Point p2 = point(index + 1);
                const PDF::Point p3 = point(index + 2);
                sink.CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
            }
            index += 2;
        } else {
            const PDF::Point p = point(index);
            sink.MoveTo(p.x, p.y);
        }
        if (index < count && (types[static_cast<size_t>(index)] & kClose)) sink.ClosePath();
    }
    return true;
}

// Pen and brush state must come before the segments, since PDF allows no state operators between
// building a path and painting it. A path without points ends here with its state written but no
// painting operator.
void CPath::WriteOwnContent(Writer& writer, WriterState& state) {
    IPen* pen = m_pen.Get();
    IBrush* brush = m_brush.Get();
    WriteStrokeFillOpacity(brush, state, pen, writer);
    if (pen) CPen::WriteStrokeState(*pen, writer, state);
    if (brush) AsBrushTools(brush)->Write(writer, state, false);
    PDF::Content::IGraphics& sink = writer.Sink();
    if (!WriteSegments(sink, nullptr)) return;
    const auto rule = m_path->GetFillMode() == Gdiplus::FillModeWinding ? PDF::Content::FillRule::NonZero
                                                                        : PDF::Content::FillRule::EvenOdd;
    if (!brush) {
        // A path that has been built must still be ended when there is neither pen nor brush, or
        // the next operators would fall inside it.
        if (pen)
            sink.Stroke();
        else
            sink.EndPath();
    } else if (pen) {
        sink.FillStroke(rule);
    } else {
        sink.Fill(rule);
    }
}

// The points go through m_matrix here, unlike in WriteOwnContent. In PDF the clip operator takes
// effect with the operator that ends the path, so EndPath has to follow Clip.
void CPath::WriteClip(Writer& writer, WriterState&) {
    PDF::Content::IGraphics& sink = writer.Sink();
    WriteSegments(sink, &m_matrix);
    sink.Clip(m_path->GetFillMode() == Gdiplus::FillModeWinding ? PDF::Content::FillRule::NonZero
                                                                : PDF::Content::FillRule::EvenOdd);
    sink.EndPath();
}

void CPath::ApplyClip(Gdiplus::Graphics& graphics) {
    if (m_matrix.IsIdentity()) {
        graphics.SetClip(m_path.get(), Gdiplus::CombineModeIntersect);
        return;
    }
    // Transform changes the path in place, so it works on a copy and m_path keeps its own
    // coordinates.
    const std::unique_ptr<Gdiplus::GraphicsPath> copy = CopyPath(*m_path);
    const Gdiplus::Matrix matrix = Win::ToGdiPlus(m_matrix);
    copy->Transform(&matrix);
    graphics.SetClip(copy.get(), Gdiplus::CombineModeIntersect);
}

void CPath::DrawOwnContent(Gdiplus::Graphics& graphics, DrawState& state) {
    DrawPath(m_pen.Get(), state, graphics, m_brush.Get(), *m_path);
}

}  // namespace MV_PDF_LIB::RichEdit
