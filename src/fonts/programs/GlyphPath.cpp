/*
 * Records an outline as a list of verbs and a parallel list of points, and replays it as
 * well-formed figures. Moves and closes only change state; the first segment after them records
 * the figure's start through OpenFigure.
 */
#include "fonts/programs/GlyphPath.h"

#include <cmath>

namespace PDF {
namespace {

/// Far outside any real glyph, and far inside what a float can multiply.
constexpr double kMaxCoordinate = 1e9;

// fmax and fmin ignore a NaN operand, so NaN becomes -1e9 instead of passing through.
double Clamp(double value) {
    return std::fmin(std::fmax(value, -kMaxCoordinate), kMaxCoordinate);
}

}  // namespace

void GlyphPath::MoveTo(Point point) {
    m_open = false;
    m_current = point;
}

void GlyphPath::LineTo(Point point) {
    OpenFigure();
    m_verbs.push_back(Verb::Line);
    m_points.push_back(point);
    m_current = point;
}

void GlyphPath::CurveTo(Point control1, Point control2, Point end) {
    OpenFigure();
    m_verbs.push_back(Verb::Curve);
    m_points.insert(m_points.end(), {control1, control2, end});
    m_current = end;
}

void GlyphPath::ClosePath() {
    m_open = false;
}

void GlyphPath::OpenFigure() {
    if (m_open) return;
    m_open = true;
    m_verbs.push_back(Verb::Move);
    m_points.push_back(m_current);
}

void GlyphPath::Play(IPathSink& sink, const Matrix& transform) const {
    size_t next = 0;
    const auto point = [&](size_t ahead) { return transform.Apply(m_points[next + ahead]); };
    for (const Verb verb : m_verbs) {
        switch (verb) {
            case Verb::Move:
                // Closes are not recorded, so the previous figure is closed when the next one
                // starts, and the last one after the loop.
                if (next > 0) sink.ClosePath();
                sink.MoveTo(point(0));
                break;
            case Verb::Line: sink.LineTo(point(0)); break;
            case Verb::Curve: sink.CurveTo(point(0), point(1), point(2)); break;
        }
        // Keeps the point index in step with the verbs: a curve uses three points, a move or line
        // one.
        next += verb == Verb::Curve ? 3 : 1;
    }
    if (next > 0) sink.ClosePath();
}

void GlyphPath::Transform(const Matrix& transform) {
    for (Point& point : m_points) {
        const Point moved = transform.Apply(point);
        point = {Clamp(moved.x), Clamp(moved.y)};
    }
    m_current = transform.Apply(m_current);
}

}  // namespace PDF
