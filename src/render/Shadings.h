#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/Geometry.h"
#include "render/GraphicsState.h"

namespace PDF {
class CPDFObject;
}

namespace PDF::Content {

inline constexpr int kAxialShading = 2;
inline constexpr int kRadialShading = 3;
/// The function of a gradient is sampled at so many even steps, and interpolated between them.
inline constexpr size_t kGradientSteps = 64;

/// A brush whose transform is `placement`, from the brush's own space to the space it paints in.
struct PlacedBrush {
    std::unique_ptr<Gdiplus::Brush> brush;
    Matrix placement;
    /// A shading's /BBox, which clips it, and what takes it to the space the brush paints in.
    std::optional<Rect> clip;
    Matrix clipPlacement;

    explicit operator bool() const { return brush != nullptr; }
};

/// A brush that paints an axial or radial shading (a dictionary or a stream) in the space that `matrix` maps it
/// to, with the colours at `alpha`; null for other types and for shadings that cannot be drawn. What the shading
/// does not extend to is left unpainted. `toDevice` maps that space to device pixels, to size what is drawn ahead.
PlacedBrush CreateShadingBrush(CPDFObject* shading, const Matrix& matrix, uint32_t alpha, const Matrix& toDevice);

}  // namespace PDF::Content
