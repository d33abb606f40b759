#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "dom/annotations/Annotation.h"

namespace PDF::DOM::Annotations {

/// Codes of /LE names; -1 stands for any other name.
enum class LineEnding : int {
    Unknown = -1,
    None = 0,
    Square,
    Circle,
    Diamond,
    OpenArrow,
    ClosedArrow,
    Butt,
    ROpenArrow,
    RClosedArrow,
    Slash,
};

/// Exact and case-sensitive; Unknown for any other name, the empty one included.
LineEnding LineEndingFromName(std::string_view name);
/// Empty for a code outside None to Slash.
std::string_view LineEndingName(LineEnding ending);

/// Insets of the drawn shape from the annotation rectangle, positive inwards.
struct RectDifferences {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    friend constexpr bool operator==(const RectDifferences&, const RectDifferences&) = default;
};

/// Lines, squares, circles, free text, polygons and polylines: an interior colour, line endings, the insets of
/// the drawn shape and a border effect.
class CPDFGeometryAnnotation : public CPDFMarkupAnnotation {
public:
    using CPDFMarkupAnnotation::CPDFMarkupAnnotation;

    /// False, with black, when /IC gives no colour: the shape is not filled.
    virtual bool GetInteriorColor(RGB& color) const;
    virtual bool GetInteriorColorRGB(uint32_t& color) const;
    virtual void SetInteriorColor(const RGB& color, bool none);
    virtual void SetInteriorColorRGB(uint32_t color, bool none);
    virtual LineEnding GetLineEndingStart() const { return GetLineEnding(0); }
    virtual void SetLineEndingStart(LineEnding ending) { SetLineEnding(0, ending); }
    virtual LineEnding GetLineEndingEnd() const { return GetLineEnding(1); }
    virtual void SetLineEndingEnd(LineEnding ending) { SetLineEnding(1, ending); }

    RectDifferences GetRectDifferences() const;
    void SetRectDifferences(const RectDifferences& insets);
    /// 0 without an effect, 1 for clouds, -1 for any other name.
    int GetBorderEffectStyle() const;
    void SetBorderEffectStyle(int style);
    double GetBorderEffectIntensity() const;
    void SetBorderEffectIntensity(double intensity);
    /// Moves /RD with the shape after the new rectangle is written; `before` is the rectangle before the move.
    void TransformRectDifferences(const AnnotRect& before, const Matrix& matrix);

private:
    LineEnding GetLineEnding(size_t index) const;
    void SetLineEnding(size_t index, LineEnding ending);
};

/// Writes the point at `index` of a flat list of coordinates [x0 y0 x1 y1 ...], padding a shorter list with (0, 0).
void SetArrayPoint(CPDFArray& array, size_t index, Point point);
/// (0, 0) for what is missing.
Point GetArrayPoint(const CPDFArray& array, size_t index);

/// Where a line's caption stands: 0 for a name that is neither of the two.
enum class CaptionPosition : int { Other = 0, Inline = 1, Top = 2 };

/// A straight line from /L [x1 y1 x2 y2], with leader lines and a caption that its appearance draws.
class CPDFLineAnnotation : public CPDFGeometryAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::Line;

    using CPDFGeometryAnnotation::CPDFGeometryAnnotation;

    Point GetStartPoint() const;
    Point GetEndPoint() const;
    void SetStartPoint(Point point);
    void SetEndPoint(Point point);
    /// Nothing without /L.
    std::optional<std::array<double, 4>> GetLinePoints() const;
    void SetLinePoints(const std::array<double, 4>& points);
    double GetLeaderLineLength() const { return GetNumberOr("LL"); }
    double GetLeaderLineExtension() const { return GetNumberOr("LLE"); }
    double GetLeaderLineOffset() const { return GetNumberOr("LLO"); }
    bool HasCaption() const { return GetBooleanOr("Cap"); }
    CaptionPosition GetCaptionPosition() const;
    double GetCaptionOffsetX() const;
    double GetCaptionOffsetY() const;

    /// Moves the rectangle and both points; /L is written even when it was missing.
    void Transform(const Matrix& matrix) override;
};

/// Polygons and polylines, with their /Vertices [x0 y0 x1 y1 ...].
class CPDFPolygonPolyLineAnnotation : public CPDFGeometryAnnotation {
public:
    using CPDFGeometryAnnotation::CPDFGeometryAnnotation;

    size_t GetVertexCount() const;
    /// (0, 0) for what is missing.
    Point GetVertex(size_t index) const;
    /// Never grows the list.
    void SetVertex(size_t index, Point point);
    /// An index past the end appends.
    void InsertVertex(size_t index, Point point);
    void RemoveVertex(size_t index);
    std::vector<Point> GetVertices() const;
    void RemoveVertices() { RemoveKey("Vertices"); }
    void AppendVertices(const std::vector<Point>& points);

    /// Moves the rectangle and every vertex.
    void Transform(const Matrix& matrix) override;
};

}  // namespace PDF::DOM::Annotations
