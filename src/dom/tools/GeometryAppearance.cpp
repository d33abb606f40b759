/*
 * Builds the appearances of line, square, circle, polygon, polyline and ink annotations, and holds
 * the line endings, ellipse path and array access that go with them. The constructors copy what is
 * needed from the annotation, and Build works from those copies: it resets the form, writes
 * opacity, colours and line style, paints the path and then sets the BBox. Squares and circles
 * keep the annotation's rectangle as that box. The others collect the points they draw, grow their
 * bounds by a margin and store the result in rect.
 */
#include "dom/tools/GeometryAppearance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "content/Graphics.h"
#include "content/OpContentStream.h"
#include "dom/annotations/Geometry.h"
#include "dom/annotations/MarkupSubtypes.h"
#include "dom/tools/CloudyBorder.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"

namespace PDF::DOM::Tools {
namespace {

using Content::FillRule;
using Content::IGraphics;
using Content::Paint;

/// Sizes of the endings, in border widths.
constexpr double kEndingHalfSize = 3;
constexpr double kArrowLength = 8.8;
constexpr double kArrowHalfWidth = 4.5;
constexpr double kSlashHalfLength = 9;
// In degrees, unlike the sizes above. Turn takes a negative angle as counterclockwise, so the
// slash leans 30 degrees that way from the line's perpendicular.
constexpr double kSlashTurn = -30;
/// Where a quarter ellipse's control points lie, as a share of the radius.
/// The sine of 45 degrees is half the square root of 2.
constexpr double kEllipseKappa = (std::numbers::sqrt2 / 2 - 0.5) * 8 / 3;

// Red sits in the lowest byte, so 0x0000FF gives 1, 0, 0.
void UnpackColor(uint32_t packed, double& red, double& green, double& blue) {
    red = (packed & 0xFF) / 255.0;
    green = (packed >> 8 & 0xFF) / 255.0;
    blue = (packed >> 16 & 0xFF) / 255.0;
}

// These are LineEnding numbers, so renumbering that enumeration would change which ends
// ShortenLine pulls in.
bool IsClosedEnding(int code) {
    return code >= 1 && code <= 5;
}

/// Turns by -angle degrees about the origin, then moves to `origin`.
Point Turn(Point local, double angle, Point origin) {
    // With y pointing up a positive angle is clockwise: at 90 degrees {1, 0} becomes {0, -1}.
    // LineAngle measures in the same sense, so the two must change together.
    const double radians = angle * std::numbers::pi / 180;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return {origin.x + local.x * cosine + local.y * sine, origin.y - local.x * sine + local.y * cosine};
}

// The collector may be null, as for the free text's callout, whose box does not depend on what is
// drawn.
void Add(PointCollector* collector, std::initializer_list<Point> points) {
    if (collector) collector->insert(collector->end(), points);
}

// Leaves the path open and unpainted; the caller strokes it, or closes it to get the last side.
void AddPolyline(IGraphics& sink, std::initializer_list<Point> points) {
    bool first = true;
    for (const Point p : points) {
        if (first)
            sink.MoveTo(p.x, p.y);
        else
            sink.LineTo(p.x, p.y);
        first = false;
    }
}

// The sides start inverted, left at plus and right at minus infinity, so the first point sets all
// four. Without points they stay inverted, which IsEmpty detects, while a single point gives a box
// of no size that is not empty.
struct Bounds {
    double left = std::numeric_limits<double>::infinity();
    double bottom = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double top = -std::numeric_limits<double>::infinity();

    explicit Bounds(const PointCollector& points) {
        for (const Point p : points) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
    }
    bool IsEmpty() const { return !(left <= right && bottom <= top); }
};

/// Writes the box of what was drawn, grown by `margin`, and keeps it as the generator's rectangle.
void SetBoundsBox(CPDFStream& form, const PointCollector& points, double margin, AnnotRect& rect) {
    const Bounds bounds(points);
    if (bounds.IsEmpty()) return;
    // AnnotRect is ordered left, top, right, bottom, but SetFormBBox takes left, bottom, right,
    // top. Without points neither rect nor the form's box is touched, so a caller that may have
    // none writes the box itself.
    rect = {bounds.left - margin, bounds.top + margin, bounds.right + margin, bounds.bottom - margin};
    SetFormBBox(rect.left, rect.bottom, rect.right, rect.top, 0, form);
}

/// The opacity state of the prologues: fills and strokes at the opacity, nothing added to earlier states.
CPDFDictionary& WriteOpacityState(CPDFStream& form, double opacity) {
    // Returned so that WriteGraphicsState can still change it: the content refers to the
    // dictionary by name, so an entry set after SetExtGState counts too.
    auto* state = form.New<CPDFDictionary>();
    state->SetBoolean("AIS", false);
    state->SetNumber("CA", opacity);
    state->SetNumber("ca", opacity);
    const std::string name = StreamDrawable::Of(form).MakeResourceName(state, ResourceCategory::ExtGState);
    GetFormContent(form).SetExtGState(name);
    return *state;
}

void WriteStrokeStyle(IGraphics& sink, int borderStyle, const std::vector<double>& dashes, double width) {
    // The dash array matters for the dashed style alone; otherwise no dash is written and the line
    // is solid, as in an initial graphics state.
    if (borderStyle == static_cast<int>(Annotations::BorderStyle::Dashed)) sink.SetDash({dashes, 0});
    sink.SetLineWidth(width);
}

}  // namespace

// Negates y to suit Turn: turned by this angle, the x axis points from q to p. For q {0, 0} and p
// {0, 10} the result is -90, and Turn then takes {1, 0} to {0, 1}. Equal points have no direction
// and give 0.
double LineAngle(Point p, Point q) {
    const double dx = p.x - q.x;
    const double dy = q.y - p.y;
    if (dx == 0 && dy == 0) return 0;
    return std::atan2(dy, dx) * 180 / std::numbers::pi;
}

// The angle has to turn the x axis from the end into the line, which is why callers add 180 at the
// far end. Square, circle and diamond ignore it. The collected points leave out the stroke's own
// width, so callers add a margin to the bounds.
void DrawLineEnding(IGraphics& sink, Point point, int code, PointCollector* collector, double angle, double width) {
    const double half = kEndingHalfSize * width;
    const auto turned = [&](double x, double y) { return Turn({x, y}, angle, point); };
    const auto ending = static_cast<Annotations::LineEnding>(code);
    switch (ending) {
        case Annotations::LineEnding::Square: {  // upright
            const Point corners[] = {{point.x - half, point.y - half},
                                     {point.x + half, point.y - half},
                                     {point.x + half, point.y + half},
                                     {point.x - half, point.y + half}};
            AddPolyline(sink, {corners[0], corners[1], corners[2], corners[3]});
            sink.CloseFillStroke(FillRule::NonZero);
            Add(collector, {corners[0], corners[1], corners[2], corners[3]});
            return;
        }
        case Annotations::LineEnding::Circle: {
            const AnnotRect box{point.x - half, point.y + half, point.x + half, point.y - half};
            AddEllipsePath(sink, box);
            sink.CloseFillStroke(FillRule::NonZero);
            Add(collector,
                {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}});
            return;
        }
        case Annotations::LineEnding::Diamond: {  // upright
            const Point corners[] = {{point.x - half, point.y},
                                     {point.x, point.y + half},
                                     {point.x + half, point.y},
                                     {point.x, point.y - half}};
            AddPolyline(sink, {corners[0], corners[1], corners[2], corners[3]});
            sink.CloseFillStroke(FillRule::NonZero);
            Add(collector, {corners[0], corners[1], corners[2], corners[3]});
            return;
        }
        case Annotations::LineEnding::OpenArrow:
        case Annotations::LineEnding::ClosedArrow:
        case Annotations::LineEnding::ROpenArrow:
        case Annotations::LineEnding::RClosedArrow: {
            const bool reversed =
                ending == Annotations::LineEnding::ROpenArrow || ending == Annotations::LineEnding::RClosedArrow;
            // Mirrors the arrow along the line. At angle 0 with a border of 2 the tip lies at 2
            // and the wings at 17.6, inside the line; reversed, they lie at -2 and -17.6, beyond
            // its end.
            const double side = reversed ? -1 : 1;
            const Point tip = turned(side * width, 0);
            const Point upper = turned(side * kArrowLength * width, kArrowHalfWidth * width);
            const Point lower = turned(side * kArrowLength * width, -kArrowHalfWidth * width);
            const bool closed =
                ending == Annotations::LineEnding::ClosedArrow || ending == Annotations::LineEnding::RClosedArrow;
            if (!reversed)
                AddPolyline(sink, {lower, tip, upper});
            else
                AddPolyline(sink, {upper, tip, lower});
            if (closed) {
                // The corner drawn first, so the outline returns to where it began.
                const Point back = reversed ? upper : lower;
                sink.LineTo(back.x, back.y);
                sink.CloseFillStroke(FillRule::NonZero);
            } else {
                sink.Stroke();
            }
            Add(collector, {tip, upper, lower});
            return;
        }
        case Annotations::LineEnding::Butt: {
            const Point from = turned(0, -half);
            const Point to = turned(0, half);
            AddPolyline(sink, {from, to});
            sink.Stroke();
            Add(collector, {from, to});
            return;
        }
        case Annotations::LineEnding::Slash: {
            // The inner Turn tilts the slash about the origin; the outer one adds the line's angle
            // and moves it to the end. With a border of 1 and angle 0 the top lies 4.5 left of the
            // point and about 7.8 above it.
            const Point top = Turn(Turn({0, kSlashHalfLength * width}, kSlashTurn, {}), angle, point);
            const Point bottom = Turn(Turn({0, -kSlashHalfLength * width}, kSlashTurn, {}), angle, point);
            AddPolyline(sink, {bottom, top});
            sink.Stroke();
            Add(collector, {bottom, top});
            return;
        }
        // An end without a shape still counts for the bounds.
        default: Add(collector, {point}); return;
    }
}

// Four curves run clockwise from the top, meeting at the middles of the sides. In a box of 20 by
// 10 the radii are 10 and 5, and the control points lie about 5.52 and 2.76 from those middles.
// The caller closes and paints the path.
void AddEllipsePath(IGraphics& sink, const AnnotRect& box) {
    const double rx = (box.right - box.left) / 2;
    const double ry = (box.top - box.bottom) / 2;
    const double cx = box.left + rx;
    const double cy = box.bottom + ry;
    const double kx = kEllipseKappa * rx;
    const double ky = kEllipseKappa * ry;
    sink.MoveTo(cx, box.top);
    sink.CurveTo(cx + kx, box.top, box.right, cy + ky, box.right, cy);
    sink.CurveTo(box.right, cy - ky, cx + kx, box.bottom, cx, box.bottom);
    sink.CurveTo(cx - kx, box.bottom, box.left, cy - ky, box.left, cy);
    sink.CurveTo(box.left, cy + ky, cx - kx, box.top, cx, box.top);
}

CGeometryAppearance::CGeometryAppearance(const Annotations::CPDFGeometryAnnotation& annotation) {
    opacity = annotation.GetOpacity();
    UnpackColor(annotation.GetColorRGB(), red, green, blue);
    uint32_t interior = 0;
    noInteriorColor = !annotation.GetInteriorColorRGB(interior);
    UnpackColor(interior, interiorRed, interiorGreen, interiorBlue);
    startEnding = static_cast<int>(annotation.GetLineEndingStart());
    endEnding = static_cast<int>(annotation.GetLineEndingEnd());
    const Annotations::RectDifferences insets = annotation.GetRectDifferences();
    insetLeft = insets.left;
    insetTop = insets.top;
    insetRight = insets.right;
    insetBottom = insets.bottom;
    borderEffect = annotation.GetBorderEffectStyle();
    cloudIntensity = annotation.GetBorderEffectIntensity();
    borderWidth = annotation.GetBorderWidth();
    borderStyle = static_cast<int>(annotation.GetBorderStyle());
    dashes = annotation.GetBorder();
    rect = annotation.GetAnnotRect();
}

void CGeometryAppearance::WriteGraphicsState(CPDFStream& form) {
    CPDFDictionary& state = WriteOpacityState(form, opacity);
    IGraphics& sink = GetFormContent(form);
    if (!noStrokeColor) sink.SetRGBColor(red, green, blue, Paint::Stroke);
    // Without an interior colour fills become fully transparent, so the endings can use
    // CloseFillStroke either way. Whatever must show a fill afterwards needs a new state, as the
    // free text's text does.
    if (noInteriorColor)
        state.SetNumber("ca", 0);
    else
        sink.SetRGBColor(interiorRed, interiorGreen, interiorBlue, Paint::Fill);
    WriteStrokeStyle(sink, borderStyle, dashes, borderWidth);
}

void CGeometryAppearance::ShortenLine(Point& start, Point& end, double distance) const {
    if (!IsClosedEnding(startEnding) && !IsClosedEnding(endEnding)) return;
    // The vector points from end to start, so both moves below go inwards. From {0, 0} to {10, 0}
    // by 2 the step is {-2, 0}, which gives {2, 0} and {8, 0} when both endings are closed. A line
    // shorter than the distance stays as it is, and the test for 0 guards the division.
    const Point v = start - end;
    const double length = std::hypot(v.x, v.y);
    if (length < distance || length == 0) return;
    const Point step = v * (distance / length);
    if (IsClosedEnding(startEnding)) start = start - step;
    if (IsClosedEnding(endEnding)) end = end + step;
}

// The middle of the border's stroke, whose outer edge then lies on the inset rectangle. From 0 to
// 100 with insets of 5 and a border of 2 the box runs from 6 to 94, and the left stroke covers 5
// to 7.
AnnotRect CGeometryAppearance::GetInnerBox() const {
    const double half = borderWidth / 2;
    return {rect.left + insetLeft + half, rect.top - insetTop - half, rect.right - insetRight - half,
            rect.bottom + insetBottom + half};
}

CLineAppearance::CLineAppearance(const Annotations::CPDFLineAnnotation& line)
    : CGeometryAppearance(line),
      startPoint(line.GetStartPoint()),
      endPoint(line.GetEndPoint()),
      leaderLength(line.GetLeaderLineLength()),
      leaderExtension(line.GetLeaderLineExtension()),
      leaderOffset(line.GetLeaderLineOffset()),
      caption(line.HasCaption()),
      captionPosition(static_cast<int>(line.GetCaptionPosition())),
      captionOffsetX(line.GetCaptionOffsetX()),
      captionOffsetY(line.GetCaptionOffsetY()) {}

void CLineAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    ResetFormXObject(*form);
    WriteGraphicsState(*form);
    IGraphics& sink = GetFormContent(*form);
    PointCollector collector;

    // Leader lines run from the end points, clockwise of the line's direction for a positive length, and the
    // line itself is drawn where they end.
    Point a = startPoint;
    Point b = endPoint;
    const Point along = b - a;
    const double length = std::hypot(along.x, along.y);
    // A line of no length has no normal, so it gets no leader lines.
    if (leaderLength != 0 && length > 0) {
        const double side = leaderLength > 0 ? 1 : -1;
        // For a line from {0, 0} to {100, 0} with a leader length of 20, offset 5 and extension 3,
        // the normal is {0, -1}: the leader lines run from y -5 to -28, and the line is drawn at
        // -25. Negative offsets and extensions count as 0.
        const Point normal{along.y / length * side, -along.x / length * side};
        const double reach = std::abs(leaderLength) + std::max(leaderOffset, 0.0);
        for (const Point end : {a, b}) {
            const Point from = end + normal * std::max(leaderOffset, 0.0);
            const Point to = end + normal * (reach + std::max(leaderExtension, 0.0));
            AddPolyline(sink, {from, to});
            sink.Stroke();
            Add(&collector, {from, to});
        }
        a = a + normal * reach;
        b = b + normal * reach;
    }

    const Point lineStart = a;
    const Point lineEnd = b;
    ShortenLine(a, b, borderWidth);
    AddPolyline(sink, {a, b});
    sink.Stroke();
    const double angle = LineAngle(lineEnd, lineStart);
    DrawLineEnding(sink, a, startEnding, &collector, angle, borderWidth);
    DrawLineEnding(sink, b, endEnding, &collector, angle + 180, borderWidth);
    // The line's own ends too: an arrow's tip lies inside the line, which must not be cut off.
    Add(&collector, {a, b});
    SetBoundsBox(*form, collector, borderWidth / 2, rect);
}

CSquareCircleAppearance::CSquareCircleAppearance(const Annotations::CPDFGeometryAnnotation& annotation, bool square)
    : CGeometryAppearance(annotation), square(square) {}

void CSquareCircleAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    ResetFormXObject(*form);
    WriteGraphicsState(*form);
    IGraphics& sink = GetFormContent(*form);
    const AnnotRect inner = GetInnerBox();
    const bool cloudy = borderEffect == 1;
    if (square && cloudy) {
        AddCloudRectangle(inner, cloudIntensity, borderWidth, sink);
    } else if (square) {
        AddPolyline(sink, {{inner.left, inner.bottom},
                           {inner.right, inner.bottom},
                           {inner.right, inner.top},
                           {inner.left, inner.top}});
    } else if (cloudy) {
        AddCloudEllipse(inner, sink);
    } else {
        AddEllipsePath(sink, inner);
    }
    if (!noInteriorColor)
        sink.CloseFillStroke(FillRule::NonZero);
    else if (cloudy)
        sink.Stroke();
    else
        sink.CloseStroke();
    // What is drawn outside this box is clipped. With insets of 0 or more, GetInnerBox keeps a
    // plain border within it.
    SetFormBBox(rect.left, rect.bottom, rect.right, rect.top, 0, *form);
}

void CSquareCircleAppearance::AddCloudEllipse(const AnnotRect& box, IGraphics& sink) const {
    // The namespace is needed because this member hides the function of the same name.
    Tools::AddCloudEllipse(box, cloudIntensity, borderWidth, sink);
}

CPolygonPolyLineAppearance::CPolygonPolyLineAppearance(const Annotations::CPDFPolygonPolyLineAnnotation& annotation)
    : CGeometryAppearance(annotation),
      vertices(annotation.GetVertices()),
      polygon(annotation.GetAnnotationType() == Annotations::AnnotationType::Polygon) {}

void CPolygonPolyLineAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    ResetFormXObject(*form);
    WriteGraphicsState(*form);
    if (vertices.empty()) {
        // Nothing is drawn, and the box stays the rectangle.
        SetFormBBox(rect.left, rect.bottom, rect.right, rect.top, 0, *form);
        return;
    }
    IGraphics& sink = GetFormContent(*form);
    const bool cloudy = polygon && borderEffect == 1;
    if (cloudy) {
        AddCloudPolygon(sink);
    } else {
        sink.MoveTo(vertices.front().x, vertices.front().y);
        // A polygon stays one path, closed and painted below. A polyline is stroked segment by
        // segment, so its segments are not joined and a dash pattern starts afresh at each vertex.
        // The last vertex gets no MoveTo, as nothing follows it.
        for (size_t i = 1; i < vertices.size(); ++i) {
            sink.LineTo(vertices[i].x, vertices[i].y);
            if (polygon) continue;
            sink.Stroke();
            if (i + 1 < vertices.size()) sink.MoveTo(vertices[i].x, vertices[i].y);
        }
    }
    if (polygon) {
        if (noInteriorColor)
            sink.CloseStroke();
        else
            sink.CloseFillStroke(FillRule::NonZero);
    }

    PointCollector collector;
    // A single vertex gives the endings no direction, so it gets none.
    if (vertices.size() >= 2) {
        const size_t last = vertices.size() - 1;
        // Both angles lead from the end vertex into the polyline, the second through the added
        // 180.
        DrawLineEnding(sink, vertices[0], startEnding, &collector, LineAngle(vertices[1], vertices[0]), borderWidth);
        DrawLineEnding(sink, vertices[last], endEnding, &collector, LineAngle(vertices[last], vertices[last - 1]) + 180,
                       borderWidth);
    }
    // Brings in the inner vertices, and a single vertex that got no endings.
    collector.insert(collector.end(), vertices.begin(), vertices.end());
    // The bumps of a cloud reach beyond the vertices; the box takes them in.
    const double margin = cloudy ? GetCloudReach(cloudIntensity, borderWidth) + borderWidth : borderWidth / 2;
    SetBoundsBox(*form, collector, margin, rect);
}

void CPolygonPolyLineAppearance::AddCloudPolygon(IGraphics& sink) const {
    Tools::AddCloudPolygon(vertices, cloudIntensity, borderWidth, sink);
}

// With a null annotation the fields keep their defaults and Build draws no strokes.
CInkAppearance::CInkAppearance(const Annotations::CPDFInkAnnotation* annotation) {
    if (!annotation) return;
    opacity = annotation->GetOpacity();
    rect = annotation->GetAnnotRect();
    UnpackColor(annotation->GetColorRGB(), red, green, blue);
    borderWidth = annotation->GetBorderWidth();
    borderStyle = static_cast<int>(annotation->GetBorderStyle());
    dashes = annotation->GetBorder();
    strokes = annotation->GetStrokes();
}

void CInkAppearance::WriteGraphicsState(CPDFStream& form) {
    WriteOpacityState(form, opacity);
    IGraphics& sink = GetFormContent(form);
    sink.SetRGBColor(red, green, blue, Paint::Stroke);
    WriteStrokeStyle(sink, borderStyle, dashes, borderWidth);
}

void CInkAppearance::Build(CPDFStream* form, IProgress*) {
    if (!form) return;
    ResetFormXObject(*form);
    WriteGraphicsState(*form);
    SetAppearanceOpacity(opacity, *form);
    IGraphics& sink = GetFormContent(*form);
    constexpr int32_t kRoundCap = 1;
    sink.SetLineCap(kRoundCap);
    PointCollector collector;
    for (const std::vector<Point>& stroke : strokes) {
        if (!stroke.empty()) sink.MoveTo(stroke.front().x, stroke.front().y);
        // Starts at the first point again, so a stroke of one point becomes a line of no length,
        // which the round cap paints as a dot.
        for (const Point p : stroke)
            sink.LineTo(p.x, p.y);
        sink.Stroke();
        collector.insert(collector.end(), stroke.begin(), stroke.end());
    }
    // Without a point there is nothing to bound, and the rectangle stays the box.
    if (collector.empty())
        SetFormBBox(rect.left, rect.bottom, rect.right, rect.top, 0, *form);
    else
        SetBoundsBox(*form, collector, borderWidth, rect);
}

// A null array, a missing entry and an entry that is not a number all give the fallback.
double GetArrayNumber(double fallback, const CPDFArray* array, size_t index) {
    const CPDFNumber* number = array ? array->GetNumber(index) : nullptr;
    return number ? number->GetValue() : fallback;
}

std::string_view GetArrayName(const CPDFArray* array, size_t index) {
    const CPDFName* name = array ? array->GetName(index) : nullptr;
    return name ? std::string_view(name->GetValue()) : std::string_view("None");
}

void SetArrayName(size_t index, CPDFArray* array, std::string_view name) {
    if (!array) return;
    // Padding is "None" rather than an empty name, which no reader knows as a line ending.
    while (array->GetCount() < index)
        array->AddName("None");
    // A name is changed in place. Another kind of entry is replaced by inserting before it and
    // removing what moved back: [None, 5] at index 1 becomes [None, name, 5], then [None, name].
    // At the array's end nothing needs removing.
    if (CPDFName* existing = array->GetName(index)) {
        existing->SetValue(name);
        return;
    }
    array->Insert(index, array->New<CPDFName>(name));
    if (index + 1 < array->GetCount()) array->RemoveAt(index + 1);
}

// Points lie flat as x, y pairs, so point 1 is entries 2 and 3. Each coordinate falls back on its
// own.
Point GetArrayPoint(size_t index, Point fallback, const CPDFArray* array) {
    if (!array) return fallback;
    return {GetArrayNumber(fallback.x, array, 2 * index), GetArrayNumber(fallback.y, array, 2 * index + 1)};
}

void SetArrayPoint(size_t index, CPDFArray* array, Point point, Point fill) {
    if (!array) return;
    // For index 2 an empty array gets the fill point twice, and the new point becomes entries 4
    // and 5.
    while (array->GetCount() < 2 * index) {
        array->AddNumber(fill.x);
        array->AddNumber(fill.y);
    }
    const auto setAt = [array](size_t at, double value) {
        if (CPDFNumber* number = array->GetNumber(at)) {
            number->SetValue(value);
        } else if (at < array->GetCount()) {
            array->Insert(at, array->New<CPDFNumber>(value));
            array->RemoveAt(at + 1);
        } else {
            array->AddNumber(value);
        }
    };
    // The x goes first: past the end setAt can only append, so y lands in its place only once x is
    // there.
    setAt(2 * index, point.x);
    setAt(2 * index + 1, point.y);
}

}  // namespace PDF::DOM::Tools
