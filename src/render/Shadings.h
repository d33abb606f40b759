#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "base/Geometry.h"
#include "render/GraphicsState.h"

namespace PDF {
class CPDFDictionary;
class CPDFObject;
}  // namespace PDF

namespace PDF::Content {

inline constexpr int kAxialShading = 2;
inline constexpr int kRadialShading = 3;

/// A colour of a gradient at a fraction of its parameter's domain.
struct ColorStop {
    double position;
    DOM::Tools::Argb color;
};

struct ShadingColors {
    /// From position 0 to 1, in order.
    std::vector<ColorStop> samples;
    bool extendStart = false;
    bool extendEnd = false;
    std::vector<double> coords;
};

/// The dictionary of a shading given as a dictionary or as a stream; null for anything else.
CPDFDictionary* AsShadingDictionary(CPDFObject* object);

/// Whether the shading's colour space is one that leaves no mark (DOM::Tools::PaintsNothing).
bool ShadingPaintsNothing(const CPDFDictionary& shading);

/// The colours at `count` + 1 even steps of the parameter, with the given alpha, and between two of them further
/// stops wherever the function strays from the straight line that a gradient draws between them: a function that
/// swings faster than the steps keeps its swings, and a stitched one its sharp edges. Nothing without a colour space
/// or a function.
std::optional<ShadingColors> SampleShading(const CPDFDictionary& shading, size_t count, uint32_t alpha);

/// The colours of each shading sampled once for a drawing, as SampleShading gives them: a page may paint one shading
/// thousands of times, each under a clip of its own.
class ShadingColorCache {
public:
    const std::optional<ShadingColors>& Get(const CPDFDictionary& shading, size_t count, uint32_t alpha);
    /// The colours of `colors`, which Get gave, at `count` even steps of the parameter, worked out once.
    std::shared_ptr<const std::vector<DOM::Tools::Argb>> GetLevels(const ShadingColors& colors, size_t count);

private:
    /// Shadings kept at most, so that a file of countless shadings holds only so many sets of colours at once.
    static constexpr size_t kLargestCount = 256;
    std::map<std::tuple<const CPDFDictionary*, size_t, uint32_t>, std::optional<ShadingColors>> m_colors;
    std::map<std::pair<const ShadingColors*, size_t>, std::shared_ptr<const std::vector<DOM::Tools::Argb>>> m_levels;
};

/// An axial or radial shading kept with its colours, so that a fill can work them out at the device's own pixels
/// rather than have GDI+ work out a gradient or resample a bitmap for each pixel.
struct PixelShading {
    /// kAxialShading or kRadialShading.
    int type = kAxialShading;
    /// The ends of the axis of an axial shading; the centres of the circles of a radial one, with their radii.
    Point point0;
    double radius0 = 0;
    Point point1;
    double radius1 = 0;
    bool extendStart = false;
    bool extendEnd = false;
    /// The colours by the parameter, at even steps from 0 to 1; shared by the brushes of one shading in a drawing.
    std::shared_ptr<const std::vector<DOM::Tools::Argb>> levels;
    /// From the shading's space to the space the brush paints in.
    Matrix matrix;
};

/// A tiling pattern's cell as its brush repeats it, kept so that a fill can sample it at the device's own pixels
/// rather than have GDI+ resample the brush for each pixel.
struct TileCell {
    uint32_t width = 0;
    uint32_t height = 0;
    /// Premultiplied, row by row from the top.
    std::vector<DOM::Tools::Argb> pixels;
};

/// A brush whose transform is `placement`, from the brush's own space to the space it paints in.
struct PlacedBrush {
    std::unique_ptr<Gdiplus::Brush> brush;
    Matrix placement;
    /// A shading's /BBox, which clips it, and what takes it to the space the brush paints in.
    std::optional<Rect> clip;
    Matrix clipPlacement;
    /// The pixels of the images that the brush holds, which its cache counts.
    uint64_t pixels = 0;
    /// For a brush that holds what the device shows of a pattern at the device's own pixels: those pixels, and the
    /// device pixel where they begin. A fill draws them there rather than sampling the brush for each pixel.
    std::shared_ptr<Gdiplus::Bitmap> devicePixels;
    Gdiplus::Point deviceOrigin;
    /// For an axial shading, and a radial one drawn from a bitmap: the shading, whose colours a fill works out at
    /// its own pixels.
    std::shared_ptr<const PixelShading> shading;
    /// For a tiling pattern: its cell, whose pixels `placement` places.
    std::shared_ptr<const TileCell> tile;

    explicit operator bool() const { return brush != nullptr; }
};

/// A brush that paints an axial or radial shading (a dictionary or a stream) in the space that `matrix` maps it
/// to, with the colours at `alpha`; null for other types and for shadings that cannot be drawn. What the shading
/// does not extend to is left unpainted. `toDevice` maps that space to device pixels, to size what is drawn ahead.
/// The shading's colours are sampled once into `colors`.
PlacedBrush CreateShadingBrush(CPDFObject* shading, const Matrix& matrix, uint32_t alpha, const Matrix& toDevice,
                               ShadingColorCache& colors);

/// The colours of `shading` at the middle of each device pixel of `area`, where `toDevice` maps the space that
/// `shading.matrix` leads to onto device pixels; null where GDI+ cannot hold them.
std::unique_ptr<Gdiplus::Bitmap> DrawShadingAtDevicePixels(const PixelShading& shading, const Matrix& toDevice,
                                                           const Gdiplus::Rect& area);

}  // namespace PDF::Content
