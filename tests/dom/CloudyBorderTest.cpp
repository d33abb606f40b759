/*
 * Draws cloud outlines along lines, polygons and ellipses into in-memory content streams and
 * checks the operators that come out. Each test passes the stream of a Recording to one of the
 * AddCloud functions, then reads the result back as text, as a count per operator or as the first
 * move. The counts rest on a full bump being five curves. The last test feeds extreme scales and
 * sizes and bounds the curve count, so a loop without a limit shows up there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/OpContentStream.h"
#include "content/Operators.h"
#include "dom/tools/CloudyBorder.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Tools;

/// The path operators that a cloud writes, as text.
struct Recording {
    // Tests hand this member straight to the drawing functions, so a Recording starts empty and
    // holds one outline.
    Content::OpContentStream stream;

    std::string Text() const {
        std::string text;
        // Operators other than these four are skipped, so the text shows the path alone.
        for (const Content::IOperator& op : stream.GetOperators()) {
            if (op.As<Content::Op::m>())
                text += "m ";
            else if (op.As<Content::Op::c>())
                text += "c ";
            else if (op.As<Content::Op::l>())
                text += "l ";
            else if (op.As<Content::Op::h>())
                text += "h ";
        }
        return text;
    }
    size_t Count(Content::OpType type) const {
        size_t count = 0;
        // The comparison yields 0 or 1, which is added to the count.
        for (const Content::IOperator& op : stream.GetOperators())
            count += op.GetType() == type;
        return count;
    }
    Point FirstMove() const {
        // The stream must hold operators and begin with a move, as the result of As is
        // dereferenced unchecked.
        const auto& move = *stream.GetOperators().GetFirst()->As<Content::Op::m>();
        return {move.numbers[0], move.numbers[1]};
    }
};

TEST(CloudyBorder, AnEdgeStartsBeforeItsStartAndRepeatsItsBumpEveryPitch) {
    Recording recording;
    AddCloudLine(recording.stream, true, 1, 1, {100, 100}, {0, 100});
    const auto& move = recording.FirstMove();
    EXPECT_NEAR(move.x, -4.432, 1e-9);
    EXPECT_NEAR(move.y, 99.219, 1e-9);
    // The first bump and thirteen more start left of x = 100 (3.75 + 7.5 k); the last is cut short.
    const size_t curves = recording.Count(Content::OpType::c);
    // Starts run from 3.75 to 93.75 in steps of 7.5. The first bump and twelve more are whole; the
    // one from 93.75 fits three curves before x = 100.
    EXPECT_EQ(curves, 5 + 12 * 5 + 3) << recording.Text();
}

TEST(CloudyBorder, ShortEdgesDrawOnlyTheCurvesThatFit) {
    const struct {
        // The lengths straddle two thresholds: a third curve appears between 0.3 and 0.35, and
        // beyond 3.75 a second bump begins, which makes 3.8 give 5 + 1 curves.
        double length;
        size_t curves;
    } cases[] = {{0.3, 2}, {0.35, 3}, {3.6, 5}, {3.8, 6}};
    for (const auto& c : cases) {
        Recording recording;
        AddCloudLine(recording.stream, true, 1, 1, {c.length, 0}, {0, 0});
        EXPECT_EQ(recording.Count(Content::OpType::c), c.curves) << c.length;
    }
}

// Either way round, a polygon's outline runs clockwise, so its bumps bulge out.
TEST(CloudyBorder, PolygonsGoClockwiseWhicheverWayTheyAreGiven) {
    const std::vector<Point> clockwise = {{0, 50}, {50, 50}, {50, 0}, {0, 0}};
    // Exactly the first list backwards. Once turned round it starts at (0, 50) too, so even the
    // first moves must agree.
    const std::vector<Point> counter = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
    Recording a, b;
    AddCloudPolygon(clockwise, 1, 1, a.stream);
    AddCloudPolygon(counter, 1, 1, b.stream);
    ASSERT_EQ(a.Count(Content::OpType::c), b.Count(Content::OpType::c));
    EXPECT_EQ(a.FirstMove(), b.FirstMove());
    // The first bump of the top edge starts above the edge: outward.
    const auto* first = a.stream.GetOperators().GetFirst()->GetNext()->As<Content::Op::c>();
    ASSERT_NE(first, nullptr);
    // The last operand of a curve is the y of its end point; the top edge lies at y = 50.
    EXPECT_GT(first->numbers[5], 50);

    Recording flat, repeated;
    // Three points on one line enclose no area and so have no direction; nothing is written.
    AddCloudPolygon({{0, 0}, {10, 10}, {20, 20}}, 1, 1, flat.stream);
    EXPECT_TRUE(flat.stream.GetOperators().empty());
    AddCloudPolygon({{0, 0}, {0, 0}, {50, 0}, {50, 50}}, 1, 1, repeated.stream);
    // The doubled corner makes an edge of length zero, which must not break the outline into a
    // second subpath.
    EXPECT_EQ(repeated.Count(Content::OpType::m), 1u);
}

TEST(CloudyBorder, ACircleOfRadiusFiftyHasThirtySixBumps) {
    Recording recording;
    AddCloudEllipse({0, 100, 100, 0}, 1, 1, recording.stream);
    // The outline starts at the top of the box, half way across.
    EXPECT_EQ(recording.FirstMove().x, 50);
    EXPECT_EQ(recording.FirstMove().y, 100);
    EXPECT_EQ(recording.Count(Content::OpType::c), 36u * 5);
    EXPECT_EQ(recording.Count(Content::OpType::h), 1u);
}

// A scale of zero never advances along the edge, and a tiny one on a huge shape would draw bumps without end.
TEST(CloudyBorder, DegenerateScalesAndSizesEnd) {
    // Gives -0.125. The 9.0 matters: in integers 9 / 8 is 1 and the result would be 0.
    const double zeroScale = 1 - 9.0 / 8;
    Recording straight;
    AddCloudLine(straight.stream, true, zeroScale, 1, {100, 0}, {0, 0});
    EXPECT_EQ(straight.Text(), "m l ");

    Recording huge;
    AddCloudRectangle({0, 1e9, 1e9, 0}, zeroScale + 1e-9, 1, huge.stream);
    // Allows 4001 bumps of five curves on each of the four edges.
    EXPECT_LE(huge.Count(Content::OpType::c), 4 * 5 * 4001u);
    Recording hugeEllipse;
    AddCloudEllipse({0, 1e9, 1e9, 0}, 1, 1, hugeEllipse.stream);
    EXPECT_LE(hugeEllipse.Count(Content::OpType::c), 5 * 4001u);
    Recording flatEllipse;
    AddCloudEllipse({0, 10, 100, 10}, 1, 1, flatEllipse.stream);
    // Top and bottom are both 10, so the ellipse has no height, yet its path is still closed.
    EXPECT_EQ(flatEllipse.Count(Content::OpType::h), 1u);
    // Many edges share one limit.
    std::vector<Point> ring;
    // Neighbouring points are about 300 apart, room for some 40 bumps on each edge, or 800000 in
    // all without a limit.
    for (int i = 0; i < 20000; ++i)
        ring.push_back({1e6 * std::cos(i * 0.0003), 1e6 * std::sin(i * 0.0003)});
    Recording many;
    AddCloudPolygon(ring, 1, 1, many.stream);
    // Leaves one bump for each of the 20000 edges on top of the shared limit.
    EXPECT_LE(many.Count(Content::OpType::c), 5 * (20000 + 4001u));
    Recording bigScale;
    AddCloudRectangle({0, 100, 100, 0}, 1e12, 1, bigScale.stream);
    // A bump far larger than the square leaves at most one for each edge.
    EXPECT_LE(bigScale.Count(Content::OpType::c), 4 * 5u);
}

}  // namespace
}  // namespace Testing
