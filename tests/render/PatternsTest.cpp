#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "document/Document.h"
#include "document/Settings.h"
#include "platform/GdiPlus.h"
#include "render/RenderFixture.h"
#include "render/Shadings.h"
#include "support/Documents.h"

namespace {

using namespace Testing;

constexpr std::string_view kAxial =
    "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [50 0 150 0] "
    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> %s >>";

std::string Axial(std::string_view extend) {
    std::string text(kAxial);
    text.replace(text.find("%s"), 2, extend);
    return text;
}

int GrayAt(const RenderedPage& page, double x, double y) {
    return static_cast<int>(page.At(x, y) & 0xFF);
}

TEST(Shadings, PaintAnAxialGradientAndLeaveWhatIsNotExtended) {
    PdfBuilder file = PdfBuilder::OnePage("/Sh sh", "/Shading << /Sh 5 0 R >>");
    file.Object(5, Axial(""));
    RenderedPage page(file);
    EXPECT_NEAR(GrayAt(page, 60, 100), 25, 8);
    EXPECT_NEAR(GrayAt(page, 100, 100), 128, 8);
    EXPECT_NEAR(GrayAt(page, 140, 100), 230, 8);
    // Beyond the axis nothing is painted; a red backdrop shows through.
    PdfBuilder backdrop = PdfBuilder::OnePage("1 0 0 rg 0 0 200 200 re f /Sh sh", "/Shading << /Sh 5 0 R >>");
    backdrop.Object(5, Axial(""));
    RenderedPage over(backdrop);
    EXPECT_EQ(over.At(20, 100), kRed);
    EXPECT_EQ(over.At(180, 100), kRed);
}

TEST(Shadings, ExtendTheEndColours) {
    PdfBuilder file = PdfBuilder::OnePage("/Sh sh", "/Shading << /Sh 5 0 R >>");
    file.Object(5, Axial("/Extend [true true]"));
    RenderedPage page(file);
    EXPECT_EQ(page.At(20, 100), kBlack);
    EXPECT_EQ(page.At(190, 100), kWhite);
}

// The document's step count sets how finely a GDI+ gradient samples its function, as it does for Direct2D: each
// step more is one blend entry more, beside those that the brush keeps for its ends.
TEST(Shadings, GradientBrushesSampleTheDocumentsStepCount) {
    const Win::GdiPlusSession session;
    auto document = OpenDocument(PdfBuilder::OnePage().Object(5, Axial("")));
    // One cache for both, as for one drawing: the colours are kept for each step count.
    PDF::Content::ShadingColorCache colors;
    const auto entries = [&](uint32_t steps) {
        document->GetSettings().gradientSteps = steps;
        const PDF::Content::PlacedBrush placed =
            PDF::Content::CreateShadingBrush(LoadObject(*document, 5), {}, 0xFF, {}, colors);
        auto* gradient = dynamic_cast<Gdiplus::LinearGradientBrush*>(placed.brush.get());
        return gradient ? gradient->GetInterpolationColorCount() : -1;
    };
    const INT few = entries(4);
    ASSERT_GT(few, 4);
    EXPECT_EQ(entries(16), few + 12);
}

// A fill on a device that does not smooth edges works an axial shading's colours out at its pixels: they match
// the pixels of the shading's own brush, along the axis, turned and beyond the ends.
TEST(Shadings, WorkAxialColoursOutAtDevicePixelsAsTheirBrushesPaintThem) {
    const Win::GdiPlusSession session;
    constexpr INT kSide = 200;
    struct Case {
        const char* name;
        const char* extend;
        PDF::Matrix matrix;
        /// The ends that cut the colours off.
        int cuts;
    };
    const Case cases[] = {
        {"upright", "", {}, 2},
        {"extended", "/Extend [true true]", {}, 0},
        {"turned and extended at the end", "/Extend [false true]",
         PDF::Matrix::Rotation(30) * PDF::Matrix::Translation(60, -30), 1},
        {"turned, scaled and extended at the start", "/Extend [true false]",
         PDF::Matrix::Scaling(0.8, 1.5) * PDF::Matrix::Rotation(-115) * PDF::Matrix::Translation(180, 220), 1},
    };
    for (const Case& test : cases) {
        auto document = OpenDocument(PdfBuilder::OnePage().Object(
            5, "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [40 20 150 90] " + std::string(test.extend) +
                   " /Function << /FunctionType 2 /Domain [0 1] /C0 [0 0.2 1] /C1 [1 0.9 0] /N 2 >> >>"));
        PDF::Content::ShadingColorCache colors;
        const PDF::Content::PlacedBrush placed =
            PDF::Content::CreateShadingBrush(LoadObject(*document, 5), test.matrix, 0xFF, {}, colors);
        ASSERT_TRUE(placed && placed.shading) << test.name;
        Gdiplus::Bitmap brushed(kSide, kSide, PixelFormat32bppARGB);
        Gdiplus::Graphics brushing(&brushed);
        // The pixels that are worked out take the colour at their middle; Wine's GDI+ takes a gradient's colour at
        // the corner of each pixel.
        brushing.TranslateTransform(-0.5F, -0.5F);
        brushing.FillRectangle(placed.brush.get(), -1, -1, kSide + 2, kSide + 2);
        const std::unique_ptr<Gdiplus::Bitmap> worked =
            PDF::Content::DrawShadingAtDevicePixels(*placed.shading, {}, {0, 0, kSide, kSide});
        ASSERT_TRUE(worked) << test.name;
        // The brush's gradient works in floats: a few levels apart at most, but for the pixels on each line where
        // an end that is not extended cuts the colours off, at most one in each row or column.
        int apart = 0;
        int painted = 0;
        for (INT y = 0; y < kSide; ++y) {
            for (INT x = 0; x < kSide; ++x) {
                Gdiplus::Color a;
                Gdiplus::Color b;
                brushed.GetPixel(x, y, &a);
                worked->GetPixel(x, y, &b);
                painted += b.GetA() != 0;
                const auto within = [](BYTE p, BYTE q) { return std::abs(p - q) <= 4; };
                apart += !(within(a.GetA(), b.GetA()) && within(a.GetR(), b.GetR()) && within(a.GetG(), b.GetG()) &&
                           within(a.GetB(), b.GetB()));
            }
        }
        EXPECT_GT(painted, kSide * kSide / 4) << test.name;
        EXPECT_LE(apart, test.cuts * kSide) << test.name;
    }
}

TEST(Shadings, FillTheWholeClipWhereUserSpaceIsLarge) {
    // The axis spans one unit of a user space scaled a hundredfold: the clip reaches a fraction of a unit beyond
    // it on every side, and all of that is painted in the extended end colours.
    PdfBuilder file = PdfBuilder::OnePage("100 0 0 100 50 50 cm /Sh sh", "/Shading << /Sh 5 0 R >>");
    file.Object(5,
                "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Extend [true true] "
                "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>");
    RenderedPage page(file);
    EXPECT_EQ(page.At(20, 100), kBlack);
    EXPECT_EQ(page.At(20, 20), kBlack);
    EXPECT_EQ(page.At(20, 180), kBlack);
    EXPECT_EQ(page.At(190, 190), kWhite);
    EXPECT_NEAR(GrayAt(page, 100, 20), 128, 8);
}

TEST(Shadings, ExtendAnAxisOneUnitLongAcrossThePage) {
    // GDI+ repeats a gradient beyond its line: the line must reach past the page, however short the axis.
    PdfBuilder file = PdfBuilder::OnePage("/Sh sh", "/Shading << /Sh 5 0 R >>");
    file.Object(5,
                "<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [10 0 11 0] /Extend [true true] "
                "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 1] /C1 [0 0 0 0] /N 1 >> >>");
    RenderedPage page(file);
    for (const double x : {40.0, 100.0, 150.0, 195.0})
        EXPECT_EQ(page.At(x, 100), kWhite) << x;
    EXPECT_LT(GrayAt(page, 5, 100), 64);
}

TEST(Shadings, StayInsideRectanglesTurnedOrSkewedAroundTheClip) {
    // Each rectangle's bounds hold the whole triangle before it, yet its sides cut a corner of the triangle off:
    // only a rectangle upright on the device may be left out of the clip.
    struct Case {
        const char* name;
        const char* rectangle;
        double cutX;
        double cutY;
    };
    const Case cases[] = {
        {"turned", "0.7071 0.7071 -0.7071 0.7071 100 -10 cm 0 0 155.56 155.56 re", 40, 35},
        {"skewed", "1 0 0.8 1 0 0 cm -60 -10 150 220 re", 150, 45},
    };
    for (const Case& test : cases) {
        PdfBuilder file =
            PdfBuilder::OnePage(std::string("q 20 20 m 180 40 l 60 170 l h W n ") + test.rectangle + " W n /Sh sh Q",
                                "/Shading << /Sh 5 0 R >>");
        file.Object(5,
                    "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Extend [true true] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> >>");
        RenderedPage page(file);
        EXPECT_EQ(page.At(100, 100), kBlack) << test.name;
        EXPECT_EQ(page.At(test.cutX, test.cutY), kWhite) << test.name;
    }
}

TEST(Shadings, PaintRadialGradientsFromTheInnerCircleOut) {
    PdfBuilder file = PdfBuilder::OnePage("1 0 0 rg 0 0 200 200 re f /Sh sh", "/Shading << /Sh 5 0 R >>");
    file.Object(5,
                "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [100 100 0 100 100 80] "
                "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>");
    RenderedPage page(file);
    EXPECT_LT(GrayAt(page, 102, 100), 30);
    EXPECT_NEAR(GrayAt(page, 140, 100), 128, 12);
    EXPECT_GT(GrayAt(page, 175, 100), 220);
    EXPECT_EQ(page.At(195, 195), kRed);

    // Extended at its end, the colour of the outer circle goes on over the whole page.
    PdfBuilder extended = PdfBuilder::OnePage("1 0 0 rg 0 0 200 200 re f /Sh sh", "/Shading << /Sh 5 0 R >>");
    extended.Object(5,
                    "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [100 100 0 100 100 80] /Extend [false true] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>");
    RenderedPage extendedPage(extended);
    EXPECT_LT(GrayAt(extendedPage, 102, 100), 30);
    EXPECT_NEAR(GrayAt(extendedPage, 140, 100), 128, 12);
    EXPECT_EQ(extendedPage.At(195, 195), kWhite);
}

TEST(Shadings, PaintRadialGradientsWhereTheyAreShownUnderASoftMask) {
    // The gradient's centre lies at (100, 100) of the page and its outer circle 80 out; the fill covers the right
    // half, and the mask shows only the top half, on a red backdrop.
    const char* const paints[] = {
        "/Pattern cs /P scn 100 0 100 200 re f",
        "q 100 0 100 200 re W n 0.5 0 0 0.5 100 100 cm /Sh sh Q",
    };
    for (const char* paint : paints) {
        SCOPED_TRACE(paint);
        PdfBuilder file = PdfBuilder::OnePage(std::string("1 0 0 rg 0 0 200 200 re f /Mask gs ") + paint,
                                              "/ExtGState << /Mask 5 0 R >> /Pattern << /P 7 0 R >> "
                                              "/Shading << /Sh 8 0 R >>");
        file.Object(5, "<< /SMask << /S /Luminosity /G 6 0 R >> >>");
        file.Stream(6, "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency /CS /DeviceGray >>",
                    "1 g 0 100 200 100 re f");
        file.Object(7, "<< /PatternType 2 /Matrix [0.5 0 0 0.5 100 100] /Shading 8 0 R >>");
        file.Object(8,
                    "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 0 0 0 160] /Extend [true true] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>");
        RenderedPage page(file);
        EXPECT_NEAR(GrayAt(page, 140, 104), 128, 12);
        EXPECT_NEAR(GrayAt(page, 104, 150), 160, 12);
        EXPECT_EQ(page.At(185, 190), kWhite);
        EXPECT_EQ(page.At(50, 150), kRed);
        EXPECT_EQ(page.At(150, 50), kRed);
    }
}

TEST(Patterns, WhoseBoxHoldsMoreStepsThanAnIntCountsLetThePageGoOn) {
    // A box of ten billion steps.
    PdfBuilder file = PdfBuilder::OnePage("/Pattern cs /P scn 0 0 100 100 re f 1 0 0 rg 150 150 20 20 re f",
                                          "/Pattern << /P 5 0 R >>");
    file.Stream(5, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10000000000 10000000000] /XStep 1 /YStep 1",
                "0 0 1 rg 0 0 1 1 re f");
    RenderedPage page(file);
    EXPECT_EQ(page.At(160, 160), kRed);
}

TEST(Patterns, FillWithShadingsPlacedInThePageSpace) {
    // The pattern space stays where the page put it, whatever cm does before the fill.
    PdfBuilder file =
        PdfBuilder::OnePage("/Pattern cs /P scn 2 0 0 2 0 0 cm 0 0 100 100 re f", "/Pattern << /P 5 0 R >>");
    file.Object(5, "<< /PatternType 2 /Shading " + Axial("/Extend [true true]") + " >>");
    RenderedPage page(file);
    EXPECT_NEAR(GrayAt(page, 100, 100), 128, 8);
    EXPECT_EQ(page.At(20, 100), kBlack);
}

TEST(Patterns, TileTheirCells) {
    PdfBuilder file = PdfBuilder::OnePage("/Pattern cs /P scn 0 0 200 200 re f", "/Pattern << /P 5 0 R >>");
    file.Stream(5, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20",
                "0 0 1 rg 0 0 10 10 re f");
    RenderedPage page(file);
    EXPECT_EQ(page.At(5, 5), kBlue);
    EXPECT_EQ(page.At(15, 15), kWhite);
    EXPECT_EQ(page.At(125, 145), kBlue);
    EXPECT_EQ(page.At(135, 155), kWhite);
}

TEST(Patterns, LayTheEdgesOfTheirCellsOnTheDevicePixelsTheyCover) {
    // Cells of 20 units, a blue square of 10 in each, at one pixel a unit and at a scale that puts cell edges
    // between pixels: each pixel takes the colour of the cell under its middle, far from the first cell too.
    for (const std::string_view scale : {"1", "1.25"}) {
        PdfBuilder file = PdfBuilder::OnePage("/Pattern cs /P scn 0 0 200 200 re f", "/Pattern << /P 5 0 R >>");
        file.Stream(5,
                    "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 /Matrix [" +
                        std::string(scale) + " 0 0 " + std::string(scale) + " 0 0]",
                    "0 0 1 rg 0 0 10 10 re f");
        RenderedPage page(file);
        const double factor = std::stod(std::string(scale));
        for (const double edge : {10.0, 20.0, 130.0, 140.0}) {
            const double at = edge * factor;
            if (at > 199) continue;
            const bool blueBelow = static_cast<int>(edge / 10) % 2 == 1;
            const auto below = blueBelow ? kBlue : kWhite;
            const auto above = blueBelow ? kWhite : kBlue;
            EXPECT_EQ(page.At(5 * factor, at - 0.6), below) << "scale " << scale << ", below row " << at;
            EXPECT_EQ(page.At(5 * factor, at + 0.6), above) << "scale " << scale << ", above row " << at;
            EXPECT_EQ(page.At(at - 0.6, 5 * factor), below) << "scale " << scale << ", left of column " << at;
            EXPECT_EQ(page.At(at + 0.6, 5 * factor), above) << "scale " << scale << ", right of column " << at;
        }
    }
}

TEST(Patterns, TileTheirCellsTurnedOrSlantedAndFarAway) {
    // Cells of 13 units, a blue square of 7 in each, under pattern matrices that turn and slant the cells or move
    // them so far that the cell's place between whole steps is lost to rounding. Each pixel is blue or white as the
    // cell under its middle is, away from the square's edges; far away, each is blue, white or a mix of the two.
    const struct {
        std::string_view matrix;
        bool placed;
    } cases[] = {
        {"1 0 0 1 3.5 0", true},
        {"0.8 0.6 -0.6 0.8 0 0", true},
        {"1 0 0.5 1 0 0", true},
        {"0.8 0.6 -0.6 0.8 100000000000000016 300000000000000048", false},
    };
    constexpr double kStep = 13;
    constexpr double kSquare = 7;
    constexpr double kMargin = 1;
    for (const auto& [matrix, placed] : cases) {
        double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
        std::istringstream(std::string(matrix)) >> a >> b >> c >> d >> e >> f;
        const double determinant = a * d - b * c;
        PdfBuilder file = PdfBuilder::OnePage("/Pattern cs /P scn 0 0 200 200 re f", "/Pattern << /P 5 0 R >>");
        file.Stream(5,
                    "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 13 13] /XStep 13 /YStep 13 /Matrix [" +
                        std::string(matrix) + "]",
                    "0 0 1 rg 0 0 7 7 re f");
        RenderedPage page(file);
        int wrong = 0;
        int checked = 0;
        for (double y = 0.5; y < 200; ++y) {
            for (double x = 0.5; x < 200; ++x) {
                const PDF::DOM::Tools::Argb colour = page.At(x, y);
                if (!placed) {
                    const bool mixed = (colour & 0xFF) == 0xFF && (colour >> 8 & 0xFF) == (colour >> 16 & 0xFF);
                    wrong += !mixed;
                    ++checked;
                    continue;
                }
                // The pattern space's point under the pixel's middle, and its place in its cell.
                const double u = (d * (x - e) - c * (y - f)) / determinant;
                const double v = (a * (y - f) - b * (x - e)) / determinant;
                const double inU = u - std::floor(u / kStep) * kStep;
                const double inV = v - std::floor(v / kStep) * kStep;
                const auto nearEdge = [](double at) {
                    return at < kMargin || std::abs(at - kSquare) < kMargin || at > kStep - kMargin;
                };
                if (nearEdge(inU) || nearEdge(inV)) continue;
                const bool blue = inU < kSquare && inV < kSquare;
                wrong += colour != (blue ? kBlue : kWhite);
                ++checked;
            }
        }
        EXPECT_GT(checked, 10000) << "matrix " << matrix;
        EXPECT_EQ(wrong, 0) << "matrix " << matrix;
    }
}

TEST(Patterns, TileWhatCellsDrawSeveralStepsAway) {
    // Each cell paints only where its box reaches five steps beyond it, over the cells further on.
    PdfBuilder file = PdfBuilder::OnePage("/Pattern cs /P scn 0 0 200 200 re f", "/Pattern << /P 5 0 R >>");
    file.Stream(5, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 60 60] /XStep 10 /YStep 10",
                "0 0 1 rg 52 52 4 4 re f");
    RenderedPage page(file);
    EXPECT_EQ(page.At(4, 4), kBlue);
    EXPECT_EQ(page.At(8, 8), kWhite);
    EXPECT_EQ(page.At(104, 134), kBlue);
    EXPECT_EQ(page.At(108, 138), kWhite);
}

TEST(Patterns, KeepTheShareOfColourThatTinyCellsHold) {
    // A cell of two by two pixels, blue in a quarter of one of them: one sixteenth of the area is blue.
    PdfBuilder file = PdfBuilder::OnePage("/Pattern cs /P scn 0 0 200 200 re f", "/Pattern << /P 5 0 R >>");
    file.Stream(5,
                "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 "
                "/Matrix [0.5 0 0 0.5 0 0]",
                "0 0 1 rg 0 0 1 1 re f");
    RenderedPage page(file);
    double red = 0;
    int count = 0;
    for (double y = 50; y < 70; ++y) {
        for (double x = 50; x < 70; ++x, ++count)
            red += page.At(x + 0.5, y + 0.5) >> 16 & 0xFF;
    }
    EXPECT_NEAR(red / count, 255 * 15 / 16.0, 6);
}

TEST(Patterns, PaintUncolouredPatternsInEachColourTheyAreGiven) {
    PdfBuilder file = PdfBuilder::OnePage("/Cs cs 1 0 0 /P scn 0 0 100 200 re f 0 0 1 /P scn 100 0 100 200 re f",
                                          "/Pattern << /P 5 0 R >> /ColorSpace << /Cs [/Pattern /DeviceRGB] >>");
    file.Stream(5, "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20", "0 0 20 20 re f");
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 100), kRed);
    EXPECT_EQ(page.At(150, 100), kBlue);
}

TEST(Patterns, ShowTheDetailOfCellsFarLargerThanThePage) {
    // One cell covers the page many times over: its bars of one unit stay sharp and in place, each clip shows its
    // own part of the cell, and a fill paints only its own path.
    PdfBuilder file = PdfBuilder::OnePage(
        "q 0 0 100 200 re W n /Pattern cs /P scn 0 0 200 200 re f Q "
        "q 100 0 100 200 re W n /Pattern cs /P scn 100 0 50 200 re f Q",
        "/Pattern << /P 5 0 R >>");
    file.Stream(5, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 6000 6000] /XStep 6000 /YStep 6000",
                "0 0 1 rg 50 0 1 200 re f 1 0 0 rg 120 0 1 200 re f");
    RenderedPage page(file);
    const std::pair<double, PDF::DOM::Tools::Argb> across[] = {{49.5, kWhite},  {50.5, kBlue}, {51.5, kWhite},
                                                               {119.5, kWhite}, {120.5, kRed}, {121.5, kWhite}};
    for (const auto& [x, colour] : across)
        EXPECT_EQ(page.At(x, 100), colour) << "at x " << x;
    EXPECT_EQ(page.CountPainted({150, 0, 200, 200}), 0);
}

TEST(Patterns, PaintOnlyWhatEachOfTheirLargeCellsHolds) {
    // Two cells far larger than the page, each a bar in its own place, filled one after the other across the page's
    // foot and head; then the first through an image mask across its middle.
    const std::string mask = "BI /IM true /W 200 /H 1 /BPC 1 /D [1 0] ID " + std::string(25, '\xFF') + " EI";
    PdfBuilder file = PdfBuilder::OnePage(
        "/Pattern cs /P scn 0 0 200 60 re f /Q scn 0 140 200 60 re f "
        "/P scn q 200 0 0 60 0 70 cm " +
            mask + " Q",
        "/Pattern << /P 5 0 R /Q 6 0 R >>");
    const std::string large = "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 6000 6000] /XStep 6000 /YStep 6000";
    file.Stream(5, large, "0 0 1 rg 50 0 1 200 re f");
    file.Stream(6, large, "1 0 0 rg 150 0 1 200 re f");
    RenderedPage page(file);
    const struct {
        double x, y;
        PDF::DOM::Tools::Argb colour;
    } expected[] = {{50.5, 30, kBlue},  {150.5, 30, kWhite}, {150.5, 170, kRed},  {50.5, 170, kWhite},
                    {50.5, 100, kBlue}, {49.5, 100, kWhite}, {51.5, 100, kWhite}, {150.5, 100, kWhite}};
    for (const auto& [x, y, colour] : expected)
        EXPECT_EQ(page.At(x, y), colour) << "at " << x << ", " << y;
}

TEST(Patterns, StopAtCellsThatPaintWithThemselves) {
    PdfBuilder file = PdfBuilder::OnePage("/Pattern cs /P scn 0 0 200 200 re f", "/Pattern << /P 5 0 R >>");
    file.Stream(5,
                "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
                "/Resources << /Pattern << /P 5 0 R >> >>",
                "0 1 0 rg 0 0 10 10 re f /Pattern cs /P scn 10 10 10 10 re f");
    RenderedPage page(file);
    EXPECT_EQ(page.At(5, 5), kGreen);
}

}  // namespace

namespace {

using namespace Testing;

TEST(Shadings, RunAlongAnAxisAtAnyAngle) {
    // From black at the lower left to white at the upper right, clipped to the shading's box.
    PdfBuilder file = PdfBuilder::OnePage("/Pattern cs /P scn 0 0 200 200 re f", "/Pattern << /P 5 0 R >>");
    file.Object(5,
                "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 200 200] "
                "/BBox [0 0 150 200] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >>");
    RenderedPage page(file);
    EXPECT_NEAR(GrayAt(page, 100, 100), 128, 8);
    EXPECT_NEAR(GrayAt(page, 50, 150), 128, 8);
    EXPECT_NEAR(GrayAt(page, 20, 20), 25, 8);
    EXPECT_EQ(page.At(175, 100), kWhite);
    EXPECT_EQ(page.CountPainted({155, 0, 200, 200}), 0);
}

}  // namespace

namespace {

using namespace Testing;

TEST(Shadings, KeepTheSharpStepsOfStitchedFunctions) {
    PdfBuilder file = PdfBuilder::OnePage("/Sh sh", "/Shading << /Sh 5 0 R >>");
    file.Object(5,
                "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 200 0] /Function << /FunctionType 3 "
                "/Domain [0 1] /Bounds [0.43] /Encode [0 1 0 1] /Functions ["
                "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> "
                "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [1] /N 1 >>] >> >>");
    RenderedPage page(file);
    EXPECT_EQ(page.At(84, 100), kBlack);
    EXPECT_EQ(page.At(88, 100), kWhite);
}

TEST(Shadings, PaintAllTheClipThatPathsFormBoxesAndRestoredStatesLeave) {
    // A shading without a box paints the clip: the pixels that the same clip leaves to a fill of its paths.
    constexpr std::string_view kTriangle = "20 20 m 180 40 l 60 170 l h";
    constexpr std::string_view kSquare = "30 30 140 140 re";
    struct Case {
        const char* name;
        std::string shaded;
        std::string filled;
        const char* formBox;
    };
    const std::string triangle(kTriangle);
    const std::string square(kSquare);
    const Case cases[] = {
        {"a path", "q " + triangle + " W n /Sh sh Q", triangle + " f", "[0 0 1 1]"},
        {"a rectangle around a path", "q " + triangle + " W n q 0 0 200 200 re W n /Sh sh Q Q", triangle + " f",
         "[0 0 1 1]"},
        {"a path within a rectangle", "q 0 0 200 200 re W n q " + triangle + " W n /Sh sh Q Q", triangle + " f",
         "[0 0 1 1]"},
        {"a state restored after a narrower clip", "q " + square + " W n q 80 80 m 120 80 l 100 120 l h W n Q /Sh sh Q",
         square + " f", "[0 0 1 1]"},
        {"a form whose box holds the clip", "q " + triangle + " W n /Fm Do Q", triangle + " f",
         "[-32768 -32768 32768 32768]"},
        {"a form whose box narrows the clip", "q " + triangle + " W n /Fm Do Q",
         "q 50 50 100 100 re W n " + triangle + " f Q", "[50 50 150 150]"},
        {"a form's box taken back", "q " + square + " W n /Fm Do /Sh sh Q", square + " f", "[50 50 150 150]"},
    };
    for (const Case& test : cases) {
        const auto draw = [&](const std::string& content) {
            PdfBuilder file = PdfBuilder::OnePage(content, "/Shading << /Sh 5 0 R >> /XObject << /Fm 6 0 R >>");
            file.Object(5,
                        "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Extend [true true] "
                        "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> >>");
            file.Stream(6,
                        std::string("/Subtype /Form /Resources << /Shading << /Sh 5 0 R >> >> /BBox ") + test.formBox,
                        test.formBox == std::string_view("[0 0 1 1]") ? "" : "/Sh sh");
            return std::make_unique<RenderedPage>(file);
        };
        const std::unique_ptr<RenderedPage> shaded = draw(test.shaded);
        const std::unique_ptr<RenderedPage> filled = draw(test.filled);
        int painted = 0;
        int differing = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                painted += filled->At(x, y) != kWhite;
                differing += shaded->At(x, y) != filled->At(x, y);
            }
        }
        EXPECT_GT(painted, 2000) << test.name;
        EXPECT_EQ(differing, 0) << test.name;
    }
}

TEST(Shadings, PaintOneShadingAtEachOpacityItIsGiven) {
    // The same black shading, opaque in the left half and at half opacity in the right.
    PdfBuilder file = PdfBuilder::OnePage("q 0 0 100 200 re W n /Sh sh Q q 100 0 100 200 re W n /Half gs /Sh sh Q",
                                          "/Shading << /Sh 5 0 R >> /ExtGState << /Half << /ca 0.5 >> >>");
    file.Object(5,
                "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Extend [true true] "
                "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> >>");
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 100), kBlack);
    EXPECT_NEAR(GrayAt(page, 150, 100), 128, 8);
}

TEST(Shadings, CoverWhatLiesBelowOnlyInsideTheClip) {
    // An extended radial shading is opaque everywhere: its pixels replace the red below them, and only inside the
    // clip, where a fill of the clip's path would paint.
    const std::string backdrop = "1 0 0 rg 0 0 200 200 re f ";
    const std::string triangle = "20 20 m 180 40 l 60 170 l h";
    const auto draw = [&](const std::string& content) {
        PdfBuilder file = PdfBuilder::OnePage(backdrop + content, "/Shading << /Sh 5 0 R >>");
        file.Object(5,
                    "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [100 100 0 100 100 60] /Extend [true true] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 0 1] /C1 [0 1 0] /N 1 >> >>");
        return std::make_unique<RenderedPage>(file);
    };
    const std::unique_ptr<RenderedPage> shaded = draw("q " + triangle + " W n /Sh sh Q");
    const std::unique_ptr<RenderedPage> filled = draw("0 0 1 rg " + triangle + " f");
    int inside = 0;
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            inside += filled->At(x, y) != kRed;
            differing += (shaded->At(x, y) != kRed) != (filled->At(x, y) != kRed);
        }
    }
    EXPECT_GT(inside, 5000);
    EXPECT_EQ(differing, 0);
}

}  // namespace
