/*
 * Compares BoxMeans, which shrinks rows of three-byte samples into four-byte pixels, with a plain
 * sum over each box. Rows go in through Add, as many as the factor, and Take then writes one row
 * of pixels and starts the sums afresh. A second test goes through the calls that break this order
 * or bring spans of the wrong size, all of which throw DataError.
 */
#include "base/BoxMeans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using PDF::BoxMeans;

constexpr size_t kSampleBytes = 3;
constexpr size_t kPixelBytes = 4;

// The factor is the side of the box both across and down, and the width counts finished pixels. A
// factor of 3 and a width of 7 thus need 3 rows of 21 samples for each channel.
struct BoxCase {
    int factor;
    size_t width;
    /// Every sample 0xFF, for the largest sums; otherwise samples of a pseudo-random sequence.
    bool white;
};

class BoxMeanRows : public testing::TestWithParam<BoxCase> {};

/// `factor` rows of samples for a picture row `width` pixels wide.
std::vector<std::vector<uint8_t>> MakeRows(const BoxCase& box) {
    // The fixed seed makes every run see the same samples.
    uint32_t state = 12345;
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(box.factor));
    for (auto& row : rows) {
        row.resize(box.width * static_cast<size_t>(box.factor) * kSampleBytes);
        for (uint8_t& sample : row) {
            state = state * 1103515245 + 12345;
            // Taken from the upper bits, since the low bits of such a sequence repeat after short
            // periods.
            sample = box.white ? 0xFF : static_cast<uint8_t>(state >> 16);
        }
    }
    return rows;
}

TEST_P(BoxMeanRows, GiveEachPixelTheRoundedMeanOfItsBoxAndMakeItOpaque) {
    const BoxCase& box = GetParam();
    const auto rows = MakeRows(box);
    const auto factor = static_cast<size_t>(box.factor);
    // Twice, so that what the first row of pixels left behind counts in neither.
    BoxMeans means(box.factor, box.width);
    std::vector<uint8_t> pixels(box.width * kPixelBytes);
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& row : rows)
            means.Add(row);
        means.Take(pixels);
    }
    for (size_t x = 0; x < box.width; ++x) {
        for (size_t channel = 0; channel < kSampleBytes; ++channel) {
            unsigned sum = 0;
            for (const auto& row : rows)
                for (size_t across = 0; across < factor; ++across)
                    sum += row[(x * factor + across) * kSampleBytes + channel];
            const auto area = static_cast<unsigned>(factor * factor);
            // Adding half the area rounds halves up: with a factor of 2, a sum of 10 gives (10 +
            // 2) / 4 = 3 for a mean of 2.5. For white and a factor of 3, (2295 + 4) / 9 stays 255.
            EXPECT_EQ(pixels[x * kPixelBytes + channel], (sum + area / 2) / area)
                << "pixel " << x << " channel " << channel;
        }
        // The fourth byte has no sample behind it and is set to full opacity.
        EXPECT_EQ(pixels[x * kPixelBytes + kSampleBytes], 0xFF) << "pixel " << x;
    }
}

// Widths on either side of the sixteen bytes and eight sums taken at a time.
INSTANTIATE_TEST_SUITE_P(BoxMeans, BoxMeanRows,
                         testing::Values(BoxCase{1, 1, false}, BoxCase{1, 7, false}, BoxCase{2, 1, false},
                                         BoxCase{2, 5, false}, BoxCase{2, 11, false}, BoxCase{3, 1, false},
                                         BoxCase{3, 7, false}, BoxCase{3, 17, false}, BoxCase{3, 9, true},
                                         BoxCase{2, 3, true}));

TEST(BoxMeans, RefusesRowsOfAnotherLengthAndBoxesOfOtherRowCounts) {
    EXPECT_THROW(BoxMeans(4, 2), PDF::DataError);
    BoxMeans means(2, 2);
    std::vector<uint8_t> samples(2 * 2 * kSampleBytes);
    std::vector<uint8_t> pixels(2 * kPixelBytes);
    // A row that is refused must not count: after the one good row that follows, Take still finds
    // the box incomplete.
    EXPECT_THROW(means.Add(std::vector<uint8_t>(samples.size() + 1)), PDF::DataError);
    means.Add(samples);
    EXPECT_THROW(means.Take(pixels), PDF::DataError);
    means.Add(samples);
    // The box already holds its two rows, and a third must wait until Take has emptied it.
    EXPECT_THROW(means.Add(samples), PDF::DataError);
    std::vector<uint8_t> fewer(pixels.size() - 1);
    // A target that is too small is refused before the sums are given up, so the Take after it
    // still succeeds.
    EXPECT_THROW(means.Take(fewer), PDF::DataError);
    means.Take(pixels);
}

}  // namespace
