/*
 * Builds the appearances of square, circle, line, polygon, polyline and ink annotations and
 * compares the path operators, the form's /BBox and the annotation's rectangle with worked values.
 * Shape and border are set first, then the appearance is built, then the results are read. The
 * square keeps the rectangle it was given, while the line, polyline and ink tests expect the
 * bounds of what was drawn. The last test covers the array helpers on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "content/Page.h"
#include "dom/annotations/Subtypes.h"
#include "dom/tools/CloudyBorder.h"
#include "dom/tools/GeometryAppearance.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"
#include "support/Documents.h"
#include "support/WrittenContent.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Annotations;
using namespace PDF::DOM::Tools;

bool Has(const std::string& content, std::string_view part) {
    return content.find(part) != std::string::npos;
}

// The cast is unchecked, so the type must be one whose class derives from CPDFGeometryAnnotation.
// Callers that cast the result further rely on the type they asked for.
CPDFGeometryAnnotation& NewGeometry(CPDFDocument& document, AnnotationType type, const Rect& rect) {
    auto& annotation = static_cast<CPDFGeometryAnnotation&>(*CreateAnnotation(document, type));
    annotation.SetRect("Rect", rect);
    return annotation;
}

TEST(GeometryAppearance, SquaresKeepTheirRectangleAndDrawInsideTheInsets) {
    CPDFDocument document;
    CPDFGeometryAnnotation& square = NewGeometry(document, AnnotationType::Square, {0, 0, 100, 50});
    square.SetBorderWidth(2);
    square.SetRectDifferences({5, 5, 5, 5});
    const std::string content = BuiltAppearance(square);
    // Each side moves in by the difference of 5 and half the border width of 2: 0 + 6 = 6 and 100
    // - 6 = 94 across, 50 - 6 = 44 up. The /BBox keeps the full rectangle.
    EXPECT_TRUE(Has(content, "6 6 m 94 6 l 94 44 l 6 44 l s")) << content;
    EXPECT_EQ(NormalAppearance(square).GetDictionary().GetRect("BBox"), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(square.GetAnnotRect(), (AnnotRect{0, 50, 100, 0}));
}

// Without an interior colour the fill is hidden by the opacity state, so the shape is only stroked.
TEST(GeometryAppearance, CirclesAreFilledOnlyWithAnInteriorColour) {
    CPDFDocument document;
    CPDFGeometryAnnotation& circle = NewGeometry(document, AnnotationType::Circle, {0, 0, 40, 40});
    std::string content = BuiltAppearance(circle);
    EXPECT_TRUE(content.ends_with(" s")) << content;
    const CPDFDictionary* states =
        NormalAppearance(circle).GetDictionary().GetDictionary("Resources")->GetDictionary("ExtGState");
    ASSERT_EQ(states->GetCount(), 1u);
    // /ca is the opacity of fills. The default of 1 makes a state without the entry fail instead
    // of passing for hidden.
    EXPECT_EQ(As<CPDFDictionary>(CPDFObject::Resolve((*states->begin()).value))->GetNumberOr("ca", 1), 0);

    circle.SetInteriorColor({0, 0, 1}, false);
    content = BuiltAppearance(circle);
    EXPECT_TRUE(Has(content, "0 0 1 rg")) << content;
    EXPECT_TRUE(content.ends_with(" b")) << content;
}

TEST(GeometryAppearance, ArrowsPointOutwardFromTheirLineAndShortenIt) {
    CPDFDocument document;
    CPDFGeometryAnnotation& line = NewGeometry(document, AnnotationType::Line, {0, 0, 100, 10});
    line.SetNumbers("L", {0, 0, 100, 0});
    line.SetLineEndingStart(LineEnding::OpenArrow);
    const std::string content = BuiltAppearance(line);
    // The line starts at 1 instead of 0, and the arrow has its tip at 2 and its barbs at 9.8.
    // Reversing the line below turns this half a circle: 100 - 9.8 = 90.2, and the barbs swap
    // sides.
    EXPECT_TRUE(Has(content, "1 0 m 100 0 l S 9.8 -4.5 m 2 0 l 9.8 4.5 l S")) << content;

    line.SetNumbers("L", {100, 0, 0, 0});
    const std::string mirrored = BuiltAppearance(line);
    EXPECT_TRUE(Has(mirrored, "99 0 m 0 0 l S 90.2 4.5 m 98 0 l 90.2 -4.5 l S")) << mirrored;
    // The rectangle becomes the box of what was drawn, the line's own ends included.
    const AnnotRect rect = line.GetAnnotRect();
    // Half the border width of 1 surrounds the points: 0 - 0.5 on the left, 99 + 0.5 on the right,
    // where the shortened line starts, and 4.5 + 0.5 above and below for the barbs.
    EXPECT_NEAR(rect.left, -0.5, 1e-9);
    EXPECT_NEAR(rect.top, 5, 1e-9);
    EXPECT_NEAR(rect.right, 99.5, 1e-9);
    EXPECT_NEAR(rect.bottom, -5, 1e-9);
}

TEST(GeometryAppearance, EndingsOfEveryKindStayInsideTheBox) {
    for (int code = 0; code <= 9; ++code) {
        CPDFDocument document;
        CPDFGeometryAnnotation& line = NewGeometry(document, AnnotationType::Line, {0, 0, 1, 1});
        line.SetNumbers("L", {10, 10, 60, 40});
        line.SetLineEndingStart(static_cast<LineEnding>(code));
        line.SetLineEndingEnd(static_cast<LineEnding>(code));
        line.SetBorderWidth(2);
        const std::string content = BuiltAppearance(line);
        const Rect box = NormalAppearance(line).GetDictionary().GetRect("BBox");
        std::vector<double> numbers;
        for (size_t at = 0; at < content.size();) {
            const size_t end = std::min(content.find(' ', at), content.size());
            const std::string token = content.substr(at, end - at);
            at = end + 1;
            // Operands gather until an operator clears them, so the last two are the point of this
            // m or l. Curve points are not checked. The 1e-9 allows for rounding.
            if ((token == "m" || token == "l") && numbers.size() >= 2) {
                const Point p{numbers[numbers.size() - 2], numbers.back()};
                EXPECT_TRUE(box.Inflated(1e-9, 1e-9).Contains(p)) << code << ": " << p.x << " " << p.y;
            }
            char* rest = nullptr;
            const double number = std::strtod(token.c_str(), &rest);
            // A token is a number only if strtod read all of it. An empty one would pass that test
            // as 0, so it is excluded by itself.
            if (rest && *rest == 0 && !token.empty())
                numbers.push_back(number);
            else
                numbers.clear();
        }
    }
}

TEST(GeometryAppearance, SquaresCirclesAndDiamondsAreNotTurnedWithTheLine) {
    CPDFDocument document;
    CPDFGeometryAnnotation& line = NewGeometry(document, AnnotationType::Line, {0, 0, 1, 1});
    line.SetNumbers("L", {0, 0, 30, 40});
    line.SetLineEndingEnd(LineEnding::Square);
    const std::string content = BuiltAppearance(line);
    // The line is 50 long with direction 0.6, 0.8. The square is 6 wide and centred at 29.4, 39.2,
    // one unit back from the end at 30, 40, with its sides still parallel to the axes.
    EXPECT_TRUE(Has(content, "26.4 36.2 m 32.4 36.2 l 32.4 42.2 l 26.4 42.2 l b")) << content;
}

TEST(GeometryAppearance, PolylinesStrokeEachSegmentAndPolygonsCloseOnePath) {
    CPDFDocument document;
    auto& polyline =
        static_cast<CPDFPolygonPolyLineAnnotation&>(NewGeometry(document, AnnotationType::PolyLine, {0, 0, 1, 1}));
    polyline.AppendVertices({{0, 0}, {50, 50}, {100, 0}});
    std::string content = BuiltAppearance(polyline);
    EXPECT_TRUE(Has(content, "0 0 m 50 50 l S 50 50 m 100 0 l S")) << content;
    EXPECT_EQ(polyline.GetAnnotRect(), (AnnotRect{-0.5, 50.5, 100.5, -0.5}));

    auto& polygon =
        static_cast<CPDFPolygonPolyLineAnnotation&>(NewGeometry(document, AnnotationType::Polygon, {0, 0, 1, 1}));
    polygon.AppendVertices({{0, 0}, {50, 50}, {100, 0}});
    content = BuiltAppearance(polygon);
    EXPECT_TRUE(Has(content, "0 0 m 50 50 l 100 0 l s")) << content;

    auto& empty =
        static_cast<CPDFPolygonPolyLineAnnotation&>(NewGeometry(document, AnnotationType::Polygon, {1, 2, 3, 4}));
    BuiltAppearance(empty);
    // With no vertices there is nothing to bound, so the rectangle stays as it was set.
    EXPECT_EQ(empty.GetAnnotRect(), (AnnotRect{1, 4, 3, 2}));
}

TEST(GeometryAppearance, InkStrokesAreRoundCappedAndBoundedByTheFullWidth) {
    CPDFDocument document;
    auto& ink = static_cast<CPDFInkAnnotation&>(*CreateAnnotation(document, AnnotationType::Ink));
    ink.SetStrokes({{{10, 10}, {20, 30}}, {{40, 5}}});
    ink.SetBorderWidth(3);
    const std::string content = BuiltAppearance(ink);
    // A stroke begins with a line to its own first point. For the single point 40, 5 this gives a
    // path of no length, which round caps (1 J) paint as a dot.
    EXPECT_TRUE(Has(content, "1 J 10 10 m 10 10 l 20 30 l S 40 5 m 40 5 l S")) << content;
    // The full width of 3 is added on each side, not half: 10 - 3 = 7, 5 - 3 = 2, 40 + 3 = 43 and
    // 30 + 3 = 33.
    EXPECT_EQ(NormalAppearance(ink).GetDictionary().GetRect("BBox"), (Rect{7, 2, 43, 33}));
    EXPECT_EQ(ink.GetAnnotRect(), (AnnotRect{7, 33, 43, 2}));
}

TEST(GeometryAppearance, ArrayElementsHaveDefaultsAndArePadded) {
    CPDFDocument document;
    auto& array = *document.New<CPDFArray>();
    EXPECT_EQ(GetArrayName(&array, 1), "None");
    EXPECT_EQ(GetArrayName(nullptr, 0), "None");
    SetArrayName(1, &array, "Slash");
    ASSERT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.GetNameOr(0), "None");
    EXPECT_EQ(array.GetNameOr(1), "Slash");
    SetArrayName(0, &array, "Circle");
    EXPECT_EQ(array.GetNameOr(0), "Circle");
    EXPECT_EQ(array.GetCount(), 2u);

    auto& points = *document.New<CPDFArray>();
    // The index counts points, not numbers: point 1 is elements 2 and 3, and the last argument
    // fills the gap before it. Point 3 would need elements 6 and 7 of an array of 4, so its
    // default comes back.
    SetArrayPoint(1, &points, {7, 8}, {0, 0});
    EXPECT_EQ(points.GetNumbers(), (std::vector<double>{0, 0, 7, 8}));
    EXPECT_EQ(GetArrayPoint(1, {}, &points), (Point{7, 8}));
    EXPECT_EQ(GetArrayPoint(3, {1, 2}, &points), (Point{1, 2}));
}

}  // namespace
}  // namespace Testing
