#pragma once

#include "base/Geometry.h"

namespace PDF {
class CPDFStream;
class IProgress;

namespace Content {
class OpContentStream;
}
}  // namespace PDF

namespace PDF::DOM::Tools {

/// The base of every appearance generator: a short-lived object on its caller's stack that fills one form XObject
/// with content operators (never content text) and owns nothing that it creates.
class CAppearance {
public:
    /// Fills `form`; `progress` may be null and only the metafile generator passes it on. Failures are exceptions.
    virtual void Build(CPDFStream* form, IProgress* progress) = 0;

    /// 1 is opaque and adds nothing to the stream.
    double opacity = 1.0;
    /// Degrees, about the centre of a box that starts at the origin.
    double rotation = 0;

protected:
    CAppearance() = default;
    CAppearance(double opacity, double rotation) : opacity(opacity), rotation(rotation) {}
    ~CAppearance() = default;
};

/// Makes `form` an empty form XObject: empty /Resources, no data, no /Filter, no operators, /Subtype /Form. Its
/// operators then stand for its content when it is saved. /Type, /BBox and /Matrix are left as they are.
void ResetFormXObject(CPDFStream& form);

/// Sets /BBox [x1 y1 x2 y2] as given. A non-zero angle adds a /Matrix that turns by that many degrees about
/// ((x2 - x1) / 2, (y2 - y1) / 2), the centre of a box that starts at the origin; angle 0 removes /Matrix.
void SetFormBBox(double x1, double y1, double x2, double y2, double angle, CPDFStream& form);

/// Below 1, draws everything that follows in the form with that fill and stroke opacity. The opacity takes an
/// ExtGState of its own beside those the content already names, so blend modes and other states stay. Called again,
/// the latest opacity holds.
void SetAppearanceOpacity(double opacity, CPDFStream& form);

/// Where a generator appends its operators.
Content::OpContentStream& GetFormContent(CPDFStream& form);

}  // namespace PDF::DOM::Tools
