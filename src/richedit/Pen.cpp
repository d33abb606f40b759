/*
 * Holds a pen's stroking parameters and brush, and turns them into either PDF operators or a GDI+
 * pen. WriteStrokeState compares the pen with the state already written and emits the differences;
 * CreateGdiplusPen builds a fresh pen on each call, converting dash lengths to GDI+ units. Changes
 * to the pen go through SaveUndoState first, and ApplyUndo puts the saved copy back.
 */
#include "richedit/Pen.h"

#include <algorithm>
#include <memory>

#include "content/Graphics.h"
#include "platform/GdiPlus.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

/// The content language numbers caps and joins otherwise than GDI+; -1 where it has no equivalent.
int32_t ContentCap(int32_t cap) {
    switch (cap) {
        case kCapFlat: return 0;
        case kCapSquare: return 2;
        case kCapRound: return 1;
        default: return -1;
    }
}

int32_t ContentJoin(int32_t join) {
    switch (join) {
        case kJoinMiter: return 0;
        case kJoinBevel: return 2;
        case kJoinRound: return 1;
        default: return -1;
    }
}

}  // namespace

// Does nothing unless undo is being recorded. Must be called before a field changes, as it copies
// the current values. The stack owns the snapshot after the push; until release, unique_ptr frees
// it should the push throw.
void CPen::SaveUndoState() {
    IUndoStackEx* stack = Recording();
    if (!stack) return;
    auto snapshot = std::make_unique<Snapshot>(Snapshot{m_stroke, m_brush});
    stack->PushObjectItem(this, kUndoObjectState, 0, snapshot.get());
    snapshot.release();
}

void CPen::ApplyUndo(CUndoItem* item, bool discard) {
    std::unique_ptr<Snapshot> snapshot(static_cast<Snapshot*>(item->payload));
    // Ownership has moved to the local pointer, and clearing the payload keeps the item from
    // referring to a snapshot that is about to be freed.
    item->payload = nullptr;
    if (discard || !snapshot) return;
    m_stroke = snapshot->stroke;
    m_brush = snapshot->brush;
}

// The buffer must have room for GetDashCount() values, since no size is passed to check against.
void CPen::GetDashes(double* dashes) {
    if (!dashes) throw IExceptionBadPtr();
    std::copy(m_stroke.dashes.begin(), m_stroke.dashes.end(), dashes);
}

// Null clears the pattern whatever the count, leaving a solid line. There is no test for equal
// values, so each call is recorded and marks the pen modified.
void CPen::SetDashes(const double* dashes, uint32_t count) {
    SaveUndoState();
    if (dashes)
        m_stroke.dashes.assign(dashes, dashes + count);
    else
        m_stroke.dashes.clear();
    SetModified(true);
}

void CPen::SetBrush(IBrush* brush) {
    // Unlike CPath, which accepts a null brush, a pen cannot have its brush removed this way.
    if (!brush) throw IExceptionBadPtr();
    if (brush == m_brush.Get()) return;
    SaveUndoState();
    m_brush.Reset(brush);
    SetModified(true);
}

IBaseObject* CPen::Clone() {
    return MakeOrRaise([this] {
        auto clone = std::make_unique<CPen>(m_stroke);
        clone->m_brush = m_brush;
        CopyBaseTo(*clone);
        return static_cast<IPen*>(clone.release());
    });
}

void CPen::WriteStrokeState(IPen& pen, Writer& writer, WriterState& state) {
    // Top holds what the content stream has in force. Each value is stored as it is written, so a
    // second path with the same pen adds no parameter operators here.
    WrittenState& top = state.Top();
    PDF::Content::IGraphics& sink = writer.Sink();
    if (pen.GetWidth() != top.lineWidth) {
        top.lineWidth = pen.GetWidth();
        sink.SetLineWidth(top.lineWidth);
    }
    if (pen.GetLineCap() != top.lineCap) {
        top.lineCap = pen.GetLineCap();
        // A cap without an equivalent is recorded but not written, so the cap written earlier
        // stays in force. Joins are treated the same way.
        if (const int32_t cap = ContentCap(top.lineCap); cap >= 0) sink.SetLineCap(cap);
    }
    if (pen.GetLineJoin() != top.lineJoin) {
        top.lineJoin = pen.GetLineJoin();
        if (const int32_t join = ContentJoin(top.lineJoin); join >= 0) sink.SetLineJoin(join);
    }
    if (pen.GetMiterLimit() != top.miterLimit) {
        top.miterLimit = pen.GetMiterLimit();
        sink.SetMiterLimit(top.miterLimit);
    }
    std::vector<double> dashes(pen.GetDashCount());
    // The test for emptiness is needed because data() of an empty vector may be null, on which
    // GetDashes throws.
    if (!dashes.empty()) pen.GetDashes(dashes.data());
    // Pattern and phase share one PDF operator, so a change in either writes both. An empty
    // pattern switches back to a solid line.
    if (pen.GetDashPhase() != top.dashPhase || dashes != top.dashes) {
        top.dashes = dashes;
        top.dashPhase = pen.GetDashPhase();
        sink.SetDash(PDF::Content::DashPattern{top.dashes, top.dashPhase});
    }
    if (IBrush* brush = pen.GetBrush()) AsBrushTools(brush)->Write(writer, state, true);
}

std::unique_ptr<Gdiplus::Pen> CPen::CreateGdiplusPen(double opacity, IPen& pen) {
    IBrush* brush = pen.GetBrush();
    const double width = pen.GetWidth();
    // A missing brush is the one case that gives null, and DrawPath relies on that; width 0 still
    // yields a pen.
    if (!brush) return nullptr;
    // Black stays in place for pattern and gradient brushes, where DrawPath uses the pen just for
    // the shape of the stroke.
    Gdiplus::Color color(Gdiplus::Color::Black);
    if (brush->GetType() == kBrushSolid) {
        const uint32_t argb = static_cast<ISolidBrush*>(brush)->GetColor();
        const auto alpha = static_cast<BYTE>(brush->GetOpacity() * opacity * 255);
        color = Gdiplus::Color(alpha, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }
    // Width 0 is the thinnest line that the device can show, which is what GDI+ draws for a pen of width 0. Its
    // dashes are measured as for a width of 1.
    auto gdiplusPen = std::make_unique<Gdiplus::Pen>(color, static_cast<float>(width));
    const double dashUnit = width == 0 ? 1 : width;
    const int32_t cap = pen.GetLineCap();
    std::vector<double> dashes(pen.GetDashCount());
    if (!dashes.empty()) {
        pen.GetDashes(dashes.data());
        if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
        std::vector<float> lengths;
        float offset = static_cast<float>(pen.GetDashPhase() / dashUnit);
        for (size_t index = 0; index < dashes.size(); ++index) {
            // GDI+ measures dashes in pen widths. At width 2, a dash of 6 and a gap of 4 become 3
            // and 2; with round or square caps they become 4 and 1, which keeps the period at 5.
            float length = static_cast<float>(dashes[index] / dashUnit);
            // GDI+ puts round and square caps inside the dash; the content language adds them outside.
            if (cap == kCapSquare || cap == kCapRound) length += index % 2 == 0 ? 1.0f : -1.0f;
            lengths.push_back(length);
        }
        if (cap == kCapSquare || cap == kCapRound) offset -= 1;
        gdiplusPen->SetDashPattern(lengths.data(), static_cast<INT>(lengths.size()));
        gdiplusPen->SetDashOffset(offset);
    }
    if (cap == kCapFlat) {
        gdiplusPen->SetLineCap(Gdiplus::LineCapFlat, Gdiplus::LineCapFlat, Gdiplus::DashCapFlat);
    } else if (cap == kCapSquare) {
        // GDI+ has no square dash cap, so flat ones are used and the lengthening above supplies
        // the extra half width at either end.
        gdiplusPen->SetLineCap(Gdiplus::LineCapSquare, Gdiplus::LineCapSquare, Gdiplus::DashCapFlat);
    } else if (cap == kCapRound) {
        gdiplusPen->SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    }
    const int32_t join = pen.GetLineJoin();
    if (join == kJoinMiter || join == kJoinBevel || join == kJoinRound)
        gdiplusPen->SetLineJoin(static_cast<Gdiplus::LineJoin>(join));
    gdiplusPen->SetMiterLimit(static_cast<float>(pen.GetMiterLimit()));
    return gdiplusPen;
}

}  // namespace MV_PDF_LIB::RichEdit
