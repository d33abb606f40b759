#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "render/bitmap/BitmapData.h"
#include "render/bitmap/BitmapScaling.h"
#include "render/bitmap/Resampler.h"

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

/// Each channel of a colour changed with its alpha; the alpha kept.
template <class Change>
Argb EachChannel(Argb color, Change change) {
    const auto changed = [&](uint8_t value) { return static_cast<uint8_t>(change(unsigned{value}, AlphaOf(color))); };
    return MakeArgb(changed(RedOf(color)), changed(GreenOf(color)), changed(BlueOf(color)), AlphaOf(color));
}

TEST(ResampledColors, AreTheResampledPremultipliedColoursHeldToTheirAlphaAndDividedByIt) {
    // Runs of opaque pixels among faint and clear ones, in rows whose widths leave one to three pixels over a group
    // of four; bicubic filters overshoot at the edges of the runs, above a pixel's alpha and beyond the range.
    std::mt19937 random(77);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto randomColor = [&] {
        const int kind = byte(random) % 4;
        const auto alpha = static_cast<uint8_t>(kind == 0 ? 0 : (kind == 1 ? byte(random) : 255));
        return MakeArgb(static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random)),
                        static_cast<uint8_t>(byte(random)), alpha);
    };
    for (const auto& [from, to] : std::vector<std::pair<PixelSize, PixelSize>>{
             {{9, 7}, {31, 22}}, {{40, 31}, {13, 10}}, {{6, 5}, {6, 17}}, {{11, 3}, {42, 3}}}) {
        std::vector<Argb> colors;
        for (uint32_t y = 0; y < from.height; ++y) {
            const Argb run = randomColor();
            for (uint32_t x = 0; x < from.width; ++x)
                colors.push_back(x % 5 < 2 ? run : randomColor());
        }
        std::vector<Argb> premultiplied;
        for (const Argb color : colors)
            premultiplied.push_back(
                EachChannel(color, [](unsigned value, unsigned alpha) { return value * alpha / 255; }));
        std::vector<Argb> expected;
        const Resampler resampler{from, to, sizeof(Argb), Interpolation::HighQualityBicubic};
        resampler.Run(
            [&](uint32_t y) {
                return AsPixelBytes(std::span(premultiplied).subspan(size_t{y} * from.width, from.width));
            },
            [&](PDF::ByteSpan row) {
                for (size_t x = 0; x < to.width; ++x) {
                    Argb color;
                    std::memcpy(&color, row.data() + x * sizeof(Argb), sizeof(Argb));
                    color = EachChannel(color, [](unsigned value, unsigned alpha) { return std::min(value, alpha); });
                    expected.push_back(EachChannel(color, [](unsigned value, unsigned alpha) {
                        return alpha == 0 ? 0 : (value * 255 + alpha / 2) / alpha;
                    }));
                }
            });
        std::vector<Argb> resampled;
        ResampleColors(MakeBitmap(from, colors), to, Interpolation::HighQualityBicubic,
                       [&](std::span<Argb> row) { resampled.insert(resampled.end(), row.begin(), row.end()); });
        EXPECT_EQ(resampled, expected) << from.width << "x" << from.height << " to " << to.width << "x" << to.height;
    }
}

}  // namespace
