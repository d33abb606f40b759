#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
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

/// The resampler's arithmetic as plain loops, one sample at a time: the weights of each axis, the rows blended at the
/// source's width in the order of their taps, then the columns. The resampler's own loops are quicker and have to
/// give the same bytes.
class PlainResampler {
public:
    PlainResampler(PixelSize from, PixelSize to, size_t channelCount, bool cubic)
        : m_from(from), m_to(to), m_channelCount(channelCount), m_cubic(cubic) {}

    std::vector<uint8_t> Run(const std::vector<uint8_t>& image) const {
        if (m_to.width < m_from.width && m_to.height > m_from.height) {
            const PixelSize narrowed{m_to.width, m_from.height};
            const std::vector<uint8_t> rows = PlainResampler(m_from, narrowed, m_channelCount, m_cubic).Run(image);
            return PlainResampler(narrowed, m_to, m_channelCount, m_cubic).Run(rows);
        }
        const std::vector<Taps> rows = AxisTaps(m_from.height, m_to.height);
        const std::vector<Taps> columns = AxisTaps(m_from.width, m_to.width);
        const size_t sourceLength = m_from.width * m_channelCount;
        std::vector<uint8_t> result;
        for (const Taps& row : rows) {
            std::vector<float> blend(sourceLength, 0.0f);
            for (size_t tap = 0; tap < row.weights.size(); ++tap) {
                for (size_t i = 0; i < sourceLength; ++i)
                    blend[i] += row.weights[tap] * image[(row.first + tap) * sourceLength + i];
            }
            for (const Taps& column : columns) {
                for (size_t channel = 0; channel < m_channelCount; ++channel) {
                    float sum = 0.5f;
                    for (size_t tap = 0; tap < column.weights.size(); ++tap)
                        sum += column.weights[tap] * blend[(column.first + tap) * m_channelCount + channel];
                    result.push_back(static_cast<uint8_t>(std::clamp(sum, 0.0f, 255.0f)));
                }
            }
        }
        return result;
    }

private:
    struct Taps {
        uint32_t first = 0;
        std::vector<float> weights;
    };

    /// Catmull-Rom or the triangle, stretched over the source positions that a target position covers when
    /// shrinking, and each position's weights made to add up to one.
    std::vector<Taps> AxisTaps(uint32_t from, uint32_t to) const {
        const double scale = static_cast<double>(from) / to;
        const double stretch = std::max(scale, 1.0);
        const double reach = (m_cubic ? 2 : 1) * stretch;
        std::vector<Taps> axis(to);
        for (uint32_t i = 0; i < to; ++i) {
            const double centre = (i + 0.5) * scale;
            if (from == to) {
                axis[i] = {i, {1.0f}};
                continue;
            }
            const auto first = static_cast<uint32_t>(std::max(0.0, centre - reach + 0.5));
            const auto end = static_cast<uint32_t>(std::min<double>(from, centre + reach + 0.5));
            axis[i].first = first;
            double sum = 0;
            for (uint32_t at = first; at < end; ++at) {
                const double d = std::abs(at + 0.5 - centre) / stretch;
                const double cubic =
                    d < 1 ? (1.5 * d - 2.5) * d * d + 1 : (d < 2 ? ((2.5 - 0.5 * d) * d - 4) * d + 2 : 0);
                axis[i].weights.push_back(static_cast<float>(m_cubic ? cubic : std::max(0.0, 1 - d)));
                sum += axis[i].weights.back();
            }
            for (float& weight : axis[i].weights)
                weight = static_cast<float>(weight / sum);
        }
        return axis;
    }

    PixelSize m_from;
    PixelSize m_to;
    size_t m_channelCount;
    bool m_cubic;
};

/// Random samples, with runs of rows of one colour, which a shrinking resampler keeps apart, and a bright block on
/// black, whose edges a bicubic filter overshoots beyond both ends of the range.
std::vector<uint8_t> RandomImage(PixelSize size, size_t channelCount, std::mt19937& random) {
    const size_t rowLength = size.width * channelCount;
    std::vector<uint8_t> image(rowLength * size.height);
    std::uniform_int_distribution<int> sample(0, 255);
    for (uint32_t y = 0; y < size.height; ++y) {
        const auto row = image.begin() + static_cast<ptrdiff_t>(y * rowLength);
        if (y % 7 >= 4) {
            for (size_t i = 0; i < rowLength; ++i)
                row[i] = static_cast<uint8_t>(i % channelCount == 0 ? 250 : 5 * (y % 7));
        } else if (y % 7 == 3) {
            for (size_t i = 0; i < rowLength; ++i)
                row[i] = i < rowLength / 2 ? 0 : 255;
        } else {
            for (size_t i = 0; i < rowLength; ++i)
                row[i] = static_cast<uint8_t>(sample(random));
        }
    }
    return image;
}

/// Resamples `image` with each filter and compares the bytes with those of the plain arithmetic.
void ExpectPlainBytes(PixelSize from, PixelSize to, size_t channelCount, const std::vector<uint8_t>& image) {
    const size_t rowLength = from.width * channelCount;
    for (const Interpolation interpolation : {Interpolation::Bilinear, Interpolation::HighQualityBicubic}) {
        SCOPED_TRACE(testing::Message() << from.width << "x" << from.height << " to " << to.width << "x" << to.height
                                        << ", " << channelCount << " channels, "
                                        << (interpolation == Interpolation::Bilinear ? "bilinear" : "bicubic"));
        std::vector<uint8_t> resampled;
        const Resampler resampler{from, to, channelCount, interpolation};
        resampler.Run([&](uint32_t y) { return ByteSpan(image).subspan(y * rowLength, rowLength); },
                      [&](ByteSpan row) { resampled.insert(resampled.end(), row.begin(), row.end()); });
        const PlainResampler plain(from, to, channelCount, interpolation == Interpolation::HighQualityBicubic);
        EXPECT_EQ(resampled, plain.Run(image));
    }
}

struct SizeCase {
    PixelSize from;
    PixelSize to;
};

TEST(Resampler, GivesTheBytesOfThePlainArithmetic) {
    // Enlarging and shrinking by factors that do not divide, odd widths that leave a partial group of pixels, one
    // axis kept, each axis the other way, a source one, two or three samples across, and a wide source for a narrow,
    // tall result, which is narrowed first.
    const SizeCase sizes[] = {
        {{13, 7}, {41, 29}},  {{5, 3}, {83, 17}},   {{37, 23}, {11, 9}},  {{97, 61}, {6, 5}},
        {{29, 31}, {29, 70}}, {{30, 19}, {77, 19}}, {{17, 40}, {50, 13}}, {{40, 9}, {7, 30}},
        {{1, 5}, {7, 2}},     {{3, 1}, {10, 4}},    {{2, 9}, {1, 3}},
    };
    std::mt19937 random(20240);
    for (const SizeCase& size : sizes) {
        for (size_t channelCount = 1; channelCount <= 4; ++channelCount)
            ExpectPlainBytes(size.from, size.to, channelCount, RandomImage(size.from, channelCount, random));
    }
}

TEST(Resampler, GivesTheBytesOfThePlainArithmeticWhereTheLastRoundingDecides) {
    // Rows of one colour each, a step brighter than the row above, enlarged by one and a half down: every third
    // target row lies between two source rows and blends to a sample and a half exactly, and with the half added
    // before rounding its sums come out a hair either side of a whole number, which the order of the additions
    // across decides. Random samples rarely land there.
    const PixelSize from{7, 170};
    const PixelSize to{20, 255};
    for (size_t channelCount = 1; channelCount <= 4; ++channelCount) {
        std::vector<uint8_t> image;
        for (uint32_t y = 0; y < from.height; ++y) {
            for (uint32_t x = 0; x < from.width; ++x) {
                for (size_t channel = 0; channel < channelCount; ++channel)
                    image.push_back(static_cast<uint8_t>(60 + y + 37 * channel));
            }
        }
        ExpectPlainBytes(from, to, channelCount, image);
    }
}

}  // namespace
