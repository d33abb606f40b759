/*
 * Declares the pen that paths are stroked with, a set of parameters plus a brush. Simple setters
 * share Change, which skips equal values, saves undo state, assigns and marks the pen modified, in
 * that order. The two static functions work through the IPen interface and so do not depend on
 * CPen's own fields.
 */
#pragma once

#include <mvpdf/RichEditPaint.h>

#include <vector>

#include "richedit/BaseObject.h"
#include "richedit/ContentTools.h"

namespace Gdiplus {
class Pen;
}

namespace MV_PDF_LIB::RichEdit {

/// The stroking parameters of a pen, as the builder reads them from a graphics state.
struct StrokeParameters {
    double width = 1.0;
    int32_t cap = kCapFlat;
    int32_t join = kJoinMiter;
    double miterLimit = 10.0;
    // Alternating dash and gap lengths in the units of width, not in multiples of it; the GDI+
    // conversion divides by the width. Empty means a solid line.
    std::vector<double> dashes;
    double dashPhase = 0;

    friend bool operator==(const StrokeParameters&, const StrokeParameters&) = default;
};

// Values are stored without range checks. A cap or join outside the known constants is kept and
// returned, and is skipped when the pen is written or converted.
class CPen final : public CBaseObject<IPen> {
public:
    CPen() = default;
    explicit CPen(const StrokeParameters& parameters) : m_stroke(parameters) {}

    double GetWidth() override { return m_stroke.width; }
    void SetWidth(double width) override { Change(m_stroke.width, width); }
    int32_t GetLineCap() override { return m_stroke.cap; }
    void SetLineCap(int32_t cap) override { Change(m_stroke.cap, cap); }
    int32_t GetLineJoin() override { return m_stroke.join; }
    void SetLineJoin(int32_t join) override { Change(m_stroke.join, join); }
    double GetMiterLimit() override { return m_stroke.miterLimit; }
    void SetMiterLimit(double limit) override { Change(m_stroke.miterLimit, limit); }
    uint32_t GetDashCount() override { return static_cast<uint32_t>(m_stroke.dashes.size()); }
    void GetDashes(double* dashes) override;
    void SetDashes(const double* dashes, uint32_t count) override;
    double GetDashPhase() override { return m_stroke.dashPhase; }
    void SetDashPhase(double phase) override { Change(m_stroke.dashPhase, phase); }
    IBrush* GetBrush() override { return m_brush.Get(); }
    void SetBrush(IBrush* brush) override;

    bool IsModifiedDeep() override { return IsModified() || (m_brush && m_brush.Get()->IsModifiedDeep()); }
    IBaseObject* Clone() override;
    void ApplyUndo(CUndoItem* item, bool discard) override;

    /// Writes the stroking parameters that differ from those in force, then the brush.
    static void WriteStrokeState(IPen& pen, Writer& writer, WriterState& state);
    /// Null when the pen strokes nothing: width 0 or no brush.
    static std::unique_ptr<Gdiplus::Pen> CreateGdiplusPen(double opacity, IPen& pen);

private:
    // Holds the whole state and not just the changed field, so one kind of undo item serves all
    // setters.
    struct Snapshot {
        StrokeParameters stroke;
        Counted<IBrush> brush;
    };

    void SaveUndoState();
    // The field must be a member of m_stroke, because SaveUndoState copies just that and the
    // brush.
    template <class Value>
    void Change(Value& field, Value value) {
        if (field == value) return;
        SaveUndoState();
        field = value;
        SetModified(true);
    }

    StrokeParameters m_stroke;
    // Null until SetBrush is called; until then CreateGdiplusPen gives no pen and nothing is
    // stroked.
    Counted<IBrush> m_brush;
};

}  // namespace MV_PDF_LIB::RichEdit
