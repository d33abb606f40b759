// Colours, brushes, patterns and shadings of the Direct2D renderer.

#include <cmath>

#include "document/Document.h"
#include "document/Settings.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "render/Shadings.h"
#include "render/d2d/D2DGraphics.h"
#include "render/d2d/D2DRender.h"

namespace PDF::Content {
namespace {

using DOM::Tools::ColorFamily;

constexpr int kTilingPattern = 1;
constexpr int kShadingPattern = 2;
// A value of PaintType, unlike the two above, which are values of PatternType.
constexpr int kUncolouredPattern = 2;
/// Where a gradient does not extend, its colours give way to transparency over this fraction of its length.
constexpr double kUnextendedEdge = 1e-4;

// The alpha of the argument is dropped. Transparency comes from Transparent() or from the opacity
// of the brush.
D2D1_COLOR_F ToColorF(DOM::Tools::Argb argb) {
    return {DOM::Tools::RedOf(argb) / 255.0f, DOM::Tools::GreenOf(argb) / 255.0f, DOM::Tools::BlueOf(argb) / 255.0f,
            1.0f};
}

/// Where the cell of a tiling pattern begins in the pattern's space: the lower left corner of its box. Other
/// patterns begin at the origin.
Point CellOrigin(CPDFObject* pattern) {
    CPDFStream* const stream = As<CPDFStream>(pattern);
    if (!stream || !stream->GetDictionary().HasKey("BBox")) return {0, 0};
    const Rect box = stream->GetDictionary().GetBBox().Normalized();
    if (!std::isfinite(box.left) || !std::isfinite(box.bottom)) return {0, 0};
    return {box.left, box.bottom};
}

// The colour channels stay as they are, so a gradient that runs to this stop changes in alpha
// alone.
D2D1_COLOR_F Transparent(D2D1_COLOR_F color) {
    color.a = 0;
    return color;
}

}  // namespace

// Without a space the colour is black. A space that paints nothing gets alpha 0, so painting code
// can use its brush like any other and leaves no marks.
void D2DPaintState::SetComponents(std::span<const double> values, DOM::Tools::RenderingIntent intent) {
    color = ToColorF(space ? space->GetColor(values, intent) : DOM::Tools::kOpaqueBlack);
    if (space && DOM::Tools::PaintsNothing(*space)) color = Transparent(color);
}

void D2DGraphics::SetColorSpace(std::string_view name, Paint paint) {
    D2DPaintState& side = PaintOf(paint);
    side.space = DOM::Tools::CreateColorSpaceFromName(name, m_named.colorSpaces, m_defaultSpaces);
    side.pattern = nullptr;
    // A new space starts at its initial colour; a pattern has none.
    if (side.space && !side.IsPattern())
        side.SetComponents(DOM::Tools::InitialComponentsOf(*side.space), m_state->intent);
    BrushOf(paint).Reset();
}

// A family other than gray or RGB takes the CMYK default.
void D2DGraphics::SetDeviceColor(ColorFamily family, Components components, Paint paint) {
    const DOM::Tools::ColorSpacePtr* byDefault = family == ColorFamily::DeviceGray  ? &m_defaultSpaces.gray
                                                 : family == ColorFamily::DeviceRGB ? &m_defaultSpaces.rgb
                                                                                    : &m_defaultSpaces.cmyk;
    D2DPaintState& side = PaintOf(paint);
    // A default space from the resources takes the place of the device space. The space has to be
    // set before SetColor, which converts the components through it.
    side.space = *byDefault ? *byDefault : DOM::Tools::CreateDeviceColorSpace(family);
    side.pattern = nullptr;
    SetColor(components, paint);
}

void D2DGraphics::SetGray(double gray, Paint paint) {
    SetDeviceColor(ColorFamily::DeviceGray, std::span(&gray, 1), paint);
}

void D2DGraphics::SetRGBColor(double r, double g, double b, Paint paint) {
    const double components[] = {r, g, b};
    SetDeviceColor(ColorFamily::DeviceRGB, components, paint);
}

void D2DGraphics::SetCMYKColor(double c, double m, double y, double k, Paint paint) {
    const double components[] = {c, m, y, k};
    SetDeviceColor(ColorFamily::DeviceCMYK, components, paint);
}

void D2DGraphics::SetColor(Components components, Paint paint) {
    PaintOf(paint).SetComponents(components, m_state->intent);
    BrushOf(paint).Reset();
}

void D2DGraphics::SetColorN(std::string_view name, Components components, Paint paint) {
    // Dropped before the branches below, so that whichever one is taken, GetBrush builds a new
    // brush.
    BrushOf(paint).Reset();
    D2DPaintState& side = PaintOf(paint);
    if (!side.IsPattern()) return SetColor(components, paint);
    CPDFObject* const pattern = m_named.patterns ? m_named.patterns->Get(name) : nullptr;
    const CPDFDictionary* const dictionary = AsShadingDictionary(pattern);
    // A name that leads to no dictionary leaves the previous pattern, matrix and components in
    // place.
    if (!dictionary) return;
    side.patternMatrix = dictionary->GetMatrix();
    side.pattern = pattern;
    // Kept unconverted: only an uncoloured tiling cell needs them, and CreateTilingBrush converts
    // them through the underlying space.
    side.components.assign(components.begin(), components.end());
}

// Colours that SetComponents has already converted stay as they are. An uncoloured tiling cell
// reads the intent later, when its brush is built.
void D2DGraphics::SetRenderingIntent(std::string_view name) {
    m_state->intent = DOM::Tools::GetRenderingIntent(name);
}

// GetBrush makes the brushes again when they are next needed.
void D2DGraphics::ReleaseBrushes() {
    m_fillBrush.Reset();
    m_strokeBrush.Reset();
}

// The brush is cached, but its opacity and placement are set on every call, because alphas and the
// target's transform change without resetting it. The result is null when there is no target or
// the pattern cannot be turned into a brush, so callers must check it.
ID2D1Brush* D2DGraphics::GetBrush(Paint paint) {
    Win::ComPtr<ID2D1Brush>& brush = BrushOf(paint);
    if (!brush) brush = CreatePaintBrush(PaintOf(paint));
    if (brush) PrepareBrush(*brush, PaintOf(paint));
    return brush.Get();
}

Win::ComPtr<ID2D1Brush> D2DGraphics::CreatePaintBrush(const D2DPaintState& paint) {
    if (!m_target) return nullptr;
    if (!paint.IsPattern()) {
        Win::ComPtr<ID2D1SolidColorBrush> solid;
        // The colour carries alpha 1 or 0 only; PrepareBrush adds the opacity of the graphics
        // state.
        m_target->CreateSolidColorBrush(&paint.color, nullptr, solid.Put());
        return solid;
    }
    const CPDFDictionary* const dictionary = AsShadingDictionary(paint.pattern);
    if (!dictionary) return nullptr;
    // A missing PatternType reads as 0, which matches neither kind and gives no brush.
    const auto type = static_cast<int>(dictionary->GetNumberOr("PatternType", 0));
    if (type == kShadingPattern) return CreateShadingBrush(dictionary->Get("Shading"));
    if (CPDFStream* const stream = As<CPDFStream>(paint.pattern); stream && type == kTilingPattern)
        return CreateTilingBrush(*stream, paint);
    return nullptr;
}

// Renders one cell into an off-screen bitmap the size of one step and lets a wrapping bitmap brush
// repeat it. The paint must be in a pattern space, as CreatePaintBrush has checked, since its
// space is used here without a test.
Win::ComPtr<ID2D1Brush> D2DGraphics::CreateTilingBrush(CPDFStream& pattern, const D2DPaintState& paint) {
    const CPDFDictionary& dictionary = pattern.GetDictionary();
    // Steps may be negative in PDF; a step of -20 repeats the cell at the same places as 20.
    const double xStep = std::fabs(dictionary.GetNumberOr("XStep", 0));
    const double yStep = std::fabs(dictionary.GetNumberOr("YStep", 0));
    // Written as !(x > 0) so that NaN is refused along with 0.
    if (!(xStep > 0) || !(yStep > 0) || !std::isfinite(xStep) || !std::isfinite(yStep)) return nullptr;
    // The resolution follows the pattern matrix and base transform, which PrepareBrush also places
    // the cell with, and not the CTM of the moment.
    const D2D1_SIZE_U pixels = GetPixelSize(paint.patternMatrix * m_baseTransform, xStep, yStep);
    if (pixels.width == 0 || pixels.height == 0) return nullptr;

    Win::ComPtr<ID2D1BitmapRenderTarget> cell;
    const D2D1_SIZE_F size{static_cast<FLOAT>(xStep), static_cast<FLOAT>(yStep)};
    // The size is in pattern units and the pixel count is given apart from it, so Direct2D does
    // the scaling: a step of 10 over 40 pixels draws 4 pixels to the unit. The cell's own
    // transform then needs only a translation.
    if (FAILED(m_target->CreateCompatibleRenderTarget(&size, &pixels, nullptr,
                                                      D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, cell.Put())))
        return nullptr;
    cell->BeginDraw();
    cell->SetAntialiasMode(m_target->GetAntialiasMode());
    cell->SetTextAntialiasMode(m_target->GetTextAntialiasMode());
    // Whatever the cell does not paint stays transparent and shows what lies beneath the pattern.
    cell->Clear(D2D1_COLOR_F{0, 0, 0, 0});
    // The cell begins at the corner of the pattern's box, which need not be the origin of its space.
    const Point origin = CellOrigin(&pattern);
    // A box that starts at (5, 5) has that corner moved to the bitmap's (0, 0); PrepareBrush adds
    // the same offset back when it places the brush.
    const D2D1_MATRIX_3X2_F toCell = ToD2D(Matrix::Translation(-origin.x, -origin.y));
    cell->SetTransform(&toCell);
    std::unique_ptr<D2DGraphicsState> initial;
    const DOM::Tools::ColorSpacePtr base = paint.space->GetBase();
    // Stays null for a coloured cell, which sets its own colours, and also when the pattern space
    // has no underlying space to read the components in.
    if (dictionary.GetNumberOr("PaintType", 1) == kUncolouredPattern && base) {
        // An uncoloured cell paints in the colour that the components give in the underlying space.
        initial = std::make_unique<D2DGraphicsState>();
        initial->fill.space = base;
        initial->fill.SetComponents(paint.components, m_state->intent);
        initial->strokePaint.space = base;
        // Strokes share the colour already converted for fills.
        initial->strokePaint.color = initial->fill.color;
    }
    // A cell can itself paint patterns and forms, so each rendering has to be granted by the
    // context. When it is refused, the cell stays empty and the brush is still made.
    if (m_context->TakeExpansion()) {
        RenderStreamD2D(*cell.Get(), pattern, m_resources, initial.get(), m_options, *m_context, false);
    }
    // Direct2D batches drawing until EndDraw, so the bitmap is fetched only after it.
    cell->EndDraw();

    Win::ComPtr<ID2D1Bitmap> bitmap;
    Win::ComPtr<ID2D1BitmapBrush> brush;
    if (FAILED(cell->GetBitmap(bitmap.Put()))) return nullptr;
    // As the bitmap measures exactly one step each way, wrapping repeats the cell at every XStep
    // and YStep.
    const D2D1_BITMAP_BRUSH_PROPERTIES properties{D2D1_EXTEND_MODE_WRAP, D2D1_EXTEND_MODE_WRAP,
                                                  D2D1_BITMAP_INTERPOLATION_MODE_LINEAR};
    m_target->CreateBitmapBrush(bitmap.Get(), &properties, nullptr, brush.Put());
    return brush;
}

void D2DGraphics::PrepareBrush(ID2D1Brush& brush, const D2DPaintState& paint) const {
    // The two factors are separate because DrawForm folds an outer alpha into the opacity: 0.5
    // outside and 0.5 inside give 0.25.
    brush.SetOpacity(paint.opacity * paint.alpha);
    if (!paint.IsPattern() || !m_drawingTarget) return;
    D2D1_MATRIX_3X2_F current{};
    m_drawingTarget->GetTransform(&current);
    const Matrix now = FromD2D(current);
    // A pattern keeps to the space that the renderer began in, not to the CTM where it paints.
    const Point origin = CellOrigin(paint.pattern);
    // Factors apply from left to right. Direct2D applies the target's transform after the brush's,
    // so the inverse at the end cancels it. With a CTM that doubles and the other matrices
    // identity, the brush is halved and the target doubles it back to its own size.
    const Matrix placement =
        Matrix::Translation(origin.x, origin.y) * paint.patternMatrix * m_baseTransform * now.Inverted().value_or(now);
    const D2D1_MATRIX_3X2_F transform = ToD2D(placement);
    brush.SetTransform(&transform);
}

Win::ComPtr<ID2D1GradientStopCollection> D2DGraphics::CreateGradientStops(const CPDFDictionary& shading, size_t count) {
    if (!m_target || count < 2) return nullptr;
    // The count includes both ends, so there is one interval fewer than there are stops.
    const std::optional<ShadingColors> colors = SampleShading(shading, count - 1, kOpaque);
    if (!colors || colors->samples.size() < 2) return nullptr;
    // Direct2D carries the end colours on past both ends. Where the shading does not extend, a transparent stop at
    // the very end takes their place, so that nothing is painted beyond.
    const double lead = colors->extendStart ? 0 : kUnextendedEdge;
    const double trail = colors->extendEnd ? 0 : kUnextendedEdge;
    std::vector<D2D1_GRADIENT_STOP> stops;
    stops.reserve(colors->samples.size() + 2);
    if (!colors->extendStart) stops.push_back({0, Transparent(ToColorF(colors->samples.front().color))});
    for (const ColorStop& sample : colors->samples) {
        // Squeezes the samples between the transparent ends. If neither end extends, positions 0,
        // 0.5 and 1 become 0.0001, 0.5 and 0.9999; if both do, they are unchanged.
        const double position = lead + (1 - lead - trail) * sample.position;
        stops.push_back({static_cast<FLOAT>(position), ToColorF(sample.color)});
    }
    if (!colors->extendEnd) stops.push_back({1, Transparent(ToColorF(colors->samples.back().color))});
    Win::ComPtr<ID2D1GradientStopCollection> collection;
    m_target->CreateGradientStopCollection(stops.data(), static_cast<UINT32>(stops.size()), D2D1_GAMMA_2_2,
                                           D2D1_EXTEND_MODE_CLAMP, collection.Put());
    return collection;
}

Win::ComPtr<ID2D1Brush> D2DGraphics::CreateShadingBrush(CPDFObject* shading) {
    const CPDFDictionary* const dictionary = AsShadingDictionary(shading);
    if (!m_target || !dictionary || !dictionary->HasKey("ShadingType")) return nullptr;
    const auto type = static_cast<int>(dictionary->GetNumberOr("ShadingType", 0));
    // Other shading types get no brush, so neither a pattern nor PaintShading paints them.
    if (type != kAxialShading && type != kRadialShading) return nullptr;
    const size_t steps = dictionary->GetDocument().GetSettings().gradientSteps;
    // 64 steps need 65 stops, as both ends count.
    const Win::ComPtr<ID2D1GradientStopCollection> stops = CreateGradientStops(*dictionary, steps + 1);
    if (!stops) return nullptr;
    const CPDFArray* const coordsArray = dictionary->GetArray("Coords");
    const std::vector<double> coords = coordsArray ? coordsArray->GetNumbers() : std::vector<double>{};
    // A coordinate that is missing or not finite counts as 0, which also covers a missing array.
    const auto coord = [&](size_t i) {
        return static_cast<FLOAT>(i < coords.size() && std::isfinite(coords[i]) ? coords[i] : 0);
    };
    if (type == kAxialShading) {
        Win::ComPtr<ID2D1LinearGradientBrush> linear;
        // The points stay in the shading's own space. PrepareBrush places them for a pattern;
        // PaintShading relies on the target's transform or on FillShadingArea.
        const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES properties{{coord(0), coord(1)}, {coord(2), coord(3)}};
        m_target->CreateLinearGradientBrush(&properties, nullptr, stops.Get(), linear.Put());
        return linear;
    }
    Win::ComPtr<ID2D1RadialGradientBrush> radial;
    // The ending circle gives the centre and radius, and the starting centre becomes an offset
    // from it. Coords beginning 10 10 0 30 10 50 give centre (30, 10), offset (-20, 0) and radius
    // 50.
    const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES properties{
        {coord(3), coord(4)}, {coord(0) - coord(3), coord(1) - coord(4)}, coord(5), coord(5)};
    m_target->CreateRadialGradientBrush(&properties, nullptr, stops.Get(), radial.Put());
    return radial;
}

void D2DGraphics::PaintShading(std::string_view name) {
    if (!m_drawingTarget || !m_named.shadings) return;
    CPDFObject* const shading = m_named.shadings->Get(name);
    if (const CPDFDictionary* const dictionary = AsShadingDictionary(shading);
        dictionary && ShadingPaintsNothing(*dictionary)) {
        return;
    }
    const Win::ComPtr<ID2D1Brush> brush = CreateShadingBrush(shading);
    if (!brush) return;
    // This brush does not pass through GetBrush, so the opacity is set here, from the fill side of
    // the state.
    brush->SetOpacity(m_state->fill.opacity * m_state->fill.alpha);
    // Pushed only after the last early return, so each push meets its pop. The dictionary below
    // cannot be null, because CreateShadingBrush gives no brush without one.
    const bool masked = PushSoftMask();
    FillShadingArea(*AsShadingDictionary(shading), *brush.Get());
    if (masked) PopSoftMask();
}

void D2DGraphics::FillShadingArea(const CPDFDictionary& shading, ID2D1Brush& brush) {
    if (const CPDFArray* const box = shading.GetArray("BBox")) {
        // The box is in the shading's space, as the brush is, so the current transform serves
        // both. Bottom goes in as Direct2D's top, because y grows upwards here and its rectangles
        // want the smaller value first.
        const Rect r =
            Rect{box->GetNumberOr(0, 0), box->GetNumberOr(1, 0), box->GetNumberOr(2, 0), box->GetNumberOr(3, 0)}
                .Normalized();
        m_drawingTarget->FillRectangle(D2D1_RECT_F{static_cast<FLOAT>(r.left), static_cast<FLOAT>(r.bottom),
                                                   static_cast<FLOAT>(r.right), static_cast<FLOAT>(r.top)},
                                       &brush);
        return;
    }
    // The clip bounds what is painted: filling the clip rather than the whole target gives the same pixels with
    // less to fill.
    const D2DGraphicsState& state = *m_state;
    if (const std::optional<Matrix> undo = state.clipTransform.Inverted(); state.clipArea && undo) {
        // The clip area is filled under the transform it was recorded with, so the brush must go
        // from shading space to clip space. With a CTM scaling by 6 and a clip transform scaling
        // by 2, the brush scales by 3 and the target by 2, which makes 6 again.
        const D2D1_MATRIX_3X2_F shadingToClip = ToD2D(state.ctm * *undo);
        brush.SetTransform(&shadingToClip);
        SetTransform(state.clipTransform);
        m_drawingTarget->FillGeometry(state.clipArea.Get(), &brush);
        // Later drawing expects the CTM on the target.
        SetTransform(state.ctm);
        return;
    }
    if (!m_factory) return;
    const D2D1_SIZE_F size = m_drawingTarget->GetSize();
    Win::ComPtr<ID2D1RectangleGeometry> whole;
    Win::ComPtr<ID2D1TransformedGeometry> placed;
    // Without a usable clip the whole target is filled. Its rectangle is taken back through the
    // current transform, so that drawing lands it on the target again while the brush stays in
    // shading space: under a scale of 2, 600 by 800 becomes 300 by 400. It has to be a geometry,
    // since the inverse may rotate or skew it.
    if (FAILED(m_factory->CreateRectangleGeometry(D2D1_RECT_F{0, 0, size.width, size.height}, whole.Put()))) return;
    D2D1_MATRIX_3X2_F current{};
    m_drawingTarget->GetTransform(&current);
    const Matrix now = FromD2D(current);
    const D2D1_MATRIX_3X2_F inverse = ToD2D(now.Inverted().value_or(now));
    if (SUCCEEDED(m_factory->CreateTransformedGeometry(whole.Get(), &inverse, placed.Put())))
        m_drawingTarget->FillGeometry(placed.Get(), &brush);
}

}  // namespace PDF::Content
