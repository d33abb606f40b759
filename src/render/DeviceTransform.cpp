/*
 * Works out where paths, clips and bitmaps fall on device pixels, and keeps GDI+ from handling
 * paths that reach too far out. The basis is GetDeviceTransform, which the box, clip and bitmap
 * functions use to leave world space. BoundToDevice takes a far path to device pixels, flattens
 * its curves, cuts each figure to a window around the clip and brings the result back to world
 * space. The box functions let a caller track a rectangle that holds the clip and see when a
 * further clip would change nothing.
 */
#include "render/DeviceTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace PDF::Content {
namespace {

/// Device pixels from the origin within which GDI+ is trusted with a path as it is.
constexpr float kTrustedReach = 1 << 15;
/// How far the window for a cut path reaches past the visible clip, so that joins and caps made at its edge stay out
/// of sight.
constexpr float kWindowMargin = 4096;

// Edges count as inside, in Holds as in Side::Keeps, so a point that a cut puts exactly on an edge
// stays in.
struct Window {
    float left;
    float top;
    float right;
    float bottom;

    bool Holds(const Gdiplus::PointF& p) const { return p.X >= left && p.X <= right && p.Y >= top && p.Y <= bottom; }
};

// A clip from 0 to 1000 gives a window from -4096 to 5096. The far edges are added up in double,
// where X + Width cannot overflow, and the clamp keeps the window itself within the trusted reach.
Window VisibleWindow(const Gdiplus::Rect& clip) {
    const auto bound = [](double value) {
        return static_cast<float>(std::clamp<double>(value, -kTrustedReach, kTrustedReach));
    };
    return {bound(clip.X - kWindowMargin), bound(clip.Y - kWindowMargin),
            bound(static_cast<double>(clip.X) + clip.Width + kWindowMargin),
            bound(static_cast<double>(clip.Y) + clip.Height + kWindowMargin)};
}

/// One side of the window: whether a point lies inside it, and where a segment crosses it.
struct Side {
    // When true the side is the line x = `at`, otherwise y = `at`.
    bool vertical;
    float at;
    // True for left and top, where larger coordinates lie inside; false for right and bottom.
    bool keepsGreater;

    bool Keeps(const Gdiplus::PointF& p) const {
        const float value = vertical ? p.X : p.Y;
        return keepsGreater ? value >= at : value <= at;
    }
    // Needs ends on different sides of the line, which both callers ensure; otherwise the divisor
    // could be zero. The coordinate across the line is set to `at` itself and not computed, so
    // rounding cannot put the new point outside. From (0, 0) to (10, 20) with x = 5, t is 0.5 and
    // the point is (5, 10).
    Gdiplus::PointF Crossing(const Gdiplus::PointF& from, const Gdiplus::PointF& to) const {
        const double t = vertical ? (at - from.X) / double{to.X - from.X} : (at - from.Y) / double{to.Y - from.Y};
        const auto along = [t](float a, float b) { return static_cast<float>(a + t * (b - a)); };
        return vertical ? Gdiplus::PointF(at, along(from.Y, to.Y)) : Gdiplus::PointF(along(from.X, to.X), at);
    }
};

std::vector<Side> SidesOf(const Window& window) {
    return {{true, window.left, true},
            {true, window.right, false},
            {false, window.top, true},
            {false, window.bottom, false}};
}

/// A closed figure cut to the window side by side. Each point inside keeps its winding number, whatever the rule.
std::vector<Gdiplus::PointF> CutPolygon(std::vector<Gdiplus::PointF> polygon, const Window& window) {
    // Each side cuts what the one before it left. The square (0,0), (10,0), (10,10), (0,10) cut at
    // right = 6 becomes (0,0), (6,0), (6,10), (0,10). Parts that fall apart stay joined by edges
    // along the window's side.
    for (const Side& side : SidesOf(window)) {
        std::vector<Gdiplus::PointF> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Gdiplus::PointF& from = polygon[i];
            const Gdiplus::PointF& to = polygon[(i + 1) % polygon.size()];
            if (side.Keeps(from)) kept.push_back(from);
            if (side.Keeps(from) != side.Keeps(to)) kept.push_back(side.Crossing(from, to));
        }
        polygon = std::move(kept);
    }
    return polygon;
}

/// The part of a segment inside the window, if any.
std::optional<std::pair<Gdiplus::PointF, Gdiplus::PointF>> CutSegment(Gdiplus::PointF from, Gdiplus::PointF to,
                                                                      const Window& window) {
    for (const Side& side : SidesOf(window)) {
        const bool keepsFrom = side.Keeps(from);
        const bool keepsTo = side.Keeps(to);
        // Also catches a segment that passes a corner. With a window from 0 to 10, (-6, 4) to (4,
        // -6) is first cut at the left to start at (0, -2); then both ends lie above the top and
        // nothing is left.
        if (!keepsFrom && !keepsTo) return std::nullopt;
        if (!keepsFrom) from = side.Crossing(from, to);
        if (!keepsTo) to = side.Crossing(from, to);
    }
    return std::pair{from, to};
}

/// An outline to be stroked keeps only its segments inside the window, as open figures.
void AddCutOutline(Gdiplus::GraphicsPath& target, const std::vector<Gdiplus::PointF>& points, bool closed,
                   const Window& window) {
    // Needs at least one point, since an open outline of none would wrap around to a huge count;
    // the caller passes two or more. A closed outline has one more segment, from the last point
    // back to the first.
    const size_t segments = closed ? points.size() : points.size() - 1;
    bool open = false;
    for (size_t i = 0; i < segments; ++i) {
        const auto cut = CutSegment(points[i], points[(i + 1) % points.size()], window);
        if (!cut) {
            open = false;
            continue;
        }
        // AddLine connects to the end of the current figure, so without a new figure a line would
        // bridge the gap where the outline was outside. Exact comparison works because CutSegment
        // returns an end that it does not cut unchanged.
        if (!open || cut->first.X != points[i].X || cut->first.Y != points[i].Y) target.StartFigure();
        target.AddLine(cut->first, cut->second);
        open = cut->second.X == points[(i + 1) % points.size()].X && cut->second.Y == points[(i + 1) % points.size()].Y;
    }
}

/// The points after `p0` of a cubic curve in straight segments. GDI+ would flatten it too, but by recursion that a
/// curve of this size can take past the end of the stack.
template <class Add>
void AddFlatCurve(Gdiplus::PointF p0, Gdiplus::PointF p1, Gdiplus::PointF p2, Gdiplus::PointF p3, Add add) {
    // In device pixels, because the caller has already transformed the points.
    constexpr double kTolerance = 0.25;
    constexpr double kMostSegments = 4096;
    // The bound on the segments that keeps the chords within the tolerance of the curve.
    const double bend = std::max(std::hypot(p0.X - 2.0 * p1.X + p2.X, p0.Y - 2.0 * p1.Y + p2.Y),
                                 std::hypot(p1.X - 2.0 * p2.X + p3.X, p1.Y - 2.0 * p2.Y + p3.Y));
    // With n equal steps a chord strays from the curve by at most 0.75 * bend / n². For (0,0),
    // (0,100), (100,100), (100,0) the bend is about 141.4, the root about 20.6, and the curve gets
    // 21 segments.
    const double wanted = std::ceil(std::sqrt(0.75 * bend / kTolerance));
    // Clamped before the cast, since a double too large for int has no defined conversion. A bend
    // of zero gives one segment, and so does one that is not finite. Where the upper bound
    // applies, the tolerance may be exceeded.
    const int segments = static_cast<int>(std::isfinite(wanted) ? std::clamp(wanted, 1.0, kMostSegments) : 1);
    // Starts at 1 because the caller's figure already ends with `p0`. The last step has t = 1 and
    // u = 0, so finite points end exactly on `p3`.
    for (int step = 1; step <= segments; ++step) {
        const double t = static_cast<double>(step) / segments;
        const double u = 1 - t;
        const auto at = [&](float a, float b, float c, float d) {
            return static_cast<float>(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d);
        };
        add(Gdiplus::PointF(at(p0.X, p1.X, p2.X, p3.X), at(p0.Y, p1.Y, p2.Y, p3.Y)));
    }
}

}  // namespace

Matrix GetDeviceTransform(Gdiplus::Graphics& graphics) {
    // The images of the origin and of one unit along each axis define the whole matrix. With a
    // scale of 2 and a shift of (10, 20) they are (10,20), (12,20) and (10,22), which gives 2, 0,
    // 0, 2, 10, 20.
    Gdiplus::PointF points[] = {{0, 0}, {1, 0}, {0, 1}};
    graphics.TransformPoints(Gdiplus::CoordinateSpaceDevice, Gdiplus::CoordinateSpaceWorld, points, 3);
    return {points[1].X - points[0].X,
            points[1].Y - points[0].Y,
            points[2].X - points[0].X,
            points[2].Y - points[0].Y,
            points[0].X,
            points[0].Y};
}

Gdiplus::Rect GetDeviceClipBounds(Gdiplus::Graphics& graphics) {
    const Win::SavedGraphicsState saved(graphics);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(1);
    // GDI+ reports the clip bounds in world units, so with unit, scale and transform neutral they
    // come out in pixels. The clip itself stays where it is on the device.
    graphics.ResetTransform();
    Gdiplus::Rect bounds;
    graphics.GetVisibleClipBounds(&bounds);
    return bounds;
}

std::optional<DeviceBox> GetDeviceBox(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path) {
    const INT count = path.GetPointCount();
    if (count <= 0) return std::nullopt;
    const Matrix toDevice = GetDeviceTransform(graphics);
    const Gdiplus::Matrix matrix = Win::ToGdiPlus(toDevice);
    Gdiplus::RectF reach;
    if (path.GetBounds(&reach, &matrix) != Gdiplus::Ok) return std::nullopt;
    const auto trusted = [](float value) { return std::isfinite(value) && std::fabs(value) <= kTrustedReach; };
    if (!trusted(reach.X) || !trusted(reach.Y) || !trusted(reach.GetRight()) || !trusted(reach.GetBottom())) {
        return std::nullopt;
    }
    // From here on the bounds are known; each early return below says only that the path is not an
    // upright rectangle.
    DeviceBox box{{reach.X, reach.Y, reach.GetRight(), reach.GetBottom()}, false};
    // One figure of four corners, closed or not, perhaps with its start repeated at the end.
    constexpr INT kCorners = 4;
    if (count != kCorners && count != kCorners + 1) return box;
    Gdiplus::PointF points[kCorners + 1];
    BYTE types[kCorners + 1];
    if (path.GetPathPoints(points, count) != Gdiplus::Ok || path.GetPathTypes(types, count) != Gdiplus::Ok) return box;
    // Point 0 is the start of the figure. A second start or a curve point among the others fails
    // the test, while the mask ignores the flag of a closed figure.
    for (INT i = 1; i < count; ++i) {
        if ((types[i] & Gdiplus::PathPointTypePathTypeMask) != Gdiplus::PathPointTypeLine) return box;
    }
    std::array<Point, kCorners> corners;
    for (INT i = 0; i < kCorners; ++i)
        corners[static_cast<size_t>(i)] = toDevice.Apply(Win::FromGdiPlus(points[i]));
    if (count > kCorners && toDevice.Apply(Win::FromGdiPlus(points[kCorners])) != corners[0]) return box;
    // Each side runs along an axis, and sides in turn along different ones: no bow tie, no corner twice.
    bool upright = true;
    // For (0,0), (10,0), (10,5), (0,5) the sides are across, down, across, down. The comparisons
    // are exact, so a slight slant or a rounding difference makes the box not upright.
    for (size_t i = 0; i < corners.size(); ++i) {
        const Point from = corners[i];
        const Point to = corners[(i + 1) % corners.size()];
        const Point next = corners[(i + 2) % corners.size()];
        const bool across = from.y == to.y && from.x != to.x && to.x == next.x && to.y != next.y;
        const bool down = from.x == to.x && from.y != to.y && to.y == next.y && to.x != next.x;
        upright = upright && (across || down);
    }
    if (!upright) return box;
    // The corners themselves, as exact as they are known, so that the same rectangle again is seen to hold this one.
    box.bounds = {std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y),
                  std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y)};
    box.upright = true;
    return box;
}

bool HoldsClip(const std::optional<DeviceBox>& box, const std::optional<Rect>& reach) {
    // The box holds the clip when the intersection gives `reach` back unchanged: a box from 0 to
    // 100 does so for a reach from 10 to 50. Without a box or a reach the answer is false.
    return box && reach && box->upright && !reach->IsEmpty() && box->bounds.Intersected(*reach) == *reach;
}

std::optional<Rect> NarrowReach(const std::optional<Rect>& reach, const std::optional<DeviceBox>& box) {
    // A path too far out to be trusted narrows the clip to no more than it was.
    if (!box) return reach;
    // The box need not be upright here, as the path lies within its bounds whatever its shape.
    // With no reach known yet, the bounds become the first.
    return reach ? reach->Intersected(box->bounds) : box->bounds;
}

// `bottom` is the least y and so becomes the top of the result. From 2.3 to 5.6 across gives 1 and
// 7, a width of 6. The coordinates must fit an INT, as those of a DeviceBox do.
Gdiplus::Rect GetPixelsAround(const Rect& box) {
    const auto left = static_cast<INT>(std::floor(box.left)) - 1;
    const auto top = static_cast<INT>(std::floor(box.bottom)) - 1;
    const auto right = static_cast<INT>(std::ceil(box.right)) + 1;
    const auto bottom = static_cast<INT>(std::ceil(box.top)) + 1;
    return Gdiplus::Rect(left, top, right - left, bottom - top);
}

std::optional<Gdiplus::Rect> GetDeviceClipRect(Gdiplus::Graphics& graphics) {
    Gdiplus::Region clip;
    if (graphics.GetClip(&clip) != Gdiplus::Ok) return std::nullopt;
    if (clip.IsInfinite(&graphics)) return GetDeviceClipBounds(graphics);
    // GetClip returns the region in world space, so the scans need the device matrix to come out
    // in pixels.
    const Gdiplus::Matrix toDevice = Win::ToGdiPlus(GetDeviceTransform(graphics));
    const UINT count = clip.GetRegionScansCount(&toDevice);
    // An empty clip is an empty rectangle; returning nothing would mean a clip of another shape.
    if (count == 0) return Gdiplus::Rect();
    Gdiplus::Rect scan;
    INT filled = 0;
    // The count is tested first because GetRegionScans writes every rectangle, and `scan` has room
    // for one.
    if (count > 1 || clip.GetRegionScans(&toDevice, &scan, &filled) != Gdiplus::Ok || filled != 1) {
        return std::nullopt;
    }
    return scan;
}

// The result refers either to `path` or to `storage`, so both must outlive its use. Whatever
// `storage` held before is lost when it is used.
Gdiplus::GraphicsPath& BoundToDevice(Gdiplus::Graphics& graphics, const ClipBoundsSource& clip,
                                     Gdiplus::GraphicsPath& path, Gdiplus::GraphicsPath& storage, PathPaint paint) {
    const Gdiplus::Matrix toDevice = Win::ToGdiPlus(GetDeviceTransform(graphics));
    Gdiplus::RectF reach;
    path.GetBounds(&reach, &toDevice);
    const auto trusted = [](float value) { return std::isfinite(value) && std::fabs(value) <= kTrustedReach; };
    const bool nearby = trusted(reach.X) && trusted(reach.Y) && trusted(reach.GetRight()) && trusted(reach.GetBottom());
    // A fill that lies wholly outside the clip paints nothing, but GDI+ would still take its time over it. The
    // clip is asked for only where it has to be for the cut below.
    const std::optional<Gdiplus::Rect> visible = clip(!nearby);
    // Left to fills, because the pen's width can carry a stroke into the clip although the points
    // of its path lie outside.
    if (visible && paint == PathPaint::Fill &&
        (reach.GetRight() < visible->X || reach.X > visible->GetRight() || reach.GetBottom() < visible->Y ||
         reach.Y > visible->GetBottom())) {
        storage.Reset();
        return storage;
    }
    if (nearby) return path;

    storage.Reset();
    // Set after Reset, which puts the fill mode back to its default.
    storage.SetFillMode(path.GetFillMode());
    const Matrix deviceTransform = GetDeviceTransform(graphics);
    const std::optional<Matrix> toWorld = deviceTransform.Inverted();
    const INT count = path.GetPointCount();
    std::vector<Gdiplus::PointF> points(static_cast<size_t>(std::max(count, 0)));
    std::vector<BYTE> types(points.size());
    // With a transform that has no inverse, or with points that cannot be read, the path returned
    // is empty and nothing is painted.
    if (!toWorld || count <= 0 || path.GetPathPoints(points.data(), count) != Gdiplus::Ok ||
        path.GetPathTypes(types.data(), count) != Gdiplus::Ok) {
        return storage;
    }
    // The cut is made in device pixels, the unit of both the window and the flattening tolerance.
    for (Gdiplus::PointF& point : points) {
        point = Win::ToGdiPlus(deviceTransform.Apply(Win::FromGdiPlus(point)));
    }

    // If the source gives no bounds, an empty rectangle at the origin stands in and the window
    // runs from -4096 to 4096 both ways.
    const Window window = VisibleWindow(visible.value_or(Gdiplus::Rect()));
    std::vector<Gdiplus::PointF> figure;
    bool closed = false;
    // Runs at a new start, at a close flag and after the last point. It empties `figure`, so a
    // second call in a row adds nothing. Figures with too few points are dropped, and an open
    // figure to be filled is closed by AddPolygon, as filling implies.
    const auto finishFigure = [&] {
        if (paint == PathPaint::Fill && figure.size() >= 3) {
            const std::vector<Gdiplus::PointF> cut = CutPolygon(figure, window);
            if (cut.size() >= 3) storage.AddPolygon(cut.data(), static_cast<INT>(cut.size()));
        } else if (paint == PathPaint::Stroke && figure.size() >= 2) {
            // A closed outline that needs no cut stays closed, so that its first point gets a join
            // and not two caps.
            if (closed && std::ranges::all_of(figure, [&](const auto& p) { return window.Holds(p); })) {
                storage.StartFigure();
                storage.AddLines(figure.data(), static_cast<INT>(figure.size()));
                storage.CloseFigure();
            } else {
                AddCutOutline(storage, figure, closed, window);
            }
        }
        figure.clear();
        closed = false;
    };
    const auto add = [&](const Gdiplus::PointF& point) {
        // A point that no arithmetic can place is left out.
        if (std::isfinite(point.X) && std::isfinite(point.Y)) figure.push_back(point);
    };
    for (size_t i = 0; i < points.size(); ++i) {
        const BYTE kind = types[i] & Gdiplus::PathPointTypePathTypeMask;
        if (kind == Gdiplus::PathPointTypeStart) finishFigure();
        // Curve points come in threes after the current point. Without a current point, or with
        // fewer than three left, they are added as plain points.
        if (kind == Gdiplus::PathPointTypeBezier && i + 2 < points.size() && !figure.empty()) {
            AddFlatCurve(figure.back(), points[i], points[i + 1], points[i + 2], add);
            // Moves to the third point of the curve, the one that carries the close flag tested
            // below.
            i += 2;
        } else {
            add(points[i]);
        }
        if (types[i] & Gdiplus::PathPointTypeCloseSubpath) {
            closed = true;
            finishFigure();
        }
    }
    finishFigure();
    const Gdiplus::Matrix back = Win::ToGdiPlus(*toWorld);
    // Back to world space, because the caller paints with the transform of the Graphics still in
    // place.
    storage.Transform(&back);
    return storage;
}

std::unique_ptr<Gdiplus::Graphics> CreateMatchingGraphics(Gdiplus::Bitmap& bitmap, Gdiplus::Graphics& model,
                                                          Gdiplus::Point origin) {
    auto graphics = std::make_unique<Gdiplus::Graphics>(&bitmap);
    // The device transform below already contains the model's page unit and scale; these neutral
    // values keep them from being applied twice.
    graphics->SetPageUnit(Gdiplus::UnitPixel);
    graphics->SetPageScale(1);
    // The shift comes after the device transform and so counts in pixels: with origin (100, 50),
    // device pixel (103, 52) lands on bitmap pixel (3, 2).
    const Matrix device = GetDeviceTransform(model) * Matrix::Translation(-origin.X, -origin.Y);
    const Gdiplus::Matrix transform = Win::ToGdiPlus(device);
    graphics->SetTransform(&transform);
    graphics->SetSmoothingMode(model.GetSmoothingMode());
    graphics->SetInterpolationMode(model.GetInterpolationMode());
    graphics->SetPixelOffsetMode(model.GetPixelOffsetMode());
    graphics->SetTextRenderingHint(model.GetTextRenderingHint());
    return graphics;
}

Gdiplus::Status DrawAtDevicePixels(Gdiplus::Graphics& graphics, Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& area,
                                   bool opaque) {
    return DrawPartAtDevicePixels(graphics, bitmap, area, area, opaque);
}

Gdiplus::Status DrawPartAtDevicePixels(Gdiplus::Graphics& graphics, Gdiplus::Bitmap& bitmap, const Gdiplus::Rect& area,
                                       const Gdiplus::Rect& part, bool opaque) {
    Gdiplus::Rect drawn;
    if (!Gdiplus::Rect::Intersect(drawn, area, part)) return Gdiplus::Ok;
    const Win::SavedGraphicsState saved(graphics);
    const Gdiplus::CompositingMode compositing = graphics.GetCompositingMode();
    if (opaque) graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(1);
    graphics.ResetTransform();
    // With nearest neighbour and no pixel offset, each bitmap pixel goes to one device pixel
    // without blending between neighbours.
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
    // Pixel (0, 0) of the bitmap belongs at the corner of `area`, so the source starts as far in
    // as `drawn` does: with `area` at x = 10 and `drawn` at 15, it starts at column 5.
    const Gdiplus::Status status = graphics.DrawImage(&bitmap, drawn, drawn.X - area.X, drawn.Y - area.Y, drawn.Width,
                                                      drawn.Height, Gdiplus::UnitPixel);
    graphics.SetCompositingMode(compositing);
    return status;
}

}  // namespace PDF::Content
