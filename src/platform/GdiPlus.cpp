/*
 * Wraps GDI+ start-up, converts transforms and paths, strokes with curves already split into
 * lines, and averages pictures down. StrokePath, OutlineStroke and WidenPath share one scheme:
 * they turn a flatness into a tolerance in path units, flatten the curves with it and leave only
 * lines to GDI+. A second group of functions draws small figures and inspects the pixels to learn
 * how the present GDI+ behaves; each keeps its answer in a static, so the drawing is done once.
 * GDI+ must be started before any of this is used, since a trial run earlier would keep a wrong
 * answer.
 */
#include "platform/GdiPlus.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/BoxMeans.h"
#include "base/WorkTally.h"
#include "platform/Handles.h"
#include "platform/LockedBits.h"

namespace Win {

GdiPlusSession::GdiPlusSession() {
    const Gdiplus::GdiplusStartupInput input;
    m_started = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
}

GdiPlusSession::~GdiPlusSession() {
    if (m_started) Gdiplus::GdiplusShutdown(m_token);
}

Gdiplus::Matrix ToGdiPlus(const PDF::Matrix& matrix) {
    return {static_cast<float>(matrix.a), static_cast<float>(matrix.b), static_cast<float>(matrix.c),
            static_cast<float>(matrix.d), static_cast<float>(matrix.e), static_cast<float>(matrix.f)};
}

PDF::Matrix FromGdiPlus(const Gdiplus::Matrix& matrix) {
    // Starts as the identity, which is what comes back if the elements cannot be read.
    float m[6] = {1, 0, 0, 1, 0, 0};
    matrix.GetElements(m);
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

namespace {

PDF::Matrix ToDevice(Gdiplus::Graphics& graphics, Gdiplus::CoordinateSpace from) {
    // The images of the origin and of the two unit points determine the whole matrix: the origin
    // gives the translation, and the differences from it give the two axes. With a scale of 2 and
    // an offset of (10, 10) the points become (10, 10), (12, 10) and (10, 12), hence 2, 0, 0, 2,
    // 10, 10.
    Gdiplus::PointF points[3] = {{0, 0}, {1, 0}, {0, 1}};
    graphics.TransformPoints(Gdiplus::CoordinateSpaceDevice, from, points, 3);
    return {points[1].X - points[0].X,
            points[1].Y - points[0].Y,
            points[2].X - points[0].X,
            points[2].Y - points[0].Y,
            points[0].X,
            points[0].Y};
}

}  // namespace

PDF::Matrix WorldToDevice(Gdiplus::Graphics& graphics) {
    return ToDevice(graphics, Gdiplus::CoordinateSpaceWorld);
}

PDF::Matrix PageToDevice(Gdiplus::Graphics& graphics) {
    return ToDevice(graphics, Gdiplus::CoordinateSpacePage);
}

void CopyGraphicsState(Gdiplus::Graphics& source, Gdiplus::Graphics& target, int x, int y) {
    // The world-to-device matrix of `source` already includes its page unit and scale, so `target`
    // must add none of its own; otherwise they would count twice.
    target.SetPageUnit(Gdiplus::UnitPixel);
    target.SetPageScale(1);
    const PDF::Matrix moved = WorldToDevice(source) * PDF::Matrix::Translation(-x, -y);
    const Gdiplus::Matrix transform = ToGdiPlus(moved);
    target.SetTransform(&transform);
    target.SetSmoothingMode(source.GetSmoothingMode());
    target.SetInterpolationMode(source.GetInterpolationMode());
    target.SetPixelOffsetMode(source.GetPixelOffsetMode());
}

// Builds the flattened path in new vectors and replaces the arguments only at the end. False means
// that nothing was changed, either because the input is unusable or because it holds no curve.
bool FlattenCurves(std::vector<Gdiplus::PointF>& points, std::vector<BYTE>& types, double tolerance,
                   double mostLinesPerCurve) {
    // Written as a negation so that a tolerance that is not a number is refused too.
    if (points.empty() || points.size() != types.size() || !(tolerance > 0)) return false;
    const auto isCurve = [](BYTE type) {
        return (type & Gdiplus::PathPointTypePathTypeMask) == Gdiplus::PathPointTypeBezier;
    };
    if (std::ranges::none_of(types, isCurve)) return false;

    std::vector<Gdiplus::PointF> flatPoints;
    std::vector<BYTE> flatTypes;
    flatPoints.reserve(points.size());
    flatTypes.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // A curve is stored as three points of Bézier type, and it starts at the point before
        // them, hence i > 0. Points of that type that do not make up a full three are copied as
        // they are.
        const bool wholeCurve =
            i > 0 && i + 2 < points.size() && isCurve(types[i]) && isCurve(types[i + 1]) && isCurve(types[i + 2]);
        if (!wholeCurve) {
            flatPoints.push_back(points[i]);
            flatTypes.push_back(types[i]);
            continue;
        }
        const PDF::Point p0 = Win::FromGdiPlus(points[i - 1]);
        const PDF::Point p1 = Win::FromGdiPlus(points[i]);
        const PDF::Point p2 = Win::FromGdiPlus(points[i + 1]);
        const PDF::Point p3 = Win::FromGdiPlus(points[i + 2]);
        const int lines = PDF::CountCurveLines(p0, p1, p2, p3, tolerance, mostLinesPerCurve);
        // The start p0 is already in the output as the end of the previous piece, so counting
        // begins at 1. Four lines give the points at t = 0.25, 0.5 and 0.75 and then the end.
        for (int line = 1; line <= lines; ++line) {
            const double t = static_cast<double>(line) / lines;
            const double u = 1 - t;
            const PDF::Point at = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
            // The end is copied rather than computed, so that rounding cannot part it from the
            // segment that follows.
            flatPoints.push_back(line == lines ? points[i + 2] : Win::ToGdiPlus(at));
            // The last line keeps the flags of the curve's end, which may close the figure.
            const BYTE flags = line == lines ? types[i + 2] & ~Gdiplus::PathPointTypePathTypeMask : 0;
            flatTypes.push_back(static_cast<BYTE>(Gdiplus::PathPointTypeLine | flags));
        }
        // Together with the loop's own step this passes the three points of the curve.
        i += 2;
    }
    points = std::move(flatPoints);
    types = std::move(flatTypes);
    return true;
}

Gdiplus::Status MemoryFonts::Add(std::vector<uint8_t> file) {
    // Stored before it is registered, so that the collection gets the address of the kept bytes
    // and not of the parameter, which ends with this call. The bytes stay in the list even when
    // GDI+ refuses the font.
    const std::vector<uint8_t>& kept = m_files.emplace_back(std::move(file));
    return m_collection.AddMemoryFont(kept.data(), static_cast<INT>(kept.size()));
}

Gdiplus::Status AddPath(Gdiplus::GraphicsPath& path, const Gdiplus::GraphicsPath& added) {
    // An empty path adds nothing and is not passed on; its own status is returned, so that an
    // earlier failure in building it still reaches the caller.
    if (added.GetPointCount() <= 0) return added.GetLastStatus();
    return path.AddPath(&added, FALSE);
}

// Clips with a copy rebuilt from the path's points, types and fill mode. Where the path is empty
// or the copy cannot be made, the path itself is used, so the clip is intersected on every route
// and the caller gets the status of that call.
Gdiplus::Status IntersectClip(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path) {
    const INT count = path.GetPointCount();
    if (count <= 0) return graphics.SetClip(&path, Gdiplus::CombineModeIntersect);
    std::vector<Gdiplus::PointF> points(static_cast<size_t>(count));
    std::vector<BYTE> types(points.size());
    if (path.GetPathPoints(points.data(), count) != Gdiplus::Ok ||
        path.GetPathTypes(types.data(), count) != Gdiplus::Ok) {
        return graphics.SetClip(&path, Gdiplus::CombineModeIntersect);
    }
    const Gdiplus::GraphicsPath exact(points.data(), types.data(), count, path.GetFillMode());
    if (exact.GetLastStatus() != Gdiplus::Ok) return graphics.SetClip(&path, Gdiplus::CombineModeIntersect);
    return graphics.SetClip(&exact, Gdiplus::CombineModeIntersect);
}

void FlattenCurves(Gdiplus::GraphicsPath& path, double tolerance, double mostLinesPerCurve) {
    const INT count = path.GetPointCount();
    if (count <= 0 || !(tolerance > 0)) return;
    std::vector<Gdiplus::PointF> points(static_cast<size_t>(count));
    std::vector<BYTE> types(points.size());
    if (path.GetPathPoints(points.data(), count) != Gdiplus::Ok ||
        path.GetPathTypes(types.data(), count) != Gdiplus::Ok) {
        return;
    }
    if (!FlattenCurves(points, types, tolerance, mostLinesPerCurve)) return;
    const Gdiplus::GraphicsPath flat(points.data(), types.data(), static_cast<INT>(points.size()), path.GetFillMode());
    // `path` is emptied only once its replacement is known to be valid; a failure before this
    // point leaves its curves in place.
    if (flat.GetLastStatus() != Gdiplus::Ok) return;
    path.Reset();
    AddPath(path, flat);
}

namespace {

/// The flatness with which GDI+ strokes by default, in device pixels.
constexpr double kStrokeFlatness = 0.25;
/// The most lines that stand for one curve of a stroke.
constexpr double kStrokeLinesPerCurve = 256;

// A path whose types cannot be read counts as having no curves, so the callers pass it to GDI+
// without flattening.
bool HasCurves(const Gdiplus::GraphicsPath& path) {
    const INT count = path.GetPointCount();
    if (count <= 0) return false;
    std::vector<BYTE> types(static_cast<size_t>(count));
    if (path.GetPathTypes(types.data(), count) != Gdiplus::Ok) return false;
    return std::ranges::any_of(
        types, [](BYTE type) { return (type & Gdiplus::PathPointTypePathTypeMask) == Gdiplus::PathPointTypeBezier; });
}

/// The tolerance in the path's units that stays within `flatness` after `matrix`.
double ToleranceThrough(const PDF::Matrix& matrix, double flatness) {
    const double stretch = PDF::LargestStretch(matrix);
    // With a flatness of 0.25 and a stretch of 2 the tolerance is 0.125 path units, which the
    // matrix enlarges to 0.25 again. A stretch that is zero, infinite or not a number gives no
    // usable quotient, and the flatness itself serves.
    return stretch > 0 && std::isfinite(stretch) ? flatness / stretch : flatness;
}

}  // namespace

Gdiplus::Status StrokePath(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen, const Gdiplus::GraphicsPath& path) {
    // DrawPath takes a pointer to a non-const path, although the path is only drawn here.
    // Flattening is done on a clone, so the caller's path keeps its curves.
    auto* const drawn = const_cast<Gdiplus::GraphicsPath*>(&path);
    if (!HasCurves(path)) return graphics.DrawPath(&pen, drawn);
    const std::unique_ptr<Gdiplus::GraphicsPath> flat(path.Clone());
    if (!flat || flat->GetLastStatus() != Gdiplus::Ok) return Gdiplus::OutOfMemory;
    FlattenCurves(*flat, ToleranceThrough(WorldToDevice(graphics), kStrokeFlatness), kStrokeLinesPerCurve);
    return graphics.DrawPath(&pen, flat.get());
}

// Returns the outline in the path's own coordinates, because Widen gets no matrix. It has to be
// filled under the transform that `graphics` has now, for which the tolerance was worked out. The
// caller owns the result, which is null when the clone or the widening fails.
std::unique_ptr<Gdiplus::GraphicsPath> OutlineStroke(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen,
                                                     const Gdiplus::GraphicsPath& path) {
    std::unique_ptr<Gdiplus::GraphicsPath> outline(path.Clone());
    if (!outline || outline->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const double tolerance = ToleranceThrough(WorldToDevice(graphics), kStrokeFlatness);
    if (HasCurves(path)) FlattenCurves(*outline, tolerance, kStrokeLinesPerCurve);
    if (outline->Widen(&pen, nullptr, static_cast<Gdiplus::REAL>(tolerance)) != Gdiplus::Ok) return nullptr;
    return outline;
}

// Changes `path` in place. `flatness` counts after `matrix`, which Widen applies as well, while
// the curves are flattened before it in path units: at a flatness of 0.25 and a matrix that
// enlarges 5 times, to within 0.05. Without a matrix the two are equal.
Gdiplus::Status WidenPath(Gdiplus::GraphicsPath& path, const Gdiplus::Pen& pen, const Gdiplus::Matrix* matrix,
                          float flatness) {
    if (HasCurves(path)) {
        const PDF::Matrix through = matrix ? FromGdiPlus(*matrix) : PDF::Matrix{};
        FlattenCurves(path, ToleranceThrough(through, flatness), kStrokeLinesPerCurve);
    }
    return path.Widen(&pen, matrix, flatness);
}

namespace {

/// The side of the trial's pictures of a stroke, in pixels.
constexpr INT kStrokeTrialSide = 48;

/// Strokes the trial's figure on `strokes` and fills the outline that OutlineStroke makes of it on `fills`: a dashed
/// curve and line with round joins, under a slanted transform.
bool DrawStrokeTrial(Gdiplus::Graphics& strokes, Gdiplus::Graphics& fills) {
    Gdiplus::GraphicsPath path;
    path.AddBezier(4.3f, 40.2f, 10.7f, 2.1f, 30.2f, 5.5f, 43.6f, 30.1f);
    path.AddLine(43.6f, 30.1f, 20.4f, 44.8f);
    Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 255), 5.5f);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    // Dashes count in pen widths: 3 * 5.5 = 16.5 units of ink, then 1.5 * 5.5 = 8.25 units of gap.
    const Gdiplus::REAL dashes[] = {3, 1.5f};
    pen.SetDashPattern(dashes, 2);
    const Gdiplus::Matrix slant(1.25f, 0.1f, -0.2f, 0.9f, 1.5f, 0.5f);
    // Both graphics need the same transform: the outline is made in untransformed coordinates and
    // meets the slant only when it is filled.
    strokes.SetTransform(&slant);
    fills.SetTransform(&slant);
    const std::unique_ptr<Gdiplus::GraphicsPath> outline = OutlineStroke(fills, pen, path);
    const Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 0, 255));
    return outline && StrokePath(strokes, pen, path) == Gdiplus::Ok &&
           fills.FillPath(&brush, outline.get()) == Gdiplus::Ok;
}

/// Whether the rows of two pictures of the trial are the same, and not all blank.
template <typename Pixels>
bool SameAndPainted(const Pixels& a, const Pixels& b) {
    bool painted = false;
    for (uint32_t y = 0; y < static_cast<uint32_t>(kStrokeTrialSide); ++y) {
        // `Pixels` is either LockedBits or DibSectionTarget, which both offer Row. The rows must
        // be equally long, since the comparison is bounded by the first one alone.
        const std::span<const uint8_t> rowA = a.Row(y);
        const std::span<const uint8_t> rowB = b.Row(y);
        if (!std::equal(rowA.begin(), rowA.end(), rowB.begin())) return false;
        painted = painted || std::any_of(rowA.begin(), rowA.end(), [](uint8_t byte) { return byte != 0; });
    }
    return painted;
}

bool OutlinesStrokesOnBitmaps() {
    Gdiplus::Bitmap stroked(kStrokeTrialSide, kStrokeTrialSide, PixelFormat32bppARGB);
    Gdiplus::Bitmap filled(kStrokeTrialSide, kStrokeTrialSide, PixelFormat32bppARGB);
    {
        // The inner block destroys both graphics before the bitmaps are locked, so that the
        // drawing is finished when the pixels are read.
        Gdiplus::Graphics strokes(&stroked);
        Gdiplus::Graphics fills(&filled);
        if (!DrawStrokeTrial(strokes, fills)) return false;
    }
    const Gdiplus::Rect all(0, 0, kStrokeTrialSide, kStrokeTrialSide);
    const LockedBits a(stroked, all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    const LockedBits b(filled, all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!a || !b) return false;
    return SameAndPainted(a, b);
}

/// A memory device context over a top-down DIB section of 32 bits of the trial's size, cleared.
class DibSectionTarget {
public:
    DibSectionTarget() : m_dc(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kStrokeTrialSide;
        // A negative height puts the top row first in memory, so Row can count downward from the
        // start of the bits.
        info.bmiHeader.biHeight = -kStrokeTrialSide;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = kArgbBits;
        info.bmiHeader.biCompression = BI_RGB;
        if (!m_dc) return;
        m_section.Reset(CreateDIBSection(m_dc.Get(), &info, DIB_RGB_COLORS, &m_bits, nullptr, 0));
        if (!m_section || !m_bits) return;
        // Both pictures must start from the same blank pixels, or the comparison would find
        // differences that no stroke made.
        std::fill_n(static_cast<uint8_t*>(m_bits), kRowBytes * kStrokeTrialSide, uint8_t{0});
        m_selected.emplace(m_dc.Get(), m_section.Get());
    }

    // The selection is the constructor's last step, so its presence shows that the device context
    // and the section were made too.
    explicit operator bool() const { return m_selected.has_value(); }
    HDC Get() const { return m_dc.Get(); }
    std::span<const uint8_t> Row(uint32_t y) const {
        return {static_cast<const uint8_t*>(m_bits) + size_t{y} * kRowBytes, kRowBytes};
    }

private:
    // 48 pixels of 4 bytes make 192 bytes, so row 2 starts at byte 384. Rows of 32-bit pixels need
    // no padding to the four-byte boundary that a DIB requires.
    static constexpr size_t kRowBytes = size_t{kStrokeTrialSide} * sizeof(uint32_t);

    // The order of the members matters: they are destroyed from last to first, so the selection
    // goes before the bitmap and the bitmap before the device context.
    UniqueDC m_dc;
    UniqueBitmap m_section;
    void* m_bits = nullptr;
    std::optional<SelectedObject> m_selected;
};

bool OutlinesStrokesOnDibSections() {
    const DibSectionTarget stroked;
    const DibSectionTarget filled;
    if (!stroked || !filled) return false;
    {
        // The section's memory is read directly afterwards, so both graphics must be gone by then;
        // GDI+ may hold drawing back until a graphics is flushed or destroyed.
        Gdiplus::Graphics strokes(stroked.Get());
        Gdiplus::Graphics fills(filled.Get());
        if (!DrawStrokeTrial(strokes, fills)) return false;
    }
    return SameAndPainted(stroked, filled);
}

}  // namespace

bool OutlinesStrokesOnArgbBitmaps() {
    // Both kinds of target must agree. A trial that cannot be carried out counts as a no, and the
    // sections are not tried when the bitmaps have already failed.
    static const bool outlines = OutlinesStrokesOnBitmaps() && OutlinesStrokesOnDibSections();
    return outlines;
}

bool PathGradientsDrawPresets() {
    static const bool drawn = [] {
        Gdiplus::Bitmap bitmap(8, 8, PixelFormat32bppARGB);
        Gdiplus::GraphicsPath square;
        square.AddRectangle(Gdiplus::RectF(0, 0, 8, 8));
        Gdiplus::PathGradientBrush brush(&square);
        Gdiplus::Color presets[] = {Gdiplus::Color(255, 0, 0, 255), Gdiplus::Color(255, 0, 0, 255)};
        Gdiplus::REAL positions[] = {0, 1};
        brush.SetCenterColor(Gdiplus::Color(255, 0, 0, 255));
        brush.SetInterpolationColors(presets, positions, 2);
        Gdiplus::Graphics(&bitmap).FillRectangle(&brush, 0, 0, 8, 8);
        // The centre takes the centre colour either way; near the edge a brush that leaves the presets out shows
        // its white surround colour.
        Gdiplus::Color pixel;
        bitmap.GetPixel(1, 4, &pixel);
        // The two tests rule out both ways to fail: white has too much red, and a pixel that was
        // never painted has no blue.
        return pixel.GetBlue() > 200 && pixel.GetRed() < 50;
    }();
    return drawn;
}

bool SmoothsPathEdges() {
    static const bool smooths = [] {
        Gdiplus::Bitmap bitmap(4, 1, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        const Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
        // Half a pixel wide, between pixel centres: smoothing leaves some pixel partly covered, and without it each
        // pixel is either covered or not.
        graphics.FillRectangle(&black, Gdiplus::RectF(0.25f, 0, 0.5f, 1));
        // Every pixel is looked at, because the pixel offset mode decides which of them the strip
        // from x = 0.25 to 0.75 touches.
        for (INT x = 0; x < 4; ++x) {
            Gdiplus::Color color;
            bitmap.GetPixel(x, 0, &color);
            if (color.GetAlpha() > 0 && color.GetAlpha() < 255) return true;
        }
        return false;
    }();
    return smooths;
}

namespace {

/// Whether a line, the same line the other way, one that crosses both, and a closed triangle, drawn in one path with a
/// pen of one width and one line at a time with a pen of another, give the same pixels, and some.
bool ThinLinesAlikeAt(float widthTogether, float widthApart) {
    constexpr INT kSize = 16;
    // Points 0 and 1 are the line, 2 and 3 its reverse, 4 and 5 the crossing line, and 6 to 8 the
    // triangle.
    const Gdiplus::PointF points[] = {{1.2f, 1.7f},  {14.6f, 12.3f}, {14.6f, 12.3f}, {1.2f, 1.7f}, {1.5f, 13.1f},
                                      {13.8f, 2.4f}, {3.3f, 8.2f},   {9.6f, 14.1f},  {11.2f, 6.5f}};
    constexpr BYTE kStart = Gdiplus::PathPointTypeStart;
    constexpr BYTE kLine = Gdiplus::PathPointTypeLine;
    const BYTE types[] = {
        kStart, kLine, kStart, kLine, kStart, kLine, kStart, kLine, kLine | Gdiplus::PathPointTypeCloseSubpath};
    const auto draw = [&](Gdiplus::Bitmap& bitmap, INT first, INT count, float width) {
        const Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), width);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        // A part is a slice of the two arrays. It must begin at a start point to be a path of its
        // own, as the parts at 0, 2, 4 and 6 do.
        Gdiplus::GraphicsPath path(points + first, types + first, count);
        return graphics.DrawPath(&pen, &path) == Gdiplus::Ok;
    };
    Gdiplus::Bitmap together(kSize, kSize, PixelFormat32bppARGB);
    Gdiplus::Bitmap apart(kSize, kSize, PixelFormat32bppARGB);
    // Lines in one path may be covered together, while lines drawn apart blend over each other, so
    // the pixels where they meet or coincide are where the pictures can differ.
    if (!draw(together, 0, 9, widthTogether)) return false;
    for (const auto& [first, count] : {std::pair{0, 2}, std::pair{2, 2}, std::pair{4, 2}, std::pair{6, 3}}) {
        if (!draw(apart, first, count, widthApart)) return false;
    }
    bool painted = false;
    for (INT y = 0; y < kSize; ++y) {
        for (INT x = 0; x < kSize; ++x) {
            Gdiplus::Color one;
            Gdiplus::Color other;
            // A pixel that cannot be read counts as a difference.
            if (together.GetPixel(x, y, &one) != Gdiplus::Ok || apart.GetPixel(x, y, &other) != Gdiplus::Ok ||
                one.GetValue() != other.GetValue()) {
                return false;
            }
            painted = painted || one.GetAlpha() != 0;
        }
    }
    return painted;
}

}  // namespace

bool DrawsThinLinesAlike() {
    // The pens that strokes are batched with: from none to just under a pixel.
    static const bool alike = ThinLinesAlikeAt(0, 0) && ThinLinesAlikeAt(0.5f, 0.5f) && ThinLinesAlikeAt(0.99f, 0.99f);
    return alike;
}

bool DrawsThinLinesAlikeAcrossWidths() {
    // Together with the equal widths tried before, these two pairs tie all three widths to one
    // picture: lines apart at 0.99 match the path at 0, that matches lines apart at 0, and those
    // match the path at 0.5.
    static const bool alike = DrawsThinLinesAlike() && ThinLinesAlikeAt(0, 0.99f) && ThinLinesAlikeAt(0.5f, 0);
    return alike;
}

bool PaintOpaque(Gdiplus::Bitmap& bitmap, Gdiplus::Color color) {
    const auto width = static_cast<INT>(bitmap.GetWidth());
    const auto height = static_cast<INT>(bitmap.GetHeight());
    // Locked for writing as 24-bit pixels whatever the bitmap's own format is. That layout has no
    // alpha, so the alpha of `color` is ignored and GDI+ stores the pixels as opaque.
    const LockedBits pixels(bitmap, {0, 0, width, height}, Gdiplus::ImageLockModeWrite, PixelFormat24bppRGB);
    if (!pixels) return false;
    // Without a row there is nothing to paint, and Row(0) below would not exist.
    if (height == 0) return true;
    // In memory a 24-bit pixel is blue, green, red. The first row repeats these three bytes and
    // the other rows are copies of it.
    const uint8_t sample[] = {color.GetBlue(), color.GetGreen(), color.GetRed()};
    const std::span<uint8_t> first = pixels.Row(0);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = sample[i % std::size(sample)];
    for (INT y = 1; y < height; ++y)
        std::ranges::copy(first, pixels.Row(static_cast<uint32_t>(y)).begin());
    return true;
}

bool DownsampleByBoxes(Gdiplus::Bitmap& drawing, Gdiplus::Bitmap& picture, int factor) {
    const PDF::WorkTally::Scope averaging(PDF::WorkTally::Work::Averaging);
    const auto width = static_cast<INT>(picture.GetWidth());
    const auto height = static_cast<INT>(picture.GetHeight());
    // A picture of 100 by 50 pixels at factor 4 needs a drawing of at least 400 by 200; what a
    // larger one has beyond that is not read. A refusal here leaves the picture untouched.
    if (factor < 1 || factor > PDF::BoxMeans::kLargestFactor || static_cast<INT>(drawing.GetWidth()) < width * factor ||
        static_cast<INT>(drawing.GetHeight()) < height * factor)
        return false;
    const LockedBits samples(drawing, {0, 0, width * factor, height * factor}, Gdiplus::ImageLockModeRead,
                             PixelFormat24bppRGB);
    const LockedBits pixels(picture, {0, 0, width, height}, Gdiplus::ImageLockModeWrite, PixelFormat32bppRGB);
    if (!samples || !pixels) return false;
    PDF::BoxMeans means(factor, static_cast<size_t>(width));
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        // Each row of the picture takes `factor` rows of the drawing, and all must be added before
        // Take writes the means: at factor 4, row 2 is made from rows 8 to 11.
        for (uint32_t row = 0; row < static_cast<uint32_t>(factor); ++row)
            means.Add(samples.Row(y * static_cast<uint32_t>(factor) + row));
        means.Take(pixels.Row(y));
    }
    return true;
}

}  // namespace Win
