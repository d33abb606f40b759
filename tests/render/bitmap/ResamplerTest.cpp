#include <gtest/gtest.h>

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

TEST(Resampler, ShrinkingToNoRowsGivesNoRows) {
    const std::vector<uint8_t> column(8, 255);
    int rows = 0;
    for (const Interpolation interpolation : {Interpolation::Bilinear, Interpolation::HighQualityBicubic}) {
        const Resampler resampler{{1, 8}, {1, 0}, 1, interpolation};
        resampler.Run([&](uint32_t y) { return ByteSpan(&column[y], 1); }, [&](ByteSpan) { ++rows; });
    }
    EXPECT_EQ(rows, 0);
}

}  // namespace
