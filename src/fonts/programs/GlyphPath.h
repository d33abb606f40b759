#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/Geometry.h"

namespace PDF {

/// Receives an outline. Every figure begins with MoveTo, has at least one segment and ends with
/// ClosePath. Outlines are filled by the non-zero winding rule.
struct IPathSink {
    virtual void MoveTo(Point point) = 0;
    virtual void LineTo(Point point) = 0;
    virtual void CurveTo(Point control1, Point control2, Point end) = 0;
    virtual void ClosePath() = 0;

protected:
    ~IPathSink() = default;
};

/// A recorded outline. It takes drawing calls in any order and replays them as IPathSink promises:
/// a segment drawn after ClosePath opens a figure at the current point, and lone moves are dropped.
class GlyphPath final : public IPathSink {
public:
    void MoveTo(Point point) override;
    void LineTo(Point point) override;
    void CurveTo(Point control1, Point control2, Point end) override;
    void ClosePath() override;

    void Play(IPathSink& sink, const Matrix& transform = {}) const;
    /// Also clamps the points, so that they are finite whatever a damaged font computed.
    void Transform(const Matrix& transform);

    bool IsEmpty() const { return m_points.empty(); }
    /// End points and control points, in drawing order.
    std::span<const Point> GetPoints() const { return m_points; }

private:
    enum class Verb : uint8_t { Move, Line, Curve };

    void OpenFigure();

    std::vector<Verb> m_verbs;
    std::vector<Point> m_points;
    Point m_current;
    bool m_open = false;
};

}  // namespace PDF
