#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/bitmap/Resampler.h"

namespace {

using namespace PDF::DOM::Tools;
using PDF::ByteSpan;

TEST(Resampler, ShrinkingRowsWeighsEachSourceRowIntoEveryTargetRowThatReachesIt) {
    // Eight rows to four through the triangle filter, stretched to two rows: target row i is centred on source row
    // 2i + 1 and reaches two rows either way, so neighbours share rows. By hand: row 1 takes rows 1 to 4 at 1/8,
    // 3/8, 3/8 and 1/8, row 2 rows 3 to 6 alike; rows 0 and 3 take only the dark rows.
    const std::vector<uint8_t> column{0, 0, 0, 255, 255, 0, 0, 0};
    std::vector<uint8_t> shrunk;
    const Resampler resampler{{1, 8}, {1, 4}, 1, Interpolation::Bilinear};
    resampler.Run([&](uint32_t y) { return ByteSpan(&column[y], 1); }, [&](ByteSpan row) { shrunk.push_back(row[0]); });
    EXPECT_EQ(shrunk, (std::vector<uint8_t>{0, 128, 128, 0}));
}

TEST(Resampler, ShrinkingRowsOfOneColourAmongOthersWeighsThemAlike) {
    // The rows of the test above in the left column; the right column is dark in row 3 only, so that rows 0 to 3 and
    // 5 to 7 are each of one colour and row 4 is not. By hand, as above: the right column's row 1 takes row 3 at 3/8
    // (95.6), row 2 takes it at 1/8 (31.9). Target rows 1 and 2 change from rows of one colour to another row there.
    const uint8_t pixels[8][2] = {{0, 0}, {0, 0}, {0, 0}, {255, 255}, {255, 0}, {0, 0}, {0, 0}, {0, 0}};
    std::vector<uint8_t> shrunk;
    const Resampler resampler{{2, 8}, {2, 4}, 1, Interpolation::Bilinear};
    resampler.Run([&](uint32_t y) { return ByteSpan(pixels[y], 2); },
                  [&](ByteSpan row) { shrunk.insert(shrunk.end(), row.begin(), row.end()); });
    EXPECT_EQ(shrunk, (std::vector<uint8_t>{0, 0, 128, 96, 128, 32, 0, 0}));
}

TEST(Resampler, ShrinkingToNoRowsGivesNoRows) {
    const std::vector<uint8_t> column(8, 255);
    int rows = 0;
    for (const Interpolation interpolation : {Interpolation::Bilinear, Interpolation::HighQualityBicubic}) {
        const Resampler resampler{{1, 8}, {1, 0}, 1, interpolation};
        resampler.Run([&](uint32_t y) { return ByteSpan(&column[y], 1); }, [&](ByteSpan) { ++rows; });
    }
    EXPECT_EQ(rows, 0);
}

struct FlatCase {
    PDF::DOM::Tools::PixelSize from;
    PDF::DOM::Tools::PixelSize to;
    Interpolation interpolation;
};

class FlatImage : public testing::TestWithParam<FlatCase> {};

TEST_P(FlatImage, KeepsTheValueOfEachChannelInEveryTargetPixel) {
    // Every pixel the same, each of its four channels its own value: the weights of each target pixel add up to one,
    // so each channel keeps its value at the first and last rows and columns too, and a channel read at another's
    // place, a sum taken past the source's edge or a row's sums left over from the row before would show.
    constexpr size_t kChannels = 4;
    const uint8_t pixel[kChannels] = {0, 77, 200, 255};
    const FlatCase& flat = GetParam();
    std::vector<uint8_t> line;
    for (uint32_t x = 0; x < flat.from.width; ++x)
        line.insert(line.end(), std::begin(pixel), std::end(pixel));
    std::vector<uint8_t> expected;
    for (uint32_t x = 0; x < flat.to.width; ++x)
        expected.insert(expected.end(), std::begin(pixel), std::end(pixel));
    uint32_t rows = 0;
    const Resampler resampler{flat.from, flat.to, kChannels, flat.interpolation};
    resampler.Run(
        [&](uint32_t y) {
            EXPECT_LT(y, flat.from.height);
            return ByteSpan(line);
        },
        [&](ByteSpan row) {
            EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.end()), expected) << "row " << rows;
            ++rows;
        });
    EXPECT_EQ(rows, flat.to.height);
}

// Shrinking and enlarging by factors that do not divide, a one-pixel source or target, and a wide source for a
// narrow, tall result, which is narrowed first.
INSTANTIATE_TEST_SUITE_P(Resampler, FlatImage,
                         testing::Values(FlatCase{{37, 29}, {5, 4}, Interpolation::HighQualityBicubic},
                                         FlatCase{{37, 29}, {5, 4}, Interpolation::Bilinear},
                                         FlatCase{{3, 2}, {17, 11}, Interpolation::HighQualityBicubic},
                                         FlatCase{{3, 2}, {17, 11}, Interpolation::Bilinear},
                                         FlatCase{{1, 1}, {6, 5}, Interpolation::Bicubic},
                                         FlatCase{{23, 19}, {1, 1}, Interpolation::HighQualityBicubic},
                                         FlatCase{{41, 3}, {6, 13}, Interpolation::HighQualityBicubic},
                                         FlatCase{{9, 31}, {9, 7}, Interpolation::Bilinear},
                                         FlatCase{{10, 20}, {7, 20}, Interpolation::Bicubic}));

}  // namespace
