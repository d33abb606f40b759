#pragma once

#include <array>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "dom/annotations/Annotation.h"

namespace PDF::Content {
class IGraphics;
}

namespace PDF::DOM::Tools {

/// One bump of a cloud: five curves, three points each, relative to the bump's start.
using CloudBump = std::array<Point, 15>;

/// The size of the bumps for a border effect's intensity and a border width; 1 for intensity 1 and width 1.
double GetCloudScale(double intensity, double width);
/// How far the bumps reach out beyond the edges they follow.
double GetCloudReach(double intensity, double width);

/// Appends up to five curves of `bump`, placed at `start` and mapped by `matrix`: fewer when `limit`, measured in
/// the bump's own frame along its edge, is passed early.
void AddCloudBump(const CloudBump& bump, Content::IGraphics& sink, const Matrix& matrix, Point start, double limit);
/// A cloudy edge from `start` to `end`, bulging to the left of that direction; it begins with m when `moveFirst`
/// is set, else with l.
void AddCloudLine(Content::IGraphics& sink, bool moveFirst, double intensity, double width, Point end, Point start);
/// The same with the bumps' scale given.
void AddCloudEdge(Content::IGraphics& sink, bool moveFirst, double scale, Point end, Point start);
/// Four cloudy edges clockwise from the top left corner, then h.
void AddCloudRectangle(const Annotations::AnnotRect& box, double intensity, double width, Content::IGraphics& sink);
/// Cloudy edges clockwise along the vertices, whichever way they are given, then h; nothing when the vertices
/// enclose no area.
void AddCloudPolygon(const std::vector<Point>& vertices, double intensity, double width, Content::IGraphics& sink);
/// Bumps along the ellipse inside the box, clockwise from its top, then h.
void AddCloudEllipse(const Annotations::AnnotRect& box, double intensity, double width, Content::IGraphics& sink);

/// Ellipses given by their radii and centre.
struct Ellipse {
    double rx = 0;
    double ry = 0;
    double cx = 0;
    double cy = 0;
};
bool IsPointOnEllipse(const Ellipse& ellipse, Point point);
bool IsBetween(double value, double a, double b);
bool IsInBox(Point point, Point a, Point b);
/// The next point clockwise on the ellipse at a straight distance `distance` from `from`; `from` itself when the
/// ellipse is too small for that, nothing when `from` is not on it or the search finds no single point.
std::optional<Point> NextEllipsePoint(const Ellipse& ellipse, double distance, Point from);
/// Halves the arc from `a` to `b` until a point at `distance` from `reference` is found.
std::optional<Point> FindEllipsePointAtDistance(const Ellipse& ellipse, double distance, Point reference, Point a,
                                                Point b);

}  // namespace PDF::DOM::Tools
