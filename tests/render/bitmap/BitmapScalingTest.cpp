#include <gtest/gtest.h>

#include <vector>

#include "render/bitmap/BitmapData.h"
#include "render/bitmap/BitmapScaling.h"

namespace {

using namespace PDF::DOM::Tools;

/// A bitmap of 32 bits a pixel with these colours, row by row.
CBitmapData MakeBitmap(PixelSize size, const std::vector<Argb>& colors) {
    CBitmapData bitmap(size, BitmapFormat::Argb32);
    for (uint32_t y = 0; y < size.height; ++y)
        bitmap.AppendColors(std::span(colors).subspan(size_t{y} * size.width, size.width));
    return bitmap;
}

/// The rows of an area of `area` pixels as ResampleTurned hands them, one after another.
std::vector<Argb> Turn(const CBitmapData& source, Interpolation interpolation, const SampleWalk& walk, PixelSize area) {
    std::vector<Argb> pixels;
    EXPECT_TRUE(ResampleTurned(source, source.GetSize(), interpolation, walk, area,
                               [&](std::span<Argb> row) { pixels.insert(pixels.end(), row.begin(), row.end()); }));
    return pixels;
}

constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kGreen = 0xFF00FF00;
constexpr Argb kBlue = 0xFF0000FF;
constexpr Argb kWhite = 0xFFFFFFFF;

TEST(TurnedImages, TakeTheSampleUnderEachPixelAndNothingOutsideTheImage) {
    // Red and green over blue and white, a quarter turn: a step right goes up the image, a step down goes right.
    // The area's first pixel lies at the middle of the lower-left sample, and the last column beyond the image.
    const CBitmapData image = MakeBitmap({2, 2}, {kRed, kGreen, kBlue, kWhite});
    const SampleWalk quarterTurn{0.5, 1.5, 0, -1, 1, 0};
    EXPECT_EQ(Turn(image, Interpolation::NearestNeighbor, quarterTurn, {3, 2}),
              (std::vector<Argb>{kBlue, kRed, 0, kWhite, kGreen, 0}));
    // A faint sample keeps its colour, as it does upright, where premultiplying it would round red 200 to 170.
    const CBitmapData faint = MakeBitmap({1, 1}, {0x03C80000});
    EXPECT_EQ(Turn(faint, Interpolation::NearestNeighbor, {0.5, 0.5, 1, 0, 0, 1}, {1, 1}),
              (std::vector<Argb>{0x03C80000}));
}

TEST(TurnedImages, BlendNeighboursByTheirCoverage) {
    // Halfway between an opaque red sample and a transparent one the colour stays red, at half its alpha, where
    // blending the colours themselves would darken it; so does blue beside the transparent sample. Halfway between
    // red and blue both count alike, and beyond the middle of an edge sample it stands alone.
    const CBitmapData row = MakeBitmap({3, 1}, {kRed, 0x000000FF, kBlue});
    EXPECT_EQ(Turn(row, Interpolation::Bilinear, {0.5, 0.5, 0.5, 0, 0, 1}, {6, 1}),
              (std::vector<Argb>{kRed, 0x80FF0000, 0, 0x800000FF, kBlue, 0}));
    const CBitmapData pair = MakeBitmap({2, 1}, {kRed, kBlue});
    EXPECT_EQ(Turn(pair, Interpolation::Bilinear, {0.25, 0.5, 0.75, 0, 0, 1}, {3, 1}),
              (std::vector<Argb>{kRed, 0xFF800080, kBlue}));
}

TEST(TurnedImages, RefuseWalksTooFarForTheirArithmetic) {
    const CBitmapData image = MakeBitmap({1, 1}, {kRed});
    int rows = 0;
    EXPECT_FALSE(ResampleTurned(image, {1, 1}, Interpolation::Bilinear, {0, 0, 1e30, 0, 0, 1}, {2, 2},
                                [&](std::span<Argb>) { ++rows; }));
    EXPECT_EQ(rows, 0);
}

}  // namespace
