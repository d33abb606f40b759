#include <gtest/gtest.h>

#include "platform/GdiPlus.h"

namespace Win {
namespace {

/// A curve a few hundredths of a unit long, as ink strokes hold them, drawn under each scale that a page of 612 by
/// 792 points takes at 50 to 300 dots an inch, three times over for smoothing.
class TinyCurves : public testing::TestWithParam<double> {
protected:
    static void AddCurve(Gdiplus::GraphicsPath& path) {
        path.AddBezier(Gdiplus::PointF(311.062469f, 426.861298f), Gdiplus::PointF(311.067871f, 426.861298f),
                       Gdiplus::PointF(311.077301f, 426.861298f), Gdiplus::PointF(311.094849f, 426.861298f));
    }

    /// Draws on 32 bits, where some GDI+ widens a stroke itself rather than leave it to GDI.
    template <typename Draw>
    Gdiplus::ARGB DrawAtTheCurve(Draw draw) {
        const double scale = GetParam();
        const int width = static_cast<int>(612 * scale);
        const int height = static_cast<int>(792 * scale);
        Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppPARGB);
        {
            Gdiplus::Graphics graphics(&bitmap);
            graphics.SetPageUnit(Gdiplus::UnitPixel);
            const auto s = static_cast<Gdiplus::REAL>(scale);
            const Gdiplus::Matrix flip(s, 0, 0, -s, 0, static_cast<Gdiplus::REAL>(792 * scale));
            graphics.SetTransform(&flip);
            draw(graphics);
        }
        Gdiplus::Color color;
        bitmap.GetPixel(static_cast<INT>(311.08 * scale), static_cast<INT>((792 - 426.86) * scale), &color);
        return color.GetValue();
    }

    GdiPlusSession m_gdiPlus;
};

TEST_P(TinyCurves, AreStrokedAndWidenedWithTheirCaps) {
    Gdiplus::GraphicsPath path;
    AddCurve(path);
    Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 3);
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    EXPECT_EQ(DrawAtTheCurve([&](Gdiplus::Graphics& graphics) { StrokePath(graphics, pen, path); }), 0xFF000000u);
    EXPECT_EQ(path.GetPointCount(), 4);

    const Gdiplus::ARGB widened = DrawAtTheCurve([&](Gdiplus::Graphics& graphics) {
        ASSERT_EQ(WidenPath(path, pen, nullptr, 0.25f), Gdiplus::Ok);
        const Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
        graphics.FillPath(&black, &path);
    });
    EXPECT_EQ(widened, 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(Scales, TinyCurves, testing::Values(50 / 72.0, 1.0, 1.5, 2.0, 3.0, 50 / 24.0, 4.0, 6.0));

/// Paths of every count up to 64 made from their points, which leaves some GDI+ no room to spare, and a new one.
TEST(AddPath, AnEmptyPathAddedToAFullOneChangesNothingAndLeavesTheHeapSound) {
    const GdiPlusSession gdiPlus;
    const Gdiplus::GraphicsPath empty;
    std::vector<Gdiplus::PointF> points;
    std::vector<BYTE> types;
    for (int count = 1; count <= 64; ++count) {
        points.emplace_back(static_cast<float>(count), static_cast<float>(2 * count));
        types.push_back(count == 1 ? Gdiplus::PathPointTypeStart : Gdiplus::PathPointTypeLine);
        Gdiplus::GraphicsPath path(points.data(), types.data(), count);
        EXPECT_EQ(AddPath(path, empty), Gdiplus::Ok);
        EXPECT_EQ(path.GetPointCount(), count);
        ASSERT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr)) << count << " points";
    }
    Gdiplus::GraphicsPath path;
    EXPECT_EQ(AddPath(path, empty), Gdiplus::Ok);
    ASSERT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
    Gdiplus::GraphicsPath line;
    line.AddLine(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(AddPath(path, line), Gdiplus::Ok);
    EXPECT_EQ(path.GetPointCount(), 2);
}

/// A drawing whose samples differ down each box as well as across it, so that every row of a box must count: the
/// first row black, the second grey 0x60, the third white, blue rising along the row. Each pixel is the rounded mean
/// of its box, worked out by hand.
TEST(DownsampleByBoxes, GivesEachPixelTheMeanOfEveryRowAndColumnOfItsBox) {
    const GdiPlusSession gdiPlus;
    struct Case {
        int factor;
        Gdiplus::ARGB expected[2];
    };
    // Factor 3: red and green (0 + 0x60 + 0xFF) / 3 = 0x75; blue the mean of 0, 10, 20 and of 30, 40, 50.
    // Factor 2: red and green (0 + 0x60) / 2 = 0x30; blue the mean of 0, 10 and of 20, 30 (5 and 25).
    for (const Case& box : {Case{3, {0xFF75750Au, 0xFF757528u}}, Case{2, {0xFF303005u, 0xFF303019u}}}) {
        Gdiplus::Bitmap drawing(2 * box.factor, box.factor, PixelFormat24bppRGB);
        constexpr BYTE kRowGreys[] = {0x00, 0x60, 0xFF};
        for (int y = 0; y < box.factor; ++y)
            for (int x = 0; x < 2 * box.factor; ++x)
                drawing.SetPixel(x, y, Gdiplus::Color(kRowGreys[y], kRowGreys[y], static_cast<BYTE>(10 * x)));
        Gdiplus::Bitmap picture(2, 1, PixelFormat32bppRGB);
        ASSERT_TRUE(DownsampleByBoxes(drawing, picture, box.factor));
        for (int x = 0; x < 2; ++x) {
            Gdiplus::Color shown;
            picture.GetPixel(x, 0, &shown);
            EXPECT_EQ(shown.GetValue(), box.expected[x]) << "factor " << box.factor << ", pixel " << x;
        }
    }
}

}  // namespace
}  // namespace Win
