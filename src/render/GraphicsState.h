#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "content/colour/ColorSpace.h"
#include "platform/GdiPlus.h"

namespace PDF {
class CPDFDictionary;
class CPDFFont;
}  // namespace PDF

namespace PDF::Content {

inline constexpr uint32_t kOpaque = 255;

/// The line style of the stroking side, as PDF gives it.
struct LineStyle {
    double width = 1;
    std::vector<double> dashes;
    double dashPhase = 0;
    Gdiplus::LineJoin join = Gdiplus::LineJoinMiter;
    Gdiplus::LineCap cap = Gdiplus::LineCapFlat;
    double miterLimit = 10;
};

/// A pen of `pen`'s brush or colour set to the line style, made up for what this GDI+ does not draw of dashes.
/// `dashPhase` tells whether the phase applies; `thinLinesSolid` draws lines thinner than a unit without dashes.
void ApplyLineStyle(Gdiplus::Pen& pen, const LineStyle& line, bool dashPhase, bool thinLinesSolid);

/// The graphics state of the GDI+ renderer. q copies it whole; the procedures of a Type 3 glyph start from a copy of
/// its colours only.
struct EMFGraphicsState {
    EMFGraphicsState();
    EMFGraphicsState(const EMFGraphicsState&) = default;
    EMFGraphicsState& operator=(const EMFGraphicsState&) = default;
    EMFGraphicsState(EMFGraphicsState&&) = default;
    EMFGraphicsState& operator=(EMFGraphicsState&&) = default;

    enum class Copy { All, ColorsOnly };
    void Assign(const EMFGraphicsState& source, Copy what);

    /// The fill colour as painted plainly: a blend mode other than Normal and Compatible halves the alpha, where it
    /// cannot be mixed with the backdrop.
    DOM::Tools::Argb GetFillColor() const;
    DOM::Tools::Argb GetStrokeColor() const;
    /// The colour with its own alpha, for painting that mixes it with the backdrop by the blend mode.
    DOM::Tools::Argb GetBlendedColor(bool fill) const;
    /// Converts the components through the side's space and sets them as the colour of that side.
    void SetColorComponents(std::span<const double> components, bool fill);
    /// A pen of the stroking colour or pattern and the line style. `dashPhase` tells whether the phase applies.
    std::unique_ptr<Gdiplus::Pen> CreatePen(bool dashPhase, bool thinLinesSolid) const;

    // The colours
    DOM::Tools::ColorSpacePtr strokeSpace;
    DOM::Tools::ColorSpacePtr fillSpace;
    std::string strokeSpaceName;
    std::string fillSpaceName;
    DOM::Tools::Argb strokeColor = DOM::Tools::kOpaqueBlack;
    DOM::Tools::Argb fillColor = DOM::Tools::kOpaqueBlack;
    /// The last components of each side, which overprint needs.
    std::vector<double> strokeComponents;
    std::vector<double> fillComponents;
    /// Brushes of the renderer's pattern cache; while set, they paint instead of the colour.
    Gdiplus::Brush* strokePatternBrush = nullptr;
    Gdiplus::Brush* fillPatternBrush = nullptr;
    std::string strokePatternName;
    std::string fillPatternName;
    DOM::Tools::RenderingIntent intent = DOM::Tools::RenderingIntent::RelativeColorimetric;
    /// Set by d1: the glyph procedure paints in the colour of the text, and its own colours are ignored.
    bool colorsLocked = false;

    // Transparency and overprint
    uint32_t strokeAlpha = kOpaque;
    uint32_t fillAlpha = kOpaque;
    /// What CA and ca multiply: the alphas in force where the transparency group being drawn was painted.
    uint32_t strokeGroupAlpha = kOpaque;
    uint32_t fillGroupAlpha = kOpaque;
    std::string blendMode = "Normal";
    CPDFDictionary* softMask = nullptr;
    /// The device transform where the soft mask was set, which its group is drawn in.
    Matrix softMaskTransform;
    bool strokeOverprint = false;
    bool fillOverprint = false;
    int overprintMode = 0;

    LineStyle line;
    /// The cm matrices applied so far in this content, without the device transform and form matrices.
    Matrix ctm;

    // Text
    CPDFFont* font = nullptr;
    double fontSize = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double leading = 0;
    double horizontalScaling = 1;
    double rise = 0;
    int renderMode = 0;
};

/// The ARGB value that GDI+ colours take.
inline Gdiplus::Color ToGdiPlusColor(DOM::Tools::Argb argb) {
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

/// A colour with its alpha multiplied by `alpha` / 255.
DOM::Tools::Argb MultiplyAlpha(DOM::Tools::Argb color, uint32_t alpha);

}  // namespace PDF::Content
