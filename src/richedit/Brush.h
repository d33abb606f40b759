/*
 * Defines the solid, pattern and gradient brushes over one template that keeps all brush data in a
 * single copyable struct. Setters push a copy of that struct before a change, ApplyUndo puts the
 * copy back, and Clone copies the same struct, so a field added to a state struct is covered by
 * undo and cloning without more code. Each state struct needs a member named opacity, which the
 * template reads and sets.
 */
#pragma once

#include <mvpdf/RichEditPaint.h>

#include <vector>

#include "base/Geometry.h"
#include "content/colour/ColorTypes.h"
#include "richedit/BaseObject.h"
#include "richedit/ContentTools.h"

namespace PDF {
class CPDFObject;
}

namespace MV_PDF_LIB::RichEdit {

/// A colour as page content gives it: the family of its space, the space's object (null for the device
/// spaces) and the components.
struct PdfColor {
    PDF::DOM::Tools::ColorFamily family = PDF::DOM::Tools::ColorFamily::None;
    // Not owned: nothing here frees it, so it must live as long as the brushes that hold it.
    PDF::CPDFObject* space = nullptr;
    std::vector<double> components;

    // Spaces are compared by address and components exactly, so two equal spaces held in different
    // objects make different colours.
    friend bool operator==(const PdfColor&, const PdfColor&) = default;
};

/// What every brush shares: the opacity, and the rule that a change is recorded before it is made.
template <class Interface, class State>
class CBrush : public CBaseObject<Interface>, public IBrushTools {
public:
    double GetOpacity() override { return m_state.opacity; }
    void SetOpacity(double opacity) override {
        if (opacity == m_state.opacity) return;
        SaveUndo();
        m_state.opacity = opacity;
        this->SetModified(true);
    }
    void ApplyUndo(CUndoItem* item, bool discard) override {
        // The payload must be the State that SaveUndo pushed. It is taken out of the item first,
        // so that it is freed on discard as well as on restore and the item keeps no pointer to
        // it.
        std::unique_ptr<State> saved(static_cast<State*>(item->payload));
        item->payload = nullptr;
        if (!discard && saved) m_state = *saved;
    }

protected:
    /// Records the whole state of the brush.
    void SaveUndo() {
        // Returns before the copy is made, so changes cost nothing extra while nothing is
        // recorded.
        if (!this->Recording()) return;
        this->Push(kUndoObjectState, 0, std::unique_ptr<State>(MakeOrRaise([&] { return new State(m_state); })));
    }
    template <class Clone>
    IBaseObject* CloneAs() {
        return MakeOrRaise([&] {
            auto* clone = new Clone();
            this->CopyBaseTo(*clone);
            // A shallow copy: the clone refers to the same drawing or gradient as the original,
            // and an edit inside that shows in both.
            clone->m_state = m_state;
            return static_cast<Interface*>(clone);
        });
    }

    State m_state;
};

struct SolidBrushState {
    double opacity = 1.0;
    PdfColor pdf;
    // The RGB form of `pdf`, or the colour that the host set. Write falls back on it when `pdf`
    // names no space usable in the target document.
    PDF::DOM::Tools::Argb color = PDF::DOM::Tools::kOpaqueBlack;
};

class CSolidBrush final : public CBrush<ISolidBrush, SolidBrushState> {
public:
    CSolidBrush() = default;
    /// A brush of the colour that page content gave.
    explicit CSolidBrush(PdfColor color);

    BrushKind GetType() override { return kBrushSolid; }
    uint32_t GetColor() override { return m_state.color; }
    void SetColor(const uint32_t* color) override;
    IBaseObject* Clone() override { return CloneAs<CSolidBrush>(); }
    void Write(Writer& writer, WriterState& state, bool stroke) override;
};

struct PatternBrushState {
    double opacity = 1.0;
    Counted<IDrawing> drawing;
    // Distance between neighbouring cells across and, in yStep, up; both are written into the
    // pattern as they stand.
    double xStep = 0;
    double yStep = 0;
};

class CPatternBrush final : public CBrush<IPatternBrush, PatternBrushState> {
public:
    BrushKind GetType() override { return kBrushPattern; }
    bool IsModifiedDeep() override;
    IDrawing* GetDrawing() override { return m_state.drawing.Get(); }
    void SetDrawing(IDrawing* drawing) override;
    double GetXStep() override { return m_state.xStep; }
    void SetXStep(double step) override;
    double GetYStep() override { return m_state.yStep; }
    void SetYStep(double step) override;
    IBaseObject* Clone() override { return CloneAs<CPatternBrush>(); }
    void Write(Writer& writer, WriterState& state, bool stroke) override;
};

struct GradientBrushState {
    double opacity = 1.0;
    Counted<IGradient> gradient;
    // Written as the pattern's own matrix; the default is the identity.
    PDF::Matrix matrix;
};

class CGradientBrush final : public CBrush<IGradientBrush, GradientBrushState> {
public:
    BrushKind GetType() override { return kBrushGradient; }
    bool IsModifiedDeep() override;
    IGradient* GetGradient() override { return m_state.gradient.Get(); }
    void SetGradient(IGradient* gradient) override;
    void GetMatrix(Gdiplus::Matrix* matrix) override;
    void SetMatrix(const Gdiplus::Matrix* matrix) override;
    IBaseObject* Clone() override { return CloneAs<CGradientBrush>(); }
    void Write(Writer& writer, WriterState& state, bool stroke) override;
};

/// A new brush of the library: kind 0 solid, 1 pattern, 2 gradient, else IExceptionInvalidUse.
IBrush* CreateBrush(int32_t kind);

}  // namespace MV_PDF_LIB::RichEdit
