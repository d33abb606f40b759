#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/Geometry.h"
#include "emf/plus/EmfPlusGeometry.h"

namespace PDF::Content {
class IGraphics;
}

namespace PDF::Content::EMFPlus {

/// Figures as GDI+ keeps them: points with point types (0 start, 1 line, 3 curve, 0x80 closes the figure),
/// in record coordinates. The shapes are those that GDI+ adds to a path for the same arguments.
class Figures {
public:
    void AddEllipse(const RectF& rect);
    /// Angles in degrees, clockwise from the x axis as the y axis grows downwards.
    void AddArc(const RectF& rect, float startAngle, float sweepAngle);
    void AddPie(const RectF& rect, float startAngle, float sweepAngle);
    /// A cardinal spline through all the points, closed back to the first.
    void AddClosedCurve(std::span<const Point> points, float tension);
    /// A cardinal spline through `segments` segments from the point at `offset`; the points around them still
    /// shape the tangents.
    void AddCurve(std::span<const Point> points, uint32_t offset, uint32_t segments, float tension);

    /// Writes the figures as m, l, c and h.
    void Emit(IGraphics& output) const;
    bool Empty() const { return m_points.empty(); }

private:
    void Start(Point point);
    void Line(Point point);
    void Curve(Point first, Point second, Point end);
    void Close();
    /// The arc as curves of at most a quarter turn each, from wherever the figure stands.
    void ArcCurves(const RectF& rect, float startAngle, float sweepAngle, bool startFigure);

    std::vector<std::pair<float, float>> m_points;
    std::vector<uint8_t> m_types;
};

}  // namespace PDF::Content::EMFPlus
