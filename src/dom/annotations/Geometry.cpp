/*
 * Gives line, polygon and other geometric annotations typed access to their dictionary entries.
 * Points lie in flat arrays, x and y in turn, so point i takes places 2i and 2i + 1; GetArrayPoint
 * and SetArrayPoint keep that layout for lines and callouts, and the vertex methods follow it too.
 * The Transform methods first let the base class act and then move the coordinates that the
 * subtype adds.
 */
#include "dom/annotations/Geometry.h"

#include <array>

namespace PDF::DOM::Annotations {
namespace {

// The position of a name is its LineEnding code, so the order must follow the enumeration. Both
// conversions below depend on it.
constexpr std::array<std::string_view, 10> kLineEndings = {
    "None", "Square", "Circle", "Diamond", "OpenArrow", "ClosedArrow", "Butt", "ROpenArrow", "RClosedArrow", "Slash",
};

}  // namespace

LineEnding LineEndingFromName(std::string_view name) {
    for (size_t i = 0; i < kLineEndings.size(); ++i) {
        if (kLineEndings[i] == name) return static_cast<LineEnding>(i);
    }
    return LineEnding::Unknown;
}

std::string_view LineEndingName(LineEnding ending) {
    // As an unsigned number a negative code becomes very large, so the one comparison below
    // refuses it as well.
    const auto code = static_cast<size_t>(ending);
    return code < kLineEndings.size() ? kLineEndings[code] : std::string_view();
}

bool CPDFGeometryAnnotation::GetInteriorColor(RGB& color) const {
    // Reset first, so that the caller's earlier value does not remain when there is no colour to
    // read.
    color = {};
    return ReadColorArray(GetArray("IC"), color);
}

bool CPDFGeometryAnnotation::GetInteriorColorRGB(uint32_t& color) const {
    RGB components;
    const bool found = GetInteriorColor(components);
    // The colour is written even when none was found, so only the result tells a missing colour
    // from a real one.
    color = PackColor(components);
    return found;
}

void CPDFGeometryAnnotation::SetInteriorColor(const RGB& color, bool none) {
    SetKey("IC", MakeColorArray(none, color, GetStore()));
}

void CPDFGeometryAnnotation::SetInteriorColorRGB(uint32_t color, bool none) {
    // Red is the lowest byte: 0x0000FF becomes red 1, green 0 and blue 0.
    SetInteriorColor({(color & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color >> 16 & 0xFF) / 255.0}, none);
}

LineEnding CPDFGeometryAnnotation::GetLineEnding(size_t index) const {
    const CPDFArray* endings = GetArray("LE");
    if (!endings) return LineEnding::None;
    return LineEndingFromName(endings->GetNameOr(index, "None"));
}

void CPDFGeometryAnnotation::SetLineEnding(size_t index, LineEnding ending) {
    const std::string_view name = LineEndingName(ending);
    // Checked before the array is asked for, so that an ending without a name does not create an
    // empty /LE.
    if (name.empty()) return;
    CPDFArray* endings = GetOrCreateArray("LE");
    // An end set before the start gets "None" at the start: an empty name there is no line ending that
    // other readers know.
    while (endings->GetCount() < index)
        endings->AddName(LineEndingName(LineEnding::None));
    // An existing name is replaced by removal and insertion; at the end of the array there is
    // nothing to remove. Setting index 1 to Butt in an empty array first adds "None" and then
    // gives [None Butt].
    if (index < endings->GetCount()) endings->RemoveAt(index);
    endings->Insert(index, GetStore().New<CPDFName>(name));
}

RectDifferences CPDFGeometryAnnotation::GetRectDifferences() const {
    const CPDFArray* insets = GetArray("RD");
    if (!insets) return {};
    // The order left, top, right, bottom must match the one in SetRectDifferences.
    return {insets->GetNumberOr(0), insets->GetNumberOr(1), insets->GetNumberOr(2), insets->GetNumberOr(3)};
}

void CPDFGeometryAnnotation::SetRectDifferences(const RectDifferences& insets) {
    SetNumbers("RD", {insets.left, insets.top, insets.right, insets.bottom});
}

int CPDFGeometryAnnotation::GetBorderEffectStyle() const {
    const CPDFDictionary* effect = GetDictionary("BE");
    const CPDFName* style = effect ? effect->GetName("S") : nullptr;
    if (!style || style->GetValue() == "S") return 0;
    // A missing style and "S" have answered 0 above, so -1 marks a name that is neither "S" nor
    // "C". SetBorderEffectStyle does not accept -1 back.
    return style->GetValue() == "C" ? 1 : -1;
}

void CPDFGeometryAnnotation::SetBorderEffectStyle(int style) {
    CPDFDictionary* effect = GetOrCreateDictionary("BE");
    // A refused code leaves /S alone, but by now /BE exists even if it was missing.
    if (style != 0 && style != 1) return;
    effect->RemoveKey("S");
    effect->SetName("S", style == 0 ? "S" : "C");
}

double CPDFGeometryAnnotation::GetBorderEffectIntensity() const {
    const CPDFDictionary* effect = GetDictionary("BE");
    return effect ? effect->GetNumberOr("I", 0) : 0;
}

void CPDFGeometryAnnotation::SetBorderEffectIntensity(double intensity) {
    CPDFDictionary* effect = GetOrCreateDictionary("BE");
    effect->RemoveKey("I");
    effect->SetNumber("I", intensity);
}

// `before` must be the rectangle from before the base class transformed it, and this must run
// after that step, because the new rectangle is read here. The insets go from sides to an inner
// box, the box is moved, and the distances to the new sides are stored.
void CPDFGeometryAnnotation::TransformRectDifferences(const AnnotRect& before, const Matrix& matrix) {
    const RectDifferences insets = GetRectDifferences();
    const Rect inner{before.left + insets.left, before.bottom + insets.bottom, before.right - insets.right,
                     before.top - insets.top};
    // Insets wider than the rectangle put left beyond right, so the sides are put in order first.
    const Rect moved = matrix.Apply(inner.Normalized());
    const AnnotRect now = GetAnnotRect();
    // With a rectangle from 0 to 100 and insets of 10, doubling gives an inner box from 20 to 180
    // in a rectangle from 0 to 200, and so insets of 20.
    SetRectDifferences(
        {moved.left - now.left, now.top - moved.top, now.right - moved.right, moved.bottom - now.bottom});
}

void SetArrayPoint(CPDFArray& array, size_t index, Point point) {
    // Fills the places before the point with zeros: point 1 in an empty array gets two zeros ahead
    // of it, which read as point 0 at the origin.
    while (array.GetCount() < 2 * index)
        array.AddNumber(0);
    const double values[] = {point.x, point.y};
    for (size_t i = 0; i < 2; ++i) {
        const size_t at = 2 * index + i;
        // Decided for each number separately, so an array that ends after x has x replaced and y
        // appended.
        if (at < array.GetCount()) {
            array.SetAt(at, array.GetStore().New<CPDFNumber>(values[i]));
        } else {
            array.AddNumber(values[i]);
        }
    }
}

Point GetArrayPoint(const CPDFArray& array, size_t index) {
    return {array.GetNumberOr(2 * index), array.GetNumberOr(2 * index + 1)};
}

Point CPDFLineAnnotation::GetStartPoint() const {
    const CPDFArray* line = GetArray("L");
    return line ? GetArrayPoint(*line, 0) : Point{};
}

Point CPDFLineAnnotation::GetEndPoint() const {
    const CPDFArray* line = GetArray("L");
    return line ? GetArrayPoint(*line, 1) : Point{};
}

void CPDFLineAnnotation::SetStartPoint(Point point) {
    SetArrayPoint(*GetOrCreateArray("L"), 0, point);
}

void CPDFLineAnnotation::SetEndPoint(Point point) {
    SetArrayPoint(*GetOrCreateArray("L"), 1, point);
}

std::optional<std::array<double, 4>> CPDFLineAnnotation::GetLinePoints() const {
    const CPDFArray* line = GetArray("L");
    if (!line) return std::nullopt;
    return std::array<double, 4>{line->GetNumberOr(0), line->GetNumberOr(1), line->GetNumberOr(2),
                                 line->GetNumberOr(3)};
}

void CPDFLineAnnotation::SetLinePoints(const std::array<double, 4>& points) {
    SetNumbers("L", points);
}

CaptionPosition CPDFLineAnnotation::GetCaptionPosition() const {
    const CPDFName* position = GetName("CP");
    if (!position || position->GetValue() == "Inline") return CaptionPosition::Inline;
    // Other keeps an unknown name apart from Top and from the default, Inline.
    return position->GetValue() == "Top" ? CaptionPosition::Top : CaptionPosition::Other;
}

double CPDFLineAnnotation::GetCaptionOffsetX() const {
    const CPDFArray* offset = GetArray("CO");
    return offset ? offset->GetNumberOr(0) : 0;
}

double CPDFLineAnnotation::GetCaptionOffsetY() const {
    const CPDFArray* offset = GetArray("CO");
    return offset ? offset->GetNumberOr(1) : 0;
}

void CPDFLineAnnotation::Transform(const Matrix& matrix) {
    CPDFAnnotation::Transform(matrix);
    // A line without /L counts as one with both ends at the origin, and the transformed points are
    // then written as a new /L.
    const std::array<double, 4> points = GetLinePoints().value_or(std::array<double, 4>{});
    const Point start = matrix.Apply(Point{points[0], points[1]});
    const Point end = matrix.Apply(Point{points[2], points[3]});
    SetLinePoints({start.x, start.y, end.x, end.y});
}

size_t CPDFPolygonPolyLineAnnotation::GetVertexCount() const {
    const CPDFArray* vertices = GetArray("Vertices");
    // An odd number at the end is no vertex: five numbers make two.
    return vertices ? vertices->GetCount() / 2 : 0;
}

Point CPDFPolygonPolyLineAnnotation::GetVertex(size_t index) const {
    const CPDFArray* vertices = GetArray("Vertices");
    if (!vertices) return {};
    return {vertices->GetNumberOr(2 * index), vertices->GetNumberOr(2 * index + 1)};
}

void CPDFPolygonPolyLineAnnotation::SetVertex(size_t index, Point point) {
    CPDFArray* vertices = GetArray("Vertices");
    // Only replaces a vertex that is there. Adding one is left to InsertVertex and AppendVertices,
    // which create the array when needed.
    if (!vertices) return;
    vertices->SetAt(2 * index, GetStore().New<CPDFNumber>(point.x));
    vertices->SetAt(2 * index + 1, GetStore().New<CPDFNumber>(point.y));
    vertices->MarkModified();
}

void CPDFPolygonPolyLineAnnotation::InsertVertex(size_t index, Point point) {
    CPDFArray* vertices = GetOrCreateArray("Vertices");
    // An index past the end appends instead: with four numbers, index 5 gives min(10, 4) = 4, so
    // the point becomes the third vertex.
    const size_t at = std::min(2 * index, vertices->GetCount());
    vertices->Insert(at, GetStore().New<CPDFNumber>(point.x));
    vertices->Insert(at + 1, GetStore().New<CPDFNumber>(point.y));
}

void CPDFPolygonPolyLineAnnotation::RemoveVertex(size_t index) {
    CPDFArray* vertices = GetArray("Vertices");
    if (!vertices) return;
    for (int i = 0; i < 2; ++i) {
        // Both rounds remove at the same place, because y moves into the place of x once x is
        // gone. The count is checked each time, so an index past the end removes nothing.
        if (2 * index < vertices->GetCount()) vertices->RemoveAt(2 * index);
    }
}

std::vector<Point> CPDFPolygonPolyLineAnnotation::GetVertices() const {
    std::vector<Point> points;
    const size_t count = GetVertexCount();
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        points.push_back(GetVertex(i));
    return points;
}

void CPDFPolygonPolyLineAnnotation::AppendVertices(const std::vector<Point>& points) {
    CPDFArray* vertices = GetOrCreateArray("Vertices");
    for (const Point& point : points) {
        vertices->AddNumber(point.x);
        vertices->AddNumber(point.y);
    }
}

void CPDFPolygonPolyLineAnnotation::Transform(const Matrix& matrix) {
    CPDFAnnotation::Transform(matrix);
    std::vector<Point> points = GetVertices();
    // Leaves the entry as it is, so that a missing /Vertices is not created by a transform.
    if (points.empty()) return;
    for (Point& point : points)
        point = matrix.Apply(point);
    // The old array must go before the append, or the moved points would follow the old ones. They
    // are safe in `points`, which holds copies.
    RemoveVertices();
    AppendVertices(points);
}

}  // namespace PDF::DOM::Annotations
