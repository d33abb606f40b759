#pragma once

#include <mvpdf/Geometry.h>
#include <stdint.h>

namespace MV_PDF_LIB {

/// What PDF_Color::value holds.
enum ColorKind : int32_t {
    /// A Windows colour, 0x00BBGGRR.
    kColorRGB = 0,
    /// Cyan, magenta, yellow and black, from the highest byte down.
    kColorCMYK = 0x10000,
};

/// A colour of the public interfaces. A kind that is neither of ColorKind stands for black.
struct PDF_Color {
    int32_t kind;
    uint32_t value;
};

/// Quadrilaterals that mark text, drawn in one colour and opacity.
///
/// An index that is not below the count raises IExceptionOutOfRange, and so does a range that runs past
/// the end; a null pointer raises IExceptionBadPtr.
struct ISelection {
    /// 255 is opaque.
    virtual uint8_t GetOpacity() = 0;
    virtual void SetOpacity(uint8_t opacity) = 0;
    /// Always of kind kColorRGB.
    virtual PDF_Color GetColor() = 0;
    /// A CMYK colour is stored as the RGB colour that shows it; the opacity stays.
    virtual void SetColor(PDF_Color color) = 0;

    /// The number of quadrilaterals, and one of them read or replaced; an index not below the count raises
    /// IExceptionOutOfRange, a null quadrilateral IExceptionBadPtr.
    virtual uint32_t GetQuadCount() = 0;
    virtual void GetQuad(uint32_t index, PDF_Quad* quad) = 0;
    virtual void SetQuad(uint32_t index, const PDF_Quad* quad) = 0;
    /// Replaces all quadrilaterals by `count` of those of `source` from `first` on.
    virtual void AssignQuads(ISelection* source, uint32_t first, uint32_t count) = 0;
    /// Inserts before `index`; the count appends.
    virtual void InsertQuad(uint32_t index, const PDF_Quad* quad) = 0;
    /// Inserts `count` of the quadrilaterals of `source` from `first` on, in their order, before `index`.
    virtual void InsertQuads(uint32_t index, ISelection* source, uint32_t first, uint32_t count) = 0;
    /// Removes one quadrilateral, or `count` from `first` on.
    virtual void RemoveQuad(uint32_t index) = 0;
    virtual void RemoveQuads(uint32_t first, uint32_t count) = 0;
    /// Around all corners. Raises IExceptionInvalidUse when there is no quadrilateral.
    virtual PDF_Rect GetBounds() = 0;
    /// Whether a quadrilateral, taken as the parallelogram of its first, second and fourth corner, holds
    /// the point; its border counts as inside.
    virtual bool ContainsPoint(double x, double y) = 0;
    /// Removes every quadrilateral.
    virtual void Clear() = 0;

protected:
    ~ISelection() = default;
};

}  // namespace MV_PDF_LIB
