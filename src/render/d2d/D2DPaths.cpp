// Path construction, painting, clipping and the line style of the Direct2D renderer.

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Direct2D.h"
#include "platform/GdiPlus.h"
#include "render/GraphicsState.h"
#include "render/d2d/D2DGlyphCache.h"
#include "render/d2d/D2DGraphics.h"

namespace PDF::Content {
namespace {

D2D1_POINT_2F ToPoint(double x, double y) {
    return {static_cast<FLOAT>(x), static_cast<FLOAT>(y)};
}

D2D1_FILL_MODE ToFillMode(FillRule rule) {
    return rule == FillRule::EvenOdd ? D2D1_FILL_MODE_ALTERNATE : D2D1_FILL_MODE_WINDING;
}

/// Lines thinner than this are drawn one device pixel wide.
constexpr double kThinnestLine = 0.01;

/// A stroke whose outline would have more points than this is drawn by Direct2D without its style: this Direct2D
/// takes time that grows with the square of the points to fill an outline that crosses itself, as the outlines of
/// strokes do. Round joins and caps give so many points that their strokes are never outlined.
constexpr INT kMostOutlinePoints = 1500;
/// About how many points of its outline each point of a path gives without round joins or caps.
constexpr INT kOutlinePointsPerPoint = 2;

/// How far, in device pixels, the outline of a stroke may stray from its curves.
constexpr double kOutlineFlatness = 0.25;

Gdiplus::LineJoin ToGdiPlus(D2D1_LINE_JOIN join) {
    switch (join) {
        case D2D1_LINE_JOIN_ROUND: return Gdiplus::LineJoinRound;
        case D2D1_LINE_JOIN_BEVEL: return Gdiplus::LineJoinBevel;
        default: return Gdiplus::LineJoinMiter;
    }
}

Gdiplus::LineCap ToGdiPlus(D2D1_CAP_STYLE cap) {
    switch (cap) {
        case D2D1_CAP_STYLE_ROUND: return Gdiplus::LineCapRound;
        case D2D1_CAP_STYLE_SQUARE: return Gdiplus::LineCapSquare;
        default: return Gdiplus::LineCapFlat;
    }
}

/// How far, in device pixels, a cubic curve may stray where this Direct2D draws it as a quadratic one.
constexpr double kCurveTolerance = 0.2;
/// The most pieces a cubic curve is cut into for such a Direct2D.
constexpr double kMostCurvePieces = 64;

D2D1_POINT_2F Mix(const D2D1_POINT_2F& a, double wa, const D2D1_POINT_2F& b, double wb) {
    return {static_cast<FLOAT>(a.x * wa + b.x * wb), static_cast<FLOAT>(a.y * wa + b.y * wb)};
}

/// The point and the tangent at `t` of the cubic curve of `p`.
std::pair<D2D1_POINT_2F, D2D1_POINT_2F> PointAndTangent(const D2D1_POINT_2F (&p)[4], double t) {
    const double u = 1 - t;
    const auto at = [&](auto pick) {
        return u * u * u * pick(p[0]) + 3 * u * u * t * pick(p[1]) + 3 * u * t * t * pick(p[2]) +
               t * t * t * pick(p[3]);
    };
    const auto slope = [&](auto pick) {
        return 3 * u * u * (pick(p[1]) - pick(p[0])) + 6 * u * t * (pick(p[2]) - pick(p[1])) +
               3 * t * t * (pick(p[3]) - pick(p[2]));
    };
    const auto x = [](const D2D1_POINT_2F& point) { return double(point.x); };
    const auto y = [](const D2D1_POINT_2F& point) { return double(point.y); };
    return {{static_cast<FLOAT>(at(x)), static_cast<FLOAT>(at(y))},
            {static_cast<FLOAT>(slope(x)), static_cast<FLOAT>(slope(y))}};
}

/// Adds the cubic curve from `from`. With `pixelsPerUnit` not 0 it is cut into pieces, each of which a quadratic
/// curve follows within the tolerance: the error of that stand-in shrinks with the cube of the pieces.
void AddBezier(ID2D1GeometrySink& sink, const D2D1_POINT_2F& from, const D2D1_POINT_2F (&to)[3], double pixelsPerUnit) {
    const D2D1_POINT_2F p[4] = {from, to[0], to[1], to[2]};
    const double dx = p[3].x - 3.0 * p[2].x + 3.0 * p[1].x - p[0].x;
    const double dy = p[3].y - 3.0 * p[2].y + 3.0 * p[1].y - p[0].y;
    // A quadratic stand-in strays by up to sqrt(3) / 36 of the curve's third difference.
    const double stray = std::hypot(dx, dy) * pixelsPerUnit * std::sqrt(3.0) / 36;
    const double pieces = std::clamp(std::ceil(std::cbrt(stray / kCurveTolerance)), 1.0, kMostCurvePieces);
    if (!(pieces > 1)) {
        sink.AddBezier({to[0], to[1], to[2]});
        return;
    }
    const double step = 1 / pieces;
    auto [start, startSlope] = PointAndTangent(p, 0);
    for (int piece = 1; piece <= static_cast<int>(pieces); ++piece) {
        const bool last = piece == static_cast<int>(pieces);
        auto [end, endSlope] = PointAndTangent(p, last ? 1 : piece * step);
        if (last) end = p[3];
        sink.AddBezier({Mix(start, 1, startSlope, step / 3), Mix(end, 1, endSlope, -step / 3), end});
        start = end;
        startSlope = endSlope;
    }
}

/// Gives the segment to the sink; `at` is the current point, which it moves.
void Replay(ID2D1GeometrySink& sink, const PathSegment& segment, D2D1_POINT_2F& at, double pixelsPerUnit) {
    switch (segment.kind) {
        case PathSegment::Begin: sink.BeginFigure(segment.points[0], D2D1_FIGURE_BEGIN_FILLED); break;
        case PathSegment::Line: sink.AddLine(segment.points[0]); break;
        case PathSegment::Bezier: AddBezier(sink, at, segment.points, pixelsPerUnit); break;
        case PathSegment::EndOpen: sink.EndFigure(D2D1_FIGURE_END_OPEN); return;
        case PathSegment::EndClosed: sink.EndFigure(D2D1_FIGURE_END_CLOSED); return;
    }
    at = segment.kind == PathSegment::Bezier ? segment.points[2] : segment.points[0];
}

}  // namespace

double D2DGraphics::GetCurveSplitting() const {
    if (!m_factory || Win::CubicCurvesKept(*m_factory.Get())) return 0;
    const Point scale = GetScale();
    const double stretch = LargestStretch(m_state->ctm * Matrix::Scaling(scale.x, scale.y));
    return std::isfinite(stretch) ? stretch : 0;
}

void D2DGraphics::AddSegment(const PathSegment& segment) {
    Replay(*m_sink, segment, m_sinkPoint, GetCurveSplitting());
    m_segments.push_back(segment);
}

void D2DGraphics::ReplaySegments(ID2D1GeometrySink& sink) const {
    const double splitting = GetCurveSplitting();
    D2D1_POINT_2F at{};
    for (const PathSegment& segment : m_segments)
        Replay(sink, segment, at, splitting);
}

std::unique_ptr<Gdiplus::GraphicsPath> D2DGraphics::GetFigures() const {
    std::vector<Gdiplus::PointF> points;
    std::vector<BYTE> types;
    size_t figureStart = 0;
    const auto add = [&](const D2D1_POINT_2F& point, Gdiplus::PathPointType type) {
        points.push_back({point.x, point.y});
        types.push_back(static_cast<BYTE>(type));
    };
    // A figure of one point strokes nothing, and GDI+ refuses to widen a path that holds one.
    const auto dropLoneStart = [&] {
        if (points.size() == figureStart + 1) {
            points.pop_back();
            types.pop_back();
        }
    };
    for (const PathSegment& segment : m_segments) {
        switch (segment.kind) {
            case PathSegment::Begin:
                dropLoneStart();
                figureStart = points.size();
                add(segment.points[0], Gdiplus::PathPointTypeStart);
                break;
            case PathSegment::Line: add(segment.points[0], Gdiplus::PathPointTypeLine); break;
            case PathSegment::Bezier:
                for (const D2D1_POINT_2F& point : segment.points)
                    add(point, Gdiplus::PathPointTypeBezier);
                break;
            case PathSegment::EndOpen: break;
            case PathSegment::EndClosed:
                if (points.size() > figureStart + 1) types.back() |= Gdiplus::PathPointTypeCloseSubpath;
                break;
        }
    }
    dropLoneStart();
    if (points.empty()) return std::make_unique<Gdiplus::GraphicsPath>();
    return std::make_unique<Gdiplus::GraphicsPath>(points.data(), types.data(), static_cast<INT>(points.size()));
}

void D2DGraphics::StrokeGeometry(ID2D1Geometry& geometry,
                                 const std::function<std::unique_ptr<Gdiplus::GraphicsPath>()>& figures) {
    ID2D1Brush* const brush = GetBrush(Paint::Stroke);
    if (!brush || !m_drawingTarget || !m_factory) return;
    const float width = GetStrokeWidth();
    const auto draw = [&] {
        if (ID2D1StrokeStyle* const style = GetStrokeStyle())
            m_drawingTarget->DrawGeometry(&geometry, brush, width, style);
    };
    if (Win::StrokeStylesApply(*m_factory.Get())) return draw();
    const std::unique_ptr<Gdiplus::GraphicsPath> outline = figures();
    if (!outline || outline->GetPointCount() == 0) return;
    const D2D1_STROKE_STYLE_PROPERTIES& style = m_state->stroke;
    if (style.lineJoin == D2D1_LINE_JOIN_ROUND || style.startCap == D2D1_CAP_STYLE_ROUND ||
        outline->GetPointCount() > kMostOutlinePoints / kOutlinePointsPerPoint)
        return draw();
    // The outline is made in user space scaled to about the size of device pixels, and further where the line is
    // thinner than one: a GDI+ pen is never thinner than one unit of the path it widens.
    const Point scale = GetScale();
    const double stretch = LargestStretch(m_state->ctm * Matrix::Scaling(scale.x, scale.y));
    const double pixels = stretch > 0 && std::isfinite(stretch) ? stretch : 1;
    const double units = width > 0 && width * pixels < 1 ? 1 / width : pixels;
    const double flatness = kOutlineFlatness * units / pixels;
    LineStyle line;
    line.width = width * units;
    for (const float length : m_state->dashes)
        line.dashes.push_back(length * units);
    line.dashPhase = m_state->stroke.dashOffset * units;
    line.join = ToGdiPlus(m_state->stroke.lineJoin);
    line.cap = ToGdiPlus(m_state->stroke.startCap);
    line.miterLimit = m_state->stroke.miterLimit;
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), static_cast<Gdiplus::REAL>(line.width));
    ApplyLineStyle(pen, line, true, false);
    const Gdiplus::Matrix toUnits = Win::ToGdiPlus(Matrix::Scaling(units, units));
    const Gdiplus::Matrix fromUnits = Win::ToGdiPlus(Matrix::Scaling(1 / units, 1 / units));
    outline->Transform(&toUnits);
    if (Win::WidenPath(*outline, pen, nullptr, static_cast<float>(flatness)) != Gdiplus::Ok) return draw();
    outline->Transform(&fromUnits);
    outline->SetFillMode(Gdiplus::FillModeWinding);
    if (const Win::ComPtr<ID2D1PathGeometry> area = CreateGeometry(*m_factory.Get(), *outline))
        m_drawingTarget->FillGeometry(area.Get(), brush);
}

std::optional<Rect> D2DGraphics::GetUprightRectangle() const {
    const Matrix& ctm = m_state->ctm;
    if (!(ctm.b == 0 && ctm.c == 0) && !(ctm.a == 0 && ctm.d == 0)) return std::nullopt;
    // One figure of four corners, closed or open, perhaps with a last side back to its start; figures of a single
    // point beside it cover nothing.
    std::vector<D2D1_POINT_2F> corners;
    std::vector<D2D1_POINT_2F> figure;
    const auto endFigure = [&] {
        if (figure.size() > 1) {
            if (!corners.empty()) return false;
            corners = std::move(figure);
        }
        figure.clear();
        return true;
    };
    for (const PathSegment& segment : m_segments) {
        if (segment.kind == PathSegment::Begin) {
            if (!endFigure()) return std::nullopt;
            figure.push_back(segment.points[0]);
        } else if (segment.kind == PathSegment::Line && !figure.empty()) {
            figure.push_back(segment.points[0]);
        } else if (segment.kind != PathSegment::EndOpen && segment.kind != PathSegment::EndClosed) {
            return std::nullopt;
        }
    }
    if (!endFigure()) return std::nullopt;
    if (corners.size() == 5 && corners[4].x == corners[0].x && corners[4].y == corners[0].y) corners.pop_back();
    if (corners.size() != 4) return std::nullopt;
    const auto upright = [&corners](bool acrossFirst) {
        for (size_t i = 0; i < 4; ++i) {
            const D2D1_POINT_2F& from = corners[i];
            const D2D1_POINT_2F& to = corners[(i + 1) % 4];
            if ((i % 2 == 0) == acrossFirst ? from.y != to.y : from.x != to.x) return false;
        }
        return true;
    };
    if (!upright(true) && !upright(false)) return std::nullopt;
    const auto [left, right] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const auto [bottom, top] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    return Rect{left, bottom, right, top};
}

void D2DGraphics::NewPath() {
    if (m_clipPending && m_path && m_target) {
        Win::ComPtr<ID2D1Geometry> clip;
        if (m_clipRule == m_pathRule) {
            clip = m_path;
        } else if (m_factory) {
            Win::ComPtr<ID2D1PathGeometry> copy;
            Win::ComPtr<ID2D1GeometrySink> sink;
            if (SUCCEEDED(m_factory->CreatePathGeometry(copy.Put())) && SUCCEEDED(copy->Open(sink.Put()))) {
                // The figures are replayed from the record: not every Direct2D can stream a path into another.
                ReplaySegments(*sink);
                sink->SetFillMode(ToFillMode(m_clipRule));
                if (SUCCEEDED(sink->Close())) clip = copy;
            }
        }
        if (clip) PushClip(*clip.Get(), GetUprightRectangle());
    }
    m_path.Reset();
    m_sink.Reset();
    m_segments.clear();
    if (m_factory && SUCCEEDED(m_factory->CreatePathGeometry(m_path.Put())) && SUCCEEDED(m_path->Open(m_sink.Put())))
        m_sink->SetSegmentFlags(D2D1_PATH_SEGMENT_NONE);
    m_clipPending = false;
    m_figureOpen = false;
    m_hasCurrentPoint = false;
}

void D2DGraphics::FinishPath(FillRule rule) {
    if (!m_sink) return;
    if (m_figureOpen) {
        AddSegment({PathSegment::EndOpen});
        m_figureOpen = false;
    }
    m_sink->SetFillMode(ToFillMode(rule));
    m_sink->Close();
    m_sink.Reset();
    m_pathRule = rule;
}

void D2DGraphics::MoveTo(double x, double y) {
    if (!m_sink) return;
    if (m_figureOpen) AddSegment({PathSegment::EndOpen});
    AddSegment({PathSegment::Begin, {ToPoint(x, y)}});
    m_currentPoint = {x, y};
    m_figureStart = m_currentPoint;
    m_figureOpen = true;
    m_hasCurrentPoint = true;
}

void D2DGraphics::BeginFigureIfClosed() {
    // After h the current point is where the closed figure began, and a segment starts a new figure there.
    if (m_figureOpen || !m_hasCurrentPoint) return;
    AddSegment({PathSegment::Begin, {ToPoint(m_figureStart.x, m_figureStart.y)}});
    m_currentPoint = m_figureStart;
    m_figureOpen = true;
}

void D2DGraphics::LineTo(double x, double y) {
    if (!m_sink || !m_hasCurrentPoint) return;
    BeginFigureIfClosed();
    AddSegment({PathSegment::Line, {ToPoint(x, y)}});
    m_currentPoint = {x, y};
}

void D2DGraphics::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!m_sink || !m_hasCurrentPoint) return;
    BeginFigureIfClosed();
    AddSegment({PathSegment::Bezier, {ToPoint(x1, y1), ToPoint(x2, y2), ToPoint(x3, y3)}});
    m_currentPoint = {x3, y3};
}

void D2DGraphics::CurveToV(double x1, double y1, double x2, double y2, CurveForm form) {
    if (!m_hasCurrentPoint) return;
    if (form == CurveForm::V) {
        const Point start = m_figureOpen ? m_currentPoint : m_figureStart;
        CurveTo(start.x, start.y, x1, y1, x2, y2);
    } else {
        CurveTo(x1, y1, x2, y2, x2, y2);
    }
}

void D2DGraphics::ClosePath() {
    if (!m_sink || !m_figureOpen) return;
    AddSegment({PathSegment::EndClosed});
    m_figureOpen = false;
    m_currentPoint = m_figureStart;
}

void D2DGraphics::EndPath() {
    FinishPath(FillRule::EvenOdd);
    NewPath();
}

void D2DGraphics::PaintPath(bool fill, bool stroke, FillRule rule) {
    FinishPath(rule);
    if (m_path && m_drawingTarget) {
        const bool masked = PushSoftMask();
        if (fill) {
            if (ID2D1Brush* const brush = GetBrush(Paint::Fill); brush && !DrawThinFill(*brush)) {
                m_drawingTarget->FillGeometry(m_path.Get(), brush);
            }
        }
        if (stroke) StrokeGeometry(*m_path.Get(), [this] { return GetFigures(); });
        if (masked) PopSoftMask();
    }
    NewPath();
}

bool D2DGraphics::DrawThinFill(ID2D1Brush& brush) {
    if (m_state->fill.IsPattern()) return false;
    const Point scale = GetScale();
    const Matrix toPixels = m_state->ctm * Matrix::Scaling(scale.x, scale.y);
    D2D1_RECT_F bounds{};
    if (FAILED(m_path->GetBounds(ToD2D(toPixels), &bounds))) return false;
    const double across = std::min(bounds.right - bounds.left, bounds.bottom - bounds.top);
    const double along = std::max(bounds.right - bounds.left, bounds.bottom - bounds.top);
    // A point, or a fill that reaches a pixel both ways, is left to the fill.
    if (!std::isfinite(across) || !std::isfinite(along) || along < 1 || across >= 1) return false;
    const double stretch = LargestStretch(toPixels);
    if (!(stretch > 0) || !std::isfinite(stretch)) return false;
    // The line is a pixel wide at the least in every direction: the width is taken where the space stretches least.
    const double least = std::abs(toPixels.Determinant()) / stretch;
    const auto width = static_cast<FLOAT>(least > 0 ? 1 / least : 1 / stretch);
    // Each side is drawn alone, so that no join of the outline, which turns back on itself, juts out past its ends
    // where the stroke style is not applied; curves are drawn with the outline.
    if (std::ranges::any_of(m_segments,
                            [](const PathSegment& segment) { return segment.kind == PathSegment::Bezier; })) {
        m_drawingTarget->DrawGeometry(m_path.Get(), &brush, width, nullptr);
        return true;
    }
    D2D1_POINT_2F start{};
    D2D1_POINT_2F at{};
    for (const PathSegment& segment : m_segments) {
        if (segment.kind == PathSegment::Begin) {
            start = at = segment.points[0];
            continue;
        }
        // A fill closes every figure, open or not.
        const D2D1_POINT_2F to = segment.kind == PathSegment::Line ? segment.points[0] : start;
        m_drawingTarget->DrawLine(at, to, &brush, width, nullptr);
        at = to;
    }
    return true;
}

void D2DGraphics::Fill(FillRule rule) {
    PaintPath(true, false, rule);
}

void D2DGraphics::Stroke() {
    PaintPath(false, true, FillRule::EvenOdd);
}

void D2DGraphics::FillStroke(FillRule rule) {
    PaintPath(true, true, rule);
}

void D2DGraphics::Clip(FillRule rule) {
    m_clipPending = true;
    m_clipRule = rule;
}

void D2DGraphics::SetLineWidth(double width) {
    const double value = std::fabs(width);
    if (value == m_state->lineWidth) return;
    m_state->lineWidth = value;
    // Dashes are given to Direct2D in multiples of the width.
    if (!m_state->dashes.empty()) m_strokeStyle.Reset();
}

void D2DGraphics::SetLineCap(int32_t cap) {
    static constexpr D2D1_CAP_STYLE kCaps[] = {D2D1_CAP_STYLE_FLAT, D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_SQUARE};
    if (cap < 0 || cap > 2) return;
    D2D1_STROKE_STYLE_PROPERTIES& stroke = m_state->stroke;
    if (stroke.startCap == kCaps[cap] && stroke.endCap == kCaps[cap] && stroke.dashCap == kCaps[cap]) return;
    stroke.startCap = stroke.endCap = stroke.dashCap = kCaps[cap];
    m_strokeStyle.Reset();
}

void D2DGraphics::SetLineJoin(int32_t join) {
    static constexpr D2D1_LINE_JOIN kJoins[] = {D2D1_LINE_JOIN_MITER_OR_BEVEL, D2D1_LINE_JOIN_ROUND,
                                                D2D1_LINE_JOIN_BEVEL};
    if (join < 0 || join > 2 || m_state->stroke.lineJoin == kJoins[join]) return;
    m_state->stroke.lineJoin = kJoins[join];
    m_strokeStyle.Reset();
}

void D2DGraphics::SetMiterLimit(double limit) {
    const auto value = static_cast<FLOAT>(limit);
    if (value == m_state->stroke.miterLimit) return;
    m_state->stroke.miterLimit = value;
    m_strokeStyle.Reset();
}

void D2DGraphics::SetDash(const DashPattern& dash) {
    m_state->dashes.assign(dash.array.begin(), dash.array.end());
    m_state->stroke.dashOffset = static_cast<FLOAT>(dash.phase);
    m_strokeStyle.Reset();
}

float D2DGraphics::GetStrokeWidth() const {
    const double width = std::fabs(m_state->lineWidth);
    if (width >= kThinnestLine || !m_target) return static_cast<float>(width);
    // Pixels per unit along the larger of the two axes of user space: the axes' lengths, so that a hairline on a
    // turned page is still one pixel wide.
    const Point scale = GetScale();
    const Matrix& ctm = m_state->ctm;
    const double pixels = std::max(std::hypot(ctm.a, ctm.b) * scale.x, std::hypot(ctm.c, ctm.d) * scale.y);
    return static_cast<float>(pixels != 0 ? 1 / pixels : width);
}

ID2D1StrokeStyle* D2DGraphics::GetStrokeStyle() {
    if (m_strokeStyle || !m_factory) return m_strokeStyle.Get();
    D2D1_STROKE_STYLE_PROPERTIES properties = m_state->stroke;
    std::vector<FLOAT> dashes = m_state->dashes;
    const float width = GetStrokeWidth();
    if (width != 0) {
        for (FLOAT& length : dashes)
            length /= width;
        properties.dashOffset /= width;
    }
    // An odd count repeats, so that the dashes and gaps alternate as the pattern defines.
    if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
    properties.dashStyle = dashes.empty() ? D2D1_DASH_STYLE_SOLID : D2D1_DASH_STYLE_CUSTOM;
    m_factory->CreateStrokeStyle(&properties, dashes.empty() ? nullptr : dashes.data(),
                                 static_cast<UINT32>(dashes.size()), m_strokeStyle.Put());
    return m_strokeStyle.Get();
}

}  // namespace PDF::Content
