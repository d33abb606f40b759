#pragma once

#include <mvpdf/RichEditPaint.h>

#include "richedit/BaseObject.h"
#include "richedit/ShadingEntries.h"

namespace PDF {
class CPDFDocument;
class CPDFObject;
}  // namespace PDF

namespace MV_PDF_LIB::RichEdit {

/// What brushes ask of a gradient when they are written.
class IGradientTools {
public:
    /// The shading to paint with in `document`: the gradient's own when it lives there, else a new one.
    /// Null when the gradient cannot be written there.
    virtual PDF::CPDFObject* GetShading(PDF::CPDFDocument& document) = 0;
    /// The shading of page content that the gradient came from, or null.
    virtual PDF::CPDFObject* GetShadingObject() const = 0;

protected:
    ~IGradientTools() = default;
};

IGradientTools* AsGradientTools(IGradient* gradient);

/// The common part of every gradient: its kind and the shading of page content that it came from, if
/// any. The shading belongs to its document; the gradient neither keeps it alive nor frees it.
template <class Interface, GradientKind Kind>
class CGradientBase : public CBaseObject<Interface>, public IGradientTools {
public:
    explicit CGradientBase(PDF::CPDFObject* shading) : m_shading(shading) {}

    GradientKind GetType() override { return Kind; }
    PDF::CPDFObject* GetShading(PDF::CPDFDocument& document) override;
    PDF::CPDFObject* GetShadingObject() const override { return m_shading; }

protected:
    /// A shading of `document` made from what the gradient holds, or null.
    virtual PDF::CPDFObject* CreateShading(PDF::CPDFDocument& document) = 0;

    PDF::CPDFObject* m_shading;
};

/// A function or mesh shading, which the editor carries through unchanged.
template <GradientKind Kind>
class CReadOnlyGradient final : public CGradientBase<IGradient, Kind> {
public:
    using CGradientBase<IGradient, Kind>::CGradientBase;

    IBaseObject* Clone() override;
    void ApplyUndo(CUndoItem*, bool) override {}

protected:
    PDF::CPDFObject* CreateShading(PDF::CPDFDocument&) override { return nullptr; }
};

using CFunctionGradient = CReadOnlyGradient<kGradientFunction>;
using CFreeFormTriangleMeshGradient = CReadOnlyGradient<kGradientFreeFormTriangleMesh>;
using CLatticeFormTriangleMeshGradient = CReadOnlyGradient<kGradientLatticeFormTriangleMesh>;
using CCoonsPatchMeshGradient = CReadOnlyGradient<kGradientCoonsPatchMesh>;
using CTensorProductPatchMeshGradient = CReadOnlyGradient<kGradientTensorProductPatchMesh>;

/// The state of an axial or radial gradient, and what a change to it records.
struct EditableGradientState {
    ShadingGeometry geometry;
    ShadingRamp ramp;
    /// Whether the ramp is the gradient's colours. A gradient read from page content has the shading's
    /// own function, which it does not read, until its colours are set.
    bool rampKnown = true;
};

/// An axial (four coordinates) or radial (six) gradient, kept in step with its shading when it has one.
template <class Interface, GradientKind Kind>
class CEditableGradient : public CGradientBase<Interface, Kind> {
public:
    static constexpr size_t kCoordCount = Kind == kGradientLinear ? 4 : 6;

    explicit CEditableGradient(PDF::CPDFObject* shading);

    bool GetExtendStart() override { return m_state.geometry.extendStart; }
    void SetExtendStart(bool extend) override;
    bool GetExtendEnd() override { return m_state.geometry.extendEnd; }
    void SetExtendEnd(bool extend) override;
    void GetColorAt(uint32_t* color, double t) override;
    void SetColors(const uint32_t* start, const uint32_t* end, double exponent) override;
    void ApplyUndo(CUndoItem* item, bool discard) override;

    const EditableGradientState& GetState() const { return m_state; }

protected:
    PDF::CPDFObject* CreateShading(PDF::CPDFDocument& document) override;
    void GetPoint(size_t first, PointF* point);
    void SetPoint(size_t first, const PointF* point);
    void SetCoord(size_t index, double value);
    void CopyStateTo(CEditableGradient& clone) const;

private:
    struct Saved;

    void SaveUndo();
    /// Writes what changed into the shading, if there is one, and marks the gradient modified.
    void Changed(bool coords, bool extend, bool ramp);

    EditableGradientState m_state;
};

class CLinearGradient final : public CEditableGradient<ILinearGradient, kGradientLinear> {
public:
    using CEditableGradient::CEditableGradient;

    void GetStartPoint(PointF* point) override { GetPoint(0, point); }
    void SetStartPoint(const PointF* point) override { SetPoint(0, point); }
    void GetEndPoint(PointF* point) override { GetPoint(2, point); }
    void SetEndPoint(const PointF* point) override { SetPoint(2, point); }
    IBaseObject* Clone() override;
};

class CRadialGradient final : public CEditableGradient<IRadialGradient, kGradientRadial> {
public:
    using CEditableGradient::CEditableGradient;

    void GetStartCenter(PointF* point) override { GetPoint(0, point); }
    void SetStartCenter(const PointF* point) override { SetPoint(0, point); }
    void GetEndCenter(PointF* point) override { GetPoint(3, point); }
    void SetEndCenter(const PointF* point) override { SetPoint(3, point); }
    double GetStartRadius() override { return GetState().geometry.coords[2]; }
    void SetStartRadius(double radius) override { SetCoord(2, radius); }
    double GetEndRadius() override { return GetState().geometry.coords[5]; }
    void SetEndRadius(double radius) override { SetCoord(5, radius); }
    IBaseObject* Clone() override;
};

/// The gradient for a shading of page content, by its ShadingType; null for an unknown type.
IGradient* CreateGradientForShading(PDF::CPDFObject* shading);
/// A new gradient of the library: kind 2 linear or 3 radial, else IExceptionInvalidUse.
IGradient* CreateGradient(int32_t kind);

}  // namespace MV_PDF_LIB::RichEdit
