#include <gtest/gtest.h>

#include <vector>

#include "render/bitmap/CoverageMask.h"

namespace PDF::Content {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

/// A surface of its own pixels, all of one colour.
struct Canvas {
    Canvas(uint32_t width, uint32_t height, uint32_t color) : pixels(size_t{width} * height, color) {
        surface = {pixels.data(), width, height, width};
    }
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * surface.width + x]; }
    /// The share of full black in a pixel painted black over white.
    double Ink(uint32_t x, uint32_t y) const { return 1 - (At(x, y) & 0xFF) / 255.0; }

    std::vector<uint32_t> pixels;
    PixelSurface surface;
};

void AddPolygon(CoverageMask& mask, std::initializer_list<Point> corners) {
    const std::vector<Point> points(corners);
    for (size_t i = 0; i < points.size(); ++i)
        mask.AddLine(points[i], points[(i + 1) % points.size()]);
}

TEST(CoverageMask, PaintsEachPixelByTheShareThatTheOutlineCovers) {
    Canvas canvas(5, 5, kWhite);
    CoverageMask mask({0, 0, 5, 5});
    AddPolygon(mask, {{1.25, 1.5}, {3.75, 1.5}, {3.75, 3.5}, {1.25, 3.5}});
    mask.Composite(canvas.surface, kBlack);
    // Columns 1 to 3 are covered by 0.75, 1 and 0.75; rows 1 to 3 by 0.5, 1 and 0.5.
    const double columns[] = {0, 0.75, 1, 0.75, 0};
    const double rows[] = {0, 0.5, 1, 0.5, 0};
    for (uint32_t y = 0; y < 5; ++y) {
        for (uint32_t x = 0; x < 5; ++x)
            EXPECT_NEAR(canvas.Ink(x, y), columns[x] * rows[y], 1.0 / 255) << x << ", " << y;
    }
}

TEST(CoverageMask, CoversASlopedOutlineByItsArea) {
    Canvas canvas(4, 4, kWhite);
    CoverageMask mask({0, 0, 4, 4});
    AddPolygon(mask, {{0, 0}, {4, 0}, {0, 4}});
    mask.Composite(canvas.surface, kBlack);
    double ink = 0;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x)
            ink += canvas.Ink(x, y);
    }
    EXPECT_NEAR(ink, 8, 0.05);
    // The diagonal halves the pixels that it crosses.
    EXPECT_NEAR(canvas.Ink(1, 2), 0.5, 1.0 / 255);
    EXPECT_NEAR(canvas.Ink(0, 0), 1, 1.0 / 255);
    EXPECT_EQ(canvas.At(3, 3), kWhite);
}

TEST(CoverageMask, FollowsTheWindingOfOverlappingFigures) {
    struct Case {
        const char* name;
        bool reversed;
        double ink;
    };
    for (const Case& test : {Case{"same direction", false, 1}, Case{"against each other", true, 0}}) {
        Canvas canvas(3, 3, kWhite);
        CoverageMask mask({0, 0, 3, 3});
        AddPolygon(mask, {{0, 0}, {3, 0}, {3, 3}, {0, 3}});
        if (test.reversed) {
            AddPolygon(mask, {{0, 0}, {0, 3}, {3, 3}, {3, 0}});
        } else {
            AddPolygon(mask, {{0, 0}, {3, 0}, {3, 3}, {0, 3}});
        }
        mask.Composite(canvas.surface, kBlack);
        EXPECT_NEAR(canvas.Ink(1, 1), test.ink, 1.0 / 255) << test.name;
    }
}

TEST(CoverageMask, CutsWhatLiesOutsideTheWindowAndTheSurface) {
    Canvas canvas(4, 4, kWhite);
    // The window starts at column 1 and runs past the surface; the square reaches left of it and below it.
    CoverageMask mask({1, 0, 6, 3});
    AddPolygon(mask, {{-2, 1}, {3, 1}, {3, 9}, {-2, 9}});
    mask.Composite(canvas.surface, kBlack);
    for (uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(canvas.At(x, 0), kWhite) << x;
        EXPECT_EQ(canvas.At(x, 3), kWhite) << x;
    }
    EXPECT_EQ(canvas.At(0, 1), kWhite);
    EXPECT_EQ(canvas.At(1, 1), kBlack);
    EXPECT_EQ(canvas.At(2, 2), kBlack);
    EXPECT_EQ(canvas.At(3, 2), kWhite);
}

TEST(CoverageMask, BlendsATranslucentColourOverWhatIsThere) {
    struct Case {
        uint32_t under;
        uint32_t expected;
    };
    // Half red over opaque white keeps the white's alpha; over nothing it keeps its own.
    for (const Case& test : {Case{kWhite, 0xFFFF7F7F}, Case{0x00000000, 0x80FF0000}}) {
        Canvas canvas(2, 2, test.under);
        CoverageMask mask({0, 0, 2, 2});
        AddPolygon(mask, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
        mask.Composite(canvas.surface, 0x80FF0000);
        EXPECT_EQ(canvas.At(1, 1), test.expected) << std::hex << test.under;
    }
}

}  // namespace
}  // namespace PDF::Content
