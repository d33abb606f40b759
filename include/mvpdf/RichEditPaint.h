#pragma once

#include <mvpdf/RichEdit.h>

// Brushes of the page-object editor: how paths and the glyphs of text blocks are filled.

namespace MV_PDF_LIB::RichEdit {

/// What IBrush::GetType answers, and the kinds of IRichEdit::CreateBrush.
enum BrushKind : int32_t {
    kBrushSolid = 0,
    kBrushPattern = 1,
    kBrushGradient = 2,
};

/// How a path or the glyphs of a text block are filled.
struct IBrush : IBaseObject {
    virtual BrushKind GetType() = 0;
    virtual double GetOpacity() = 0;
    virtual void SetOpacity(double opacity) = 0;
};

struct ISolidBrush : IBrush {
    /// ARGB, alpha in the top byte.
    virtual uint32_t GetColor() = 0;
    /// The alpha byte becomes the opacity.
    virtual void SetColor(const uint32_t* argb) = 0;
};

/// A tiling pattern of a drawing.
struct IPatternBrush : IBrush {
    virtual IDrawing* GetDrawing() = 0;
    virtual void SetDrawing(IDrawing* drawing) = 0;
    virtual double GetXStep() = 0;
    virtual void SetXStep(double step) = 0;
    virtual double GetYStep() = 0;
    virtual void SetYStep(double step) = 0;
};

struct IGradientBrush : IBrush {
    virtual IGradient* GetGradient() = 0;
    virtual void SetGradient(IGradient* gradient) = 0;
    virtual void GetMatrix(Gdiplus::Matrix* matrix) = 0;
    virtual void SetMatrix(const Gdiplus::Matrix* matrix) = 0;
};

}  // namespace MV_PDF_LIB::RichEdit
