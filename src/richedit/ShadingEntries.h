#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "content/colour/ColorTypes.h"

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
class CPDFObject;
}  // namespace PDF

namespace MV_PDF_LIB::RichEdit {

/// The editable part of an axial or radial shading. An axial one uses the first four coordinates (x0 y0 x1
/// y1), a radial one all six (x0 y0 r0 x1 y1 r1).
struct ShadingGeometry {
    std::array<double, 6> coords{};
    bool extendStart = false;
    bool extendEnd = false;
};

/// The two-colour ramp of a gradient that this library wrote: FunctionType 2 from `start` to `end`.
struct ShadingRamp {
    PDF::DOM::Tools::Argb start = PDF::DOM::Tools::kOpaqueBlack;
    PDF::DOM::Tools::Argb end = PDF::DOM::Tools::kOpaqueBlack;
    double exponent = 1.0;
};

/// Reads Coords and Extend of a shading dictionary or stream into `geometry`; entries that are missing or
/// of the wrong type keep what `geometry` holds. `count` is 4 for an axial shading, 6 for a radial one.
void ReadShadingGeometry(PDF::CPDFObject* shading, size_t count, ShadingGeometry& geometry);

/// Replaces Coords (the first `count` coordinates) and Extend of the shading.
void WriteShadingCoords(PDF::CPDFDictionary& shading, size_t count, const ShadingGeometry& geometry);
void WriteShadingExtend(PDF::CPDFDictionary& shading, const ShadingGeometry& geometry);

/// Replaces the function of the shading by the ramp, in DeviceRGB over [0 1]; the shading's own Domain
/// goes, as the new function covers it.
void WriteShadingRamp(PDF::CPDFDictionary& shading, const ShadingRamp& ramp);

/// A new shading dictionary in `document` of `shadingType` (2 axial, 3 radial) with the geometry and ramp.
PDF::CPDFDictionary* CreateShadingDictionary(PDF::CPDFDocument& document, int32_t shadingType, size_t count,
                                             const ShadingGeometry& geometry, const ShadingRamp& ramp);

/// The colour of a shading at `t` of its domain (0 its start, 1 its end), evaluated through its own
/// colour space and function or functions. Opaque black when it has no colour space or function.
PDF::DOM::Tools::Argb EvaluateShadingColor(PDF::CPDFObject* shading, double t);

/// The colour of a ramp at `t`, straight between its colours; the exponent is not applied.
PDF::DOM::Tools::Argb InterpolateRamp(const ShadingRamp& ramp, double t);

}  // namespace MV_PDF_LIB::RichEdit
