#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Geometry.h"
#include "dom/annotations/Annotation.h"
#include "dom/tools/Appearance.h"

namespace PDF {
class CPDFArray;
class CPDFStream;

namespace Content {
class IGraphics;
}

namespace DOM::Annotations {
class CPDFGeometryAnnotation;
class CPDFInkAnnotation;
class CPDFLineAnnotation;
class CPDFPolygonPolyLineAnnotation;
}  // namespace DOM::Annotations
}  // namespace PDF

namespace PDF::DOM::Tools {

using Annotations::AnnotRect;

/// The points that bound what the endings and lines draw, from which the generators take their boxes.
using PointCollector = std::vector<Point>;

/// The colours, border and shape insets of a line, square, circle, polygon, polyline or free text, read from the
/// annotation once, so that the generator holds no document object beyond its build.
class CGeometryAppearance : public CAppearance {
public:
    explicit CGeometryAppearance(const Annotations::CPDFGeometryAnnotation& annotation);

    /// The prologue of every geometry build: an opacity state that also hides fills without an interior colour,
    /// the stroke and fill colours, the dash and the width.
    void WriteGraphicsState(CPDFStream& form);
    /// Moves each end that carries a closed or square ending toward the other by `distance`, so that the ending
    /// covers the line's end; a segment shorter than that is left alone.
    void ShortenLine(Point& start, Point& end, double distance) const;

    double red = 0, green = 0, blue = 0;
    bool noStrokeColor = false;
    bool noInteriorColor = true;
    double interiorRed = 0, interiorGreen = 0, interiorBlue = 0;
    int startEnding = 0;
    int endEnding = 0;
    double insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    int borderEffect = 0;
    double cloudIntensity = 0;
    double borderWidth = 1;
    int borderStyle = 0;
    std::vector<double> dashes;
    AnnotRect rect;

protected:
    ~CGeometryAppearance() = default;
    /// The inner box of the shape: the rectangle less the insets and half the border width.
    AnnotRect GetInnerBox() const;
};

/// A line with its endings and, when /LL is set, its leader lines.
class CLineAppearance final : public CGeometryAppearance {
public:
    explicit CLineAppearance(const Annotations::CPDFLineAnnotation& line);
    void Build(CPDFStream* form, IProgress* progress) override;

    Point startPoint, endPoint;
    double leaderLength = 0, leaderExtension = 0, leaderOffset = 0;
    bool caption = false;
    int captionPosition = 0;
    double captionOffsetX = 0, captionOffsetY = 0;
};

class CSquareCircleAppearance final : public CGeometryAppearance {
public:
    CSquareCircleAppearance(const Annotations::CPDFGeometryAnnotation& annotation, bool square);
    void Build(CPDFStream* form, IProgress* progress) override;
    /// A cloudy ellipse inside the rectangle, closed with h.
    void AddCloudEllipse(const AnnotRect& box, Content::IGraphics& sink) const;

    bool square;
};

class CPolygonPolyLineAppearance final : public CGeometryAppearance {
public:
    explicit CPolygonPolyLineAppearance(const Annotations::CPDFPolygonPolyLineAnnotation& annotation);
    void Build(CPDFStream* form, IProgress* progress) override;
    /// Cloudy edges clockwise along the vertices, bulging outward, closed with h; nothing for a flat polygon.
    void AddCloudPolygon(Content::IGraphics& sink) const;

    std::vector<Point> vertices;
    bool polygon;
};

/// Freehand strokes with round caps.
class CInkAppearance final : public CAppearance {
public:
    /// Null leaves no stroke, no colour and an opacity of 1.
    explicit CInkAppearance(const Annotations::CPDFInkAnnotation* annotation);
    void Build(CPDFStream* form, IProgress* progress) override;
    void WriteGraphicsState(CPDFStream& form);

    AnnotRect rect;
    double red = 0, green = 0, blue = 0;
    double borderWidth = 0;
    int borderStyle = 0;
    std::vector<double> dashes;
    std::vector<std::vector<Point>> strokes;
};

/// Degrees of the direction from `q` to `p` mirrored in the x axis: turning by its negative maps +x onto it.
/// 0 for equal points.
double LineAngle(Point p, Point q);

/// Draws the ending `code` (0 None to 9 Slash) at `point`, with +x of its frame turned by -angle, sized by the
/// border width; adds the points that bound it to `collector` (may be null). Other codes draw nothing.
void DrawLineEnding(Content::IGraphics& sink, Point point, int code, PointCollector* collector, double angle,
                    double width);

/// Four curves clockwise from the top middle, not closed.
void AddEllipsePath(Content::IGraphics& sink, const AnnotRect& box);

/// Elements of /LE, /L and /CL. An element that is a reference is resolved.
double GetArrayNumber(double fallback, const CPDFArray* array, size_t index);
/// "None" when the element is no name.
std::string_view GetArrayName(const CPDFArray* array, size_t index);
void SetArrayName(size_t index, CPDFArray* array, std::string_view name);
Point GetArrayPoint(size_t index, Point fallback, const CPDFArray* array);
/// Fills missing points before `index` with `fill`.
void SetArrayPoint(size_t index, CPDFArray* array, Point point, Point fill);

}  // namespace PDF::DOM::Tools
