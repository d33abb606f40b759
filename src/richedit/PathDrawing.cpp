/*
 * Paints a path on a GDI+ surface, the fill first and the stroke over it. DrawPath obtains a GDI+
 * pen from CPen and decides how stroke and fill combine, while FillPathWithBrush picks the routine
 * for the kind of brush. Strokes with a pattern or gradient brush are turned into outlines and
 * filled by that same function.
 */
#include <mvpdf/RichEditPaint.h>

#include "richedit/PathDrawing.h"

#include <memory>

#include "platform/GdiPlus.h"
#include "richedit/BrushFills.h"
#include "richedit/DrawState.h"
#include "richedit/Pen.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

constexpr float kWidenFlatness = 0.25f;

BYTE Alpha(double opacity, const DrawState& state) {
    return static_cast<BYTE>(opacity * (state.opacity * 255));
}

// The top byte of the stored colour is ignored, as transparency comes from the opacities:
// 0x80FF4000 gives red 255, green 64, blue 0.
Gdiplus::Color SolidColor(ISolidBrush& brush, const DrawState& state) {
    const uint32_t argb = brush.GetColor();
    return Gdiplus::Color(Alpha(brush.GetOpacity(), state), (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

}  // namespace

void FillPathWithBrush(const Gdiplus::GraphicsPath& path, IBrush& brush, Gdiplus::Graphics& graphics,
                       DrawState& state) {
    // The type decides which interface the brush is cast to, so GetType must agree with the real
    // object. Other types paint nothing.
    switch (brush.GetType()) {
        case kBrushSolid: {
            const Gdiplus::SolidBrush solid(SolidColor(static_cast<ISolidBrush&>(brush), state));
            graphics.FillPath(&solid, &path);
            break;
        }
        case kBrushPattern: FillWithPattern(path, static_cast<IPatternBrush&>(brush), graphics, state); break;
        case kBrushGradient: FillWithGradient(path, static_cast<IGradientBrush&>(brush), graphics, state); break;
    }
}

void DrawPath(IPen* pen, DrawState& state, Gdiplus::Graphics& graphics, IBrush* brush,
              const Gdiplus::GraphicsPath& path) {
    std::unique_ptr<Gdiplus::Pen> gdiplusPen = pen ? CPen::CreateGdiplusPen(state.opacity, *pen) : nullptr;
    IBrush* strokeBrush = pen ? pen->GetBrush() : nullptr;
    if (brush) {
        if (gdiplusPen && strokeBrush && strokeBrush->GetType() == kBrushSolid && strokeBrush->GetOpacity() < 1) {
            // The scope of this saved state matters: the clip set below cuts out the stroke's area
            // and has to be gone before StrokePath runs, or the stroke itself would be clipped
            // away.
            const Win::SavedGraphicsState saved(graphics);
            // Widening replaces a path by the outline of its stroke, so it is done on a clone. If
            // it fails, the fill simply runs on beneath the stroke.
            std::unique_ptr<Gdiplus::GraphicsPath> stroke(path.Clone());
            if (stroke && Win::WidenPath(*stroke, *gdiplusPen, nullptr, kWidenFlatness) == Gdiplus::Ok) {
                graphics.SetClip(stroke.get(), Gdiplus::CombineModeExclude);
            }
            FillPathWithBrush(path, *brush, graphics, state);
        } else {
            FillPathWithBrush(path, *brush, graphics, state);
        }
    }
    if (!gdiplusPen) return;
    // strokeBrush cannot be null here, because CreateGdiplusPen returns a pen only when there is a
    // brush. A brush that is not solid is not carried by the GDI+ pen, so the stroke's outline is
    // filled with it instead.
    if (strokeBrush->GetType() != kBrushSolid) {
        std::unique_ptr<Gdiplus::GraphicsPath> stroke(path.Clone());
        if (stroke && Win::WidenPath(*stroke, *gdiplusPen, nullptr, kWidenFlatness) == Gdiplus::Ok) {
            FillPathWithBrush(*stroke, *strokeBrush, graphics, state);
        }
        return;
    }
    Win::StrokePath(graphics, *gdiplusPen, path);
}

}  // namespace MV_PDF_LIB::RichEdit
