#include <gtest/gtest.h>

#include "converters/html/HtmlPagination.h"

namespace PDF::Converters {
namespace {

// A Letter page with half-inch margins at 96 dpi.
constexpr HtmlPageBox kLetter{612, 792, 36, 36, 36, 36};

TEST(HtmlPagination, ALetterPageAt96DpiIs720By960PixelsAndATallDocumentFourPages) {
    const HtmlPixels pixels = ContentPixels(kLetter, 0, 96, 96);
    EXPECT_EQ(pixels.width, 720);
    EXPECT_EQ(pixels.height, 960);
    const HtmlBands bands = BandsFor(pixels.height, pixels.overlap, 3000);
    EXPECT_EQ(bands.step, 960);
    EXPECT_EQ(bands.count, 4u);
    EXPECT_EQ(bands.remainder, 120);
}

TEST(HtmlPagination, StepsLeaveOutTheOverlapButAlwaysMoveOn) {
    struct Case {
        double overlap;
        int32_t step;
        size_t count;
    };
    const Case cases[] = {
        {12, 944, 4},
        // An overlap of the whole content height would never move on: it is not applied.
        {720, 960, 4},
        {1000, 960, 4},
    };
    for (const Case& test : cases) {
        const HtmlPixels pixels = ContentPixels(kLetter, test.overlap, 96, 96);
        const HtmlBands bands = BandsFor(pixels.height, pixels.overlap, 3000);
        EXPECT_EQ(bands.step, test.step) << test.overlap;
        EXPECT_EQ(bands.count, test.count) << test.overlap;
    }
    EXPECT_EQ(BandsFor(960, 0, 0).count, 0u);
    EXPECT_EQ(BandsFor(0, 0, 3000).count, 0u);
}

TEST(HtmlPagination, ADocumentTwiceTheContentWidthZoomsBy2) {
    EXPECT_EQ(ZoomFor(720, 1440), 2);
    EXPECT_EQ(ZoomFor(720, 700), 1);
    EXPECT_EQ(ZoomFor(0, 700), 1);
    // The frame is the whole zoomed page, the content box's corner at the origin: 2 × 612 points.
    const HtmlFrame frame = FrameFor(kLetter, 2);
    EXPECT_EQ(frame.left, -2540);
    EXPECT_EQ(frame.top, -2540);
    EXPECT_EQ(frame.right - frame.left, 43180);
    EXPECT_EQ(frame.bottom - frame.top, 55880);
}

TEST(HtmlPagination, APageKeepsItsContentBoxLessHalfTheOverlapAtEachEnd) {
    const HtmlBand band = KeptBand(0, 792, kLetter, 1, 16);
    EXPECT_EQ(band.lower, 36 + 8);
    EXPECT_EQ(band.upper, 792 - 36 - 8);
}

}  // namespace
}  // namespace PDF::Converters
