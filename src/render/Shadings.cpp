#include "render/Shadings.h"

#include <emmintrin.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "content/functions/Function.h"
#include "document/Document.h"
#include "document/Settings.h"
#include "objects/Array.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "platform/LockedBits.h"
#include "render/RenderContext.h"

namespace PDF::Content {
namespace {

using DOM::Tools::Argb;

/// How far each side of an axial gradient runs on beyond the axis, in lengths of the axis, at the least. GDI+ repeats
/// a linear gradient beyond its line, and this keeps the repetition off the page.
constexpr double kAxialOverrun = 20;
/// Device pixels that each side runs on beyond the axis at the least, however short the axis: a page a few thousand
/// pixels wide then never shows the repetition.
constexpr double kAxialReach = 1 << 16;
/// The most lengths of the axis that a side runs on, so that the stops along the axis stay apart in the float
/// positions of GDI+.
constexpr double kLargestAxialOverrun = 4096;
/// The side of the bitmap that stands in for a radial gradient where GDI+ cannot draw one.
constexpr double kLargestRadialBitmap = 1536;
/// An extended radial gradient covers the plane; the bitmap covers its circles this many times over.
constexpr double kExtendedRadialCover = 4;
/// Colours of a shading looked up by the parameter, at the least.
constexpr size_t kShadingLevels = 1024;
/// The most colours of an axial shading looked up by the parameter. It has one for each device pixel of its axis,
/// up to this, so that the sharp step of a stitched function stays on the pixel where its brush puts it.
constexpr size_t kLargestAxialLevels = 1 << 14;

/// A colour this far in any channel from the straight line between the stops on either side of it, which is what
/// a gradient draws there, needs stops nearer to it.
constexpr int kLineTolerance = 3;
/// Halvings of an interval between two even steps in search of what the line misses, and the stops that a gradient
/// may have.
constexpr int kRefinementDepth = 14;
constexpr size_t kLargestStopCount = 1024;

/// Whether `seen` lies off the line from `a` to `b` at `fraction` of the way.
bool DepartsFromLine(Argb seen, Argb a, Argb b, double fraction) {
    const auto off = [fraction](uint8_t value, uint8_t from, uint8_t to) {
        return std::abs(value - (from + (to - from) * fraction)) > kLineTolerance;
    };
    using namespace DOM::Tools;
    return off(RedOf(seen), RedOf(a), RedOf(b)) || off(GreenOf(seen), GreenOf(a), GreenOf(b)) ||
           off(BlueOf(seen), BlueOf(a), BlueOf(b)) || off(AlphaOf(seen), AlphaOf(a), AlphaOf(b));
}

/// Adds stops between `low` and `high`, in order and without either end, wherever the function strays from the
/// line between them: a function that swings faster than the even steps, or a stitched one that jumps, keeps its
/// shape.
template <typename ColorAt>
void Refine(const ColorStop& low, const ColorStop& high, int depth, const ColorAt& colorAt,
            std::vector<ColorStop>& samples) {
    if (depth >= kRefinementDepth || samples.size() + 2 >= kLargestStopCount) return;
    const auto at = [&](double fraction) {
        const double position = low.position + (high.position - low.position) * fraction;
        return ColorStop{position, colorAt(position)};
    };
    const auto departs = [&](const ColorStop& seen, double fraction) {
        return DepartsFromLine(seen.color, low.color, high.color, fraction);
    };
    // The quarters as well as the middle, so that a swing that comes back to the line at the middle is seen.
    const ColorStop middle = at(0.5);
    if (!departs(middle, 0.5) && !departs(at(0.25), 0.25) && !departs(at(0.75), 0.75)) return;
    Refine(low, middle, depth + 1, colorAt, samples);
    samples.push_back(middle);
    Refine(middle, high, depth + 1, colorAt, samples);
}

}  // namespace

CPDFDictionary* AsShadingDictionary(CPDFObject* object) {
    if (CPDFStream* const stream = As<CPDFStream>(object)) return &stream->GetDictionary();
    return As<CPDFDictionary>(object);
}

bool ShadingPaintsNothing(const CPDFDictionary& shading) {
    const DOM::Tools::ColorSpacePtr space = DOM::Tools::CreateColorSpace(shading.Get("ColorSpace"));
    return space && DOM::Tools::PaintsNothing(*space);
}

std::optional<ShadingColors> SampleShading(const CPDFDictionary& shading, size_t count, uint32_t alpha) {
    const DOM::Tools::ColorSpacePtr space = DOM::Tools::CreateColorSpace(shading.Get("ColorSpace"));
    CPDFObject* const functionObject = shading.Get("Function");
    if (!space || !functionObject) return std::nullopt;
    std::vector<DOM::Tools::FunctionPtr> functions;
    if (const CPDFArray* const array = As<CPDFArray>(functionObject)) {
        for (size_t i = 0; i < array->GetCount(); ++i) {
            if (DOM::Tools::FunctionPtr function = DOM::Tools::CreateFunction(array->Get(i))) {
                functions.push_back(std::move(function));
            }
        }
    } else if (DOM::Tools::FunctionPtr function = DOM::Tools::CreateFunction(functionObject)) {
        functions.push_back(std::move(function));
    }
    if (functions.empty()) return std::nullopt;

    const CPDFArray* const domain = shading.GetArray("Domain");
    const double t0 = domain ? domain->GetNumberOr(0, 0) : 0;
    const double t1 = domain ? domain->GetNumberOr(1, 1) : 1;
    std::vector<double> components;
    std::vector<double> outputs;
    const auto colorAt = [&](double position) {
        const double t = t0 + (t1 - t0) * position;
        components.clear();
        for (const DOM::Tools::FunctionPtr& function : functions) {
            function->Evaluate(std::span(&t, 1), outputs);
            components.insert(components.end(), outputs.begin(), outputs.end());
        }
        return DOM::Tools::WithAlpha(space->GetColor(components), static_cast<uint8_t>(alpha));
    };
    ShadingColors colors;
    ColorStop previous{0, colorAt(0)};
    colors.samples.push_back(previous);
    for (size_t i = 1; i <= count; ++i) {
        const double position = static_cast<double>(i) / static_cast<double>(count);
        const ColorStop sample{position, colorAt(position)};
        Refine(previous, sample, 0, colorAt, colors.samples);
        colors.samples.push_back(sample);
        previous = sample;
    }
    if (const CPDFArray* const extend = shading.GetArray("Extend")) {
        if (const CPDFBoolean* const start = extend->GetBoolean(0)) colors.extendStart = start->GetValue();
        if (const CPDFBoolean* const end = extend->GetBoolean(1)) colors.extendEnd = end->GetValue();
    }
    if (const CPDFArray* const coords = shading.GetArray("Coords")) colors.coords = coords->GetNumbers();
    return colors;
}

namespace {

double CoordOr(const std::vector<double>& coords, size_t index) {
    return index < coords.size() && std::isfinite(coords[index]) ? coords[index] : 0;
}

/// How many lengths of the axis each side of an axial gradient runs on.
double AxialOverrun(Point axis, const Matrix& shadingToDevice) {
    const Point onDevice = shadingToDevice.ApplyToVector(axis);
    const double length = std::hypot(onDevice.x, onDevice.y);
    if (!(length > 0) || !std::isfinite(length)) return kAxialOverrun;
    return std::clamp(kAxialReach / length, kAxialOverrun, kLargestAxialOverrun);
}

/// The colours of the gradient at `count` even steps of the parameter, as a gradient between the stops gives them.
std::vector<Argb> WorkOutLevels(const ShadingColors& colors, size_t count) {
    std::vector<Argb> levels(count);
    size_t below = 0;
    for (size_t i = 0; i < count; ++i) {
        const double position = static_cast<double>(i) / static_cast<double>(count - 1);
        while (below + 2 < colors.samples.size() && colors.samples[below + 1].position < position)
            ++below;
        const ColorStop& a = colors.samples[below];
        const ColorStop& b = colors.samples[std::min(below + 1, colors.samples.size() - 1)];
        const double span = b.position - a.position;
        const double fraction = span > 0 ? std::clamp((position - a.position) / span, 0.0, 1.0) : 0;
        const auto mix = [fraction](uint8_t x, uint8_t y) {
            return static_cast<uint8_t>(std::lround(x + (y - x) * fraction));
        };
        levels[i] = DOM::Tools::MakeArgb(mix(DOM::Tools::RedOf(a.color), DOM::Tools::RedOf(b.color)),
                                         mix(DOM::Tools::GreenOf(a.color), DOM::Tools::GreenOf(b.color)),
                                         mix(DOM::Tools::BlueOf(a.color), DOM::Tools::BlueOf(b.color)),
                                         mix(DOM::Tools::AlphaOf(a.color), DOM::Tools::AlphaOf(b.color)));
    }
    return levels;
}

/// The axial shading that a gradient brush along `p0` to `p1` paints, with a level for each device pixel of its
/// axis.
std::shared_ptr<const PixelShading> KeepAxialShading(const ShadingColors& colors, Point p0, Point p1,
                                                     const Matrix& matrix, double deviceLength,
                                                     ShadingColorCache& cache) {
    auto shading = std::make_shared<PixelShading>();
    shading->type = kAxialShading;
    shading->point0 = p0;
    shading->point1 = p1;
    shading->extendStart = colors.extendStart;
    shading->extendEnd = colors.extendEnd;
    shading->matrix = matrix;
    // A power of two, so that a shading drawn at many sizes has its levels worked out only a few times.
    size_t count = kShadingLevels;
    while (count < kLargestAxialLevels && count < deviceLength + 1)
        count *= 2;
    shading->levels = cache.GetLevels(colors, count);
    return shading;
}

PlacedBrush CreateAxialBrush(const ShadingColors& colors, const Matrix& matrix, const Matrix& toDevice,
                             ShadingColorCache& cache) {
    const Point p0{CoordOr(colors.coords, 0), CoordOr(colors.coords, 1)};
    const Point p1{CoordOr(colors.coords, 2), CoordOr(colors.coords, 3)};
    if (p0 == p1) return {};
    const Point axis = p1 - p0;
    const double overrun = AxialOverrun(axis, matrix * toDevice);
    const Point start = p0 - axis * overrun;
    const Point end = p1 + axis * overrun;

    // The axis lies in the middle of the longer line; what lies beyond it is the end colour or nothing.
    const double span = 2 * overrun + 1;
    const double first = overrun / span;
    const double last = (overrun + 1) / span;
    const double edge = std::min(1e-6, 0.01 / span);
    std::vector<Gdiplus::Color> stops;
    std::vector<Gdiplus::REAL> positions;
    const auto add = [&](Argb color, double position) {
        stops.push_back(ToGdiPlusColor(color));
        positions.push_back(static_cast<Gdiplus::REAL>(position));
    };
    const Argb before = colors.extendStart ? colors.samples.front().color : 0;
    const Argb after = colors.extendEnd ? colors.samples.back().color : 0;
    add(before, 0);
    add(before, first - edge);
    for (const ColorStop& sample : colors.samples)
        add(sample.color, first + (last - first) * sample.position);
    add(after, last + edge);
    add(after, 1);

    // GDI+ keeps the direction of a gradient in the brush transform, so the brush runs along x from 0 to 1 and the
    // placement turns that onto the line, with the isolines square to it in shading space.
    auto brush = std::make_unique<Gdiplus::LinearGradientBrush>(Gdiplus::RectF(0, 0, 1, 1), stops.front(), stops.back(),
                                                                Gdiplus::LinearGradientModeHorizontal);
    if (brush->GetLastStatus() != Gdiplus::Ok) return {};
    brush->SetInterpolationColors(stops.data(), positions.data(), static_cast<INT>(stops.size()));
    brush->SetGammaCorrection(FALSE);
    const Point along = end - start;
    const Matrix placement = Matrix{along.x, along.y, -along.y, along.x, start.x, start.y} * matrix;
    const Gdiplus::Matrix transform = Win::ToGdiPlus(placement);
    brush->SetTransform(&transform);
    PlacedBrush placed{std::move(brush), placement};
    const Point axisOnDevice = (matrix * toDevice).ApplyToVector(axis);
    placed.shading = KeepAxialShading(colors, p0, p1, matrix, std::hypot(axisOnDevice.x, axisOnDevice.y), cache);
    return placed;
}

struct Circle {
    Point center;
    double radius = 0;
};

/// What the parameter of a radial shading at a point needs that is the same at every point: the terms of the
/// standard's quadratic that do not depend on the point.
class RadialParameter {
public:
    RadialParameter(const PixelShading& shading)
        : m_center0(shading.point0),
          m_radius0(shading.radius0),
          m_dc(shading.point1 - shading.point0),
          m_dr(shading.radius1 - shading.radius0),
          m_a(m_dc.x * m_dc.x + m_dc.y * m_dc.y - m_dr * m_dr),
          m_radius0TimesDr(m_radius0 * m_dr),
          m_radius0Squared(m_radius0 * m_radius0),
          m_linear(std::abs(m_a) < 1e-9),
          m_extendStart(shading.extendStart),
          m_extendEnd(shading.extendEnd) {}

    /// The parameter of the largest circle through `p`, or NaN where no circle passes, as the standard describes.
    double At(Point p) const {
        const Point pd = p - m_center0;
        const double b = pd.x * m_dc.x + pd.y * m_dc.y + m_radius0TimesDr;
        const double c = pd.x * pd.x + pd.y * pd.y - m_radius0Squared;
        if (m_linear) {
            if (b == 0) return kNone;
            const double s = c / (2 * b);
            return Allowed(s) ? s : kNone;
        }
        const double discriminant = b * b - m_a * c;
        if (discriminant < 0) return kNone;
        const double root = std::sqrt(discriminant);
        return Choose((b + root) / m_a, (b - root) / m_a);
    }

    /// The parameters at `start` + `x` `step`s and at the point one step beyond it, two at a time: the same
    /// parameters as At gives, though a pair divides out the smaller roots only where the larger do not decide.
    void AtPair(Point start, Point step, INT x, double (&parameters)[2]) const {
        if (m_linear) {
            parameters[0] = At(start + step * static_cast<double>(x));
            parameters[1] = At(start + step * static_cast<double>(x + 1));
            return;
        }
        const __m128d steps = _mm_set_pd(static_cast<double>(x + 1), static_cast<double>(x));
        const __m128d pdx = _mm_sub_pd(_mm_add_pd(_mm_set1_pd(start.x), _mm_mul_pd(_mm_set1_pd(step.x), steps)),
                                       _mm_set1_pd(m_center0.x));
        const __m128d pdy = _mm_sub_pd(_mm_add_pd(_mm_set1_pd(start.y), _mm_mul_pd(_mm_set1_pd(step.y), steps)),
                                       _mm_set1_pd(m_center0.y));
        const __m128d b =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(pdx, _mm_set1_pd(m_dc.x)), _mm_mul_pd(pdy, _mm_set1_pd(m_dc.y))),
                       _mm_set1_pd(m_radius0TimesDr));
        const __m128d c =
            _mm_sub_pd(_mm_add_pd(_mm_mul_pd(pdx, pdx), _mm_mul_pd(pdy, pdy)), _mm_set1_pd(m_radius0Squared));
        const __m128d a = _mm_set1_pd(m_a);
        const __m128d discriminant = _mm_sub_pd(_mm_mul_pd(b, b), _mm_mul_pd(a, c));
        // The root of a negative discriminant is NaN, and unused.
        const __m128d root = _mm_sqrt_pd(discriminant);
        const __m128d sum = _mm_add_pd(b, root);
        const __m128d difference = _mm_sub_pd(b, root);
        // (b + root) / a is the larger root where a is positive, (b - root) / a where it is negative.
        const bool plusIsLarger = m_a > 0;
        const __m128d larger = _mm_div_pd(plusIsLarger ? sum : difference, a);
        if (LargerDecides(larger, sum)) {
            _mm_storeu_pd(parameters, larger);
            return;
        }
        const __m128d smaller = _mm_div_pd(plusIsLarger ? difference : sum, a);
        double discriminants[2];
        double plus[2];
        double minus[2];
        _mm_storeu_pd(discriminants, discriminant);
        _mm_storeu_pd(plus, plusIsLarger ? larger : smaller);
        _mm_storeu_pd(minus, plusIsLarger ? smaller : larger);
        for (int i = 0; i < 2; ++i)
            parameters[i] = discriminants[i] < 0 ? kNone : Choose(plus[i], minus[i]);
    }

private:
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

    /// The larger of the two roots that is allowed, or NaN.
    double Choose(double plus, double minus) const {
        const double high = std::max(plus, minus);
        if (Allowed(high)) return high;
        const double low = std::min(plus, minus);
        if (Allowed(low)) return low;
        return kNone;
    }

    bool Allowed(double s) const {
        return (s >= 0 || m_extendStart) && (s <= 1 || m_extendEnd) && m_radius0 + s * m_dr >= 0;
    }

    /// Whether Choose would take `larger` at both points, so that the smaller roots need not be divided out. It
    /// takes the larger root wherever that is allowed, and an allowed one rules out a negative discriminant, whose
    /// root is NaN. Far enough out, b and the root are opposite infinities: (b + root) / a is then NaN, and Choose
    /// draws nothing whatever the other root is, so `sum`, (b + root), has to be a number. An infinite negative a
    /// makes (b - root) / a NaN, never allowed. Where the roots are equal Choose may take the other, which differs
    /// at most in the sign of a zero, and so in no colour.
    bool LargerDecides(__m128d larger, __m128d sum) const {
        if (_mm_movemask_pd(_mm_cmpord_pd(sum, sum)) != 0b11) return false;
        double roots[2];
        _mm_storeu_pd(roots, larger);
        return Allowed(roots[0]) && Allowed(roots[1]);
    }

    Point m_center0;
    double m_radius0;
    Point m_dc;
    double m_dr;
    double m_a;
    double m_radius0TimesDr;
    double m_radius0Squared;
    bool m_linear;
    bool m_extendStart;
    bool m_extendEnd;
};

/// The colours of a shading by its parameter.
class Levels {
public:
    explicit Levels(const std::vector<Argb>& levels)
        : m_levels(levels.data()), m_last(static_cast<double>(levels.size() - 1)) {}

    /// The colour for the parameter `s`, which is not NaN.
    Argb At(double s) const {
        // The index lies in [0, last + 0.5], which a signed conversion holds in either build.
        return m_levels[static_cast<int32_t>(std::clamp(s, 0.0, 1.0) * m_last + 0.5)];
    }

private:
    const Argb* m_levels;
    double m_last;
};

/// Fills `row` with the colours of a radial shading at `start` and the `count` - 1 points each `step` beyond it.
void DrawRadialRow(const PixelShading& shading, Point start, Point step, Argb* row, INT count) {
    const RadialParameter parameter(shading);
    const Levels levels(*shading.levels);
    const auto colorOf = [&levels](double s) { return std::isnan(s) ? 0 : levels.At(s); };
    INT x = 0;
    for (; x + 1 < count; x += 2) {
        double parameters[2];
        parameter.AtPair(start, step, x, parameters);
        row[x] = colorOf(parameters[0]);
        row[x + 1] = colorOf(parameters[1]);
    }
    if (x < count) row[x] = colorOf(parameter.At(start + step * static_cast<double>(x)));
}

/// Fills `row` with the colours of an axial shading at `start` and the `count` - 1 points each `step` beyond it:
/// the parameter is where the point falls square onto the axis, and beyond its ends the end colours or nothing.
void DrawAxialRow(const PixelShading& shading, Point start, Point step, Argb* row, INT count) {
    const Point axis = shading.point1 - shading.point0;
    const double lengthSquared = axis.x * axis.x + axis.y * axis.y;
    const Point offset = start - shading.point0;
    const double first = (offset.x * axis.x + offset.y * axis.y) / lengthSquared;
    const double increment = (step.x * axis.x + step.y * axis.y) / lengthSquared;
    const Levels levels(*shading.levels);
    const Argb before = shading.extendStart ? shading.levels->front() : 0;
    const Argb after = shading.extendEnd ? shading.levels->back() : 0;
    for (INT x = 0; x < count; ++x) {
        const double s = first + increment * static_cast<double>(x);
        if (s < 0) {
            row[x] = before;
        } else if (s > 1) {
            row[x] = after;
        } else {
            row[x] = std::isnan(s) ? 0 : levels.At(s);
        }
    }
}

/// A bitmap of `width` by `height` pixels holding the colours of `shading` at the middle of each pixel, which
/// `pixelsToShading` takes to the shading's space; null where GDI+ cannot make it.
std::unique_ptr<Gdiplus::Bitmap> DrawShadingPixels(const PixelShading& shading, INT width, INT height,
                                                   const Matrix& pixelsToShading) {
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const Win::LockedBits bits(*bitmap, {0, 0, width, height}, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    if (!bits) return nullptr;
    const auto drawRow = shading.type == kAxialShading ? DrawAxialRow : DrawRadialRow;
    const Point step = pixelsToShading.ApplyToVector({1, 0});
    for (INT y = 0; y < height; ++y) {
        auto* const row = reinterpret_cast<Argb*>(bits.Row(static_cast<uint32_t>(y)).data());
        drawRow(shading, pixelsToShading.Apply(Point{0.5, y + 0.5}), step, row, width);
    }
    return bitmap;
}

/// A radial gradient drawn pixel by pixel into a bitmap that a texture brush repeats nowhere. The brush keeps the
/// shading, so that a fill that knows its device pixels can work the colours out there.
PlacedBrush CreateRadialBitmapBrush(const ShadingColors& colors, const Matrix& matrix, const Matrix& toDevice,
                                    ShadingColorCache& cache) {
    auto radial = std::make_shared<PixelShading>();
    radial->type = kRadialShading;
    radial->point0 = {CoordOr(colors.coords, 0), CoordOr(colors.coords, 1)};
    radial->radius0 = CoordOr(colors.coords, 2);
    radial->point1 = {CoordOr(colors.coords, 3), CoordOr(colors.coords, 4)};
    radial->radius1 = CoordOr(colors.coords, 5);
    radial->extendStart = colors.extendStart;
    radial->extendEnd = colors.extendEnd;
    radial->matrix = matrix;
    const Circle c0{radial->point0, radial->radius0};
    const Circle c1{radial->point1, radial->radius1};
    if (c0.radius < 0 || c1.radius < 0 || (c0.radius == 0 && c1.radius == 0)) return {};
    Rect area{std::min(c0.center.x - c0.radius, c1.center.x - c1.radius),
              std::min(c0.center.y - c0.radius, c1.center.y - c1.radius),
              std::max(c0.center.x + c0.radius, c1.center.x + c1.radius),
              std::max(c0.center.y + c0.radius, c1.center.y + c1.radius)};
    if (colors.extendStart || colors.extendEnd) {
        const Point center = area.Center();
        const double half = std::max(area.Width(), area.Height()) * kExtendedRadialCover / 2;
        area = {center.x - half, center.y - half, center.x + half, center.y + half};
    }
    if (area.IsEmpty()) return {};
    radial->levels = cache.GetLevels(colors, kShadingLevels);

    // As many pixels as the device shows, up to a bound.
    const Matrix shadingToDevice = matrix * toDevice;
    const double unitX = std::hypot(shadingToDevice.a, shadingToDevice.b);
    const double unitY = std::hypot(shadingToDevice.c, shadingToDevice.d);
    const auto side = [](double length) {
        return static_cast<INT>(std::clamp(std::ceil(length), 2.0, kLargestRadialBitmap));
    };
    const INT width = side(area.Width() * unitX);
    const INT height = side(area.Height() * unitY);
    const Matrix pixelsToShading =
        Matrix::Scaling(area.Width() / width, area.Height() / height) * Matrix::Translation(area.left, area.bottom);
    const std::unique_ptr<Gdiplus::Bitmap> bitmap = DrawShadingPixels(*radial, width, height, pixelsToShading);
    if (!bitmap) return {};
    auto brush = std::make_unique<Gdiplus::TextureBrush>(bitmap.get(), Gdiplus::WrapModeClamp);
    if (brush->GetLastStatus() != Gdiplus::Ok) return {};
    const Gdiplus::Matrix transform = Win::ToGdiPlus(pixelsToShading * matrix);
    brush->SetTransform(&transform);
    PlacedBrush placed{std::move(brush), pixelsToShading * matrix};
    placed.shading = std::move(radial);
    return placed;
}

/// The path gradient of GDI+ with preset colours, as the standard radial gradient is usually approximated.
PlacedBrush CreateRadialPathBrush(const ShadingColors& colors, const Matrix& matrix) {
    Circle c0{{CoordOr(colors.coords, 0), CoordOr(colors.coords, 1)}, CoordOr(colors.coords, 2)};
    Circle c1{{CoordOr(colors.coords, 3), CoordOr(colors.coords, 4)}, CoordOr(colors.coords, 5)};
    std::vector<Gdiplus::Color> stops;
    std::vector<Gdiplus::REAL> positions;
    if (colors.extendEnd) {
        c1.radius *= 10;
        stops.push_back(ToGdiPlusColor(colors.samples.back().color));
        positions.push_back(0);
    }
    // The outside of the path is position 0, where the parameter is 1.
    for (auto sample = colors.samples.rbegin(); sample != colors.samples.rend(); ++sample) {
        const double position = 1 - sample->position;
        stops.push_back(ToGdiPlusColor(sample->color));
        positions.push_back(static_cast<Gdiplus::REAL>(colors.extendEnd ? 0.9 + position / 10 : position));
    }
    const bool firstOutside = std::abs(c0.radius) > std::abs(c1.radius);
    const Circle& outline = firstOutside ? c0 : c1;
    const Circle& inner = firstOutside ? c1 : c0;
    if (!(outline.radius > 0)) return {};
    Gdiplus::GraphicsPath circle;
    const auto r = static_cast<Gdiplus::REAL>(outline.radius);
    circle.AddEllipse(static_cast<Gdiplus::REAL>(outline.center.x) - r,
                      static_cast<Gdiplus::REAL>(outline.center.y) - r, 2 * r, 2 * r);
    auto brush = std::make_unique<Gdiplus::PathGradientBrush>(&circle);
    if (brush->GetLastStatus() != Gdiplus::Ok) return {};
    brush->SetCenterPoint(Win::ToGdiPlus(inner.center));
    brush->SetCenterColor(ToGdiPlusColor(colors.samples.front().color));
    brush->SetInterpolationColors(stops.data(), positions.data(), static_cast<INT>(stops.size()));
    const Gdiplus::Matrix transform = Win::ToGdiPlus(matrix);
    brush->SetTransform(&transform);
    return {std::move(brush), matrix};
}

}  // namespace

std::unique_ptr<Gdiplus::Bitmap> DrawShadingAtDevicePixels(const PixelShading& shading, const Matrix& toDevice,
                                                           const Gdiplus::Rect& area) {
    const std::optional<Matrix> toShading = (shading.matrix * toDevice).Inverted();
    if (!toShading || area.Width < 1 || area.Height < 1) return nullptr;
    return DrawShadingPixels(shading, area.Width, area.Height, Matrix::Translation(area.X, area.Y) * *toShading);
}

const std::optional<ShadingColors>& ShadingColorCache::Get(const CPDFDictionary& shading, size_t count,
                                                           uint32_t alpha) {
    const auto key = std::make_tuple(&shading, count, alpha);
    if (const auto found = m_colors.find(key); found != m_colors.end()) return found->second;
    if (m_colors.size() >= kLargestCount) {
        // The levels are keyed by the colours they were worked out from.
        m_levels.clear();
        m_colors.clear();
    }
    return m_colors.emplace(key, SampleShading(shading, count, alpha)).first->second;
}

std::shared_ptr<const std::vector<Argb>> ShadingColorCache::GetLevels(const ShadingColors& colors, size_t count) {
    std::shared_ptr<const std::vector<Argb>>& levels = m_levels[std::make_pair(&colors, count)];
    if (!levels) levels = std::make_shared<const std::vector<Argb>>(WorkOutLevels(colors, count));
    return levels;
}

ShadingColorCache& RenderContext::ShadingColors() {
    if (!shadingColors) shadingColors = std::make_shared<ShadingColorCache>();
    return *shadingColors;
}

PlacedBrush CreateShadingBrush(CPDFObject* shadingObject, const Matrix& matrix, uint32_t alpha, const Matrix& toDevice,
                               ShadingColorCache& cache) {
    const CPDFDictionary* const shading = AsShadingDictionary(CPDFObject::Resolve(shadingObject));
    if (!shading) return {};
    const int type = shading->GetIntOr("ShadingType");
    if (type != kAxialShading && type != kRadialShading) return {};
    const std::optional<ShadingColors>& colors =
        cache.Get(*shading, shading->GetDocument().GetSettings().gradientSteps, alpha);
    if (!colors) return {};
    PlacedBrush brush = type == kAxialShading ? CreateAxialBrush(*colors, matrix, toDevice, cache)
                        : Win::PathGradientsDrawPresets() && !colors->extendStart
                            ? CreateRadialPathBrush(*colors, matrix)
                            : CreateRadialBitmapBrush(*colors, matrix, toDevice, cache);
    if (brush && shading->HasKey("BBox")) {
        brush.clip = shading->GetBBox().Normalized();
        brush.clipPlacement = matrix;
    }
    return brush;
}

}  // namespace PDF::Content
