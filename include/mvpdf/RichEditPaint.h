#pragma once

#include <mvpdf/RichEdit.h>

// Brushes and gradients of the page-object editor: how paths and the glyphs of text blocks are filled.

namespace MV_PDF_LIB::RichEdit {

/// What IBrush::GetType answers, and the kinds of IRichEdit::CreateBrush.
enum BrushKind : int32_t {
    kBrushSolid = 0,
    kBrushPattern = 1,
    kBrushGradient = 2,
};

/// What IGradient::GetType answers: the PDF shading type that the gradient carries.
enum GradientKind : int32_t {
    kGradientFunction = 1,
    kGradientLinear = 2,  ///< axial
    kGradientRadial = 3,
    kGradientFreeFormTriangleMesh = 4,
    kGradientLatticeFormTriangleMesh = 5,
    kGradientCoonsPatchMesh = 6,
    kGradientTensorProductPatchMesh = 7,
};

/// A point of the editor, in the space of the object that it belongs to.
struct PointF {
    float x;
    float y;
};

/// How a path or the glyphs of a text block are filled.
struct IBrush : IBaseObject {
    /// The BrushKind, and the opacity, 0 transparent to 1 opaque.
    virtual BrushKind GetType() = 0;
    virtual double GetOpacity() = 0;
    virtual void SetOpacity(double opacity) = 0;
};

/// One colour.
struct ISolidBrush : IBrush {
    /// ARGB, alpha in the top byte.
    virtual uint32_t GetColor() = 0;
    /// The alpha byte becomes the opacity.
    virtual void SetColor(const uint32_t* argb) = 0;
};

/// A tiling pattern of a drawing.
struct IPatternBrush : IBrush {
    /// The pattern's cell, which the brush holds, and the distances in the pattern's space from one cell to the next.
    virtual IDrawing* GetDrawing() = 0;
    virtual void SetDrawing(IDrawing* drawing) = 0;
    virtual double GetXStep() = 0;
    virtual void SetXStep(double step) = 0;
    virtual double GetYStep() = 0;
    virtual void SetYStep(double step) = 0;
};

/// A linear or radial gradient laid over the object.
struct IGradientBrush : IBrush {
    /// The colour ramp, which the brush holds, and the matrix that maps the gradient's space into the object's, copied
    /// in and out.
    virtual IGradient* GetGradient() = 0;
    virtual void SetGradient(IGradient* gradient) = 0;
    virtual void GetMatrix(Gdiplus::Matrix* matrix) = 0;
    virtual void SetMatrix(const Gdiplus::Matrix* matrix) = 0;
};

/// A colour ramp. Only the linear and radial kinds can be edited; the others carry a shading of page
/// content through an edit and can be written only into the document that it came from.
struct IGradient : IBaseObject {
    /// The GradientKind.
    virtual GradientKind GetType() = 0;
};

/// Colours are 0xAARRGGBB; their alpha is not kept, and is opaque in what GetColorAt answers.
struct ILinearGradient : IGradient {
    /// The axis from its start point to its end point, and whether the first and the last colour go on beyond them.
    /// Null points raise IExceptionBadPtr.
    virtual void GetStartPoint(PointF* point) = 0;
    virtual void SetStartPoint(const PointF* point) = 0;
    virtual void GetEndPoint(PointF* point) = 0;
    virtual void SetEndPoint(const PointF* point) = 0;
    virtual bool GetExtendStart() = 0;
    virtual void SetExtendStart(bool extend) = 0;
    virtual bool GetExtendEnd() = 0;
    virtual void SetExtendEnd(bool extend) = 0;
    /// The colour at `t`, 0 the start and 1 the end.
    virtual void GetColorAt(uint32_t* color, double t) = 0;
    /// The colours at the start and the end, with the exponent of the ramp between them. Null colours raise
    /// IExceptionBadPtr.
    virtual void SetColors(const uint32_t* start, const uint32_t* end, double exponent) = 0;
};

/// A ramp between two circles; colours as ILinearGradient's.
struct IRadialGradient : IGradient {
    /// The two circles, by centre and radius, and whether the first and the last colour go on beyond them; the colour
    /// at `t`; and the colours at the start and the end, with the exponent of the ramp between them. Null points or
    /// colours raise IExceptionBadPtr.
    virtual void GetStartCenter(PointF* point) = 0;
    virtual void SetStartCenter(const PointF* point) = 0;
    virtual void GetEndCenter(PointF* point) = 0;
    virtual void SetEndCenter(const PointF* point) = 0;
    virtual double GetStartRadius() = 0;
    virtual void SetStartRadius(double radius) = 0;
    virtual double GetEndRadius() = 0;
    virtual void SetEndRadius(double radius) = 0;
    virtual bool GetExtendStart() = 0;
    virtual void SetExtendStart(bool extend) = 0;
    virtual bool GetExtendEnd() = 0;
    virtual void SetExtendEnd(bool extend) = 0;
    virtual void GetColorAt(uint32_t* color, double t) = 0;
    virtual void SetColors(const uint32_t* start, const uint32_t* end, double exponent) = 0;
};

}  // namespace MV_PDF_LIB::RichEdit
