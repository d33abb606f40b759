/*
 * Unpacks samples of 1, 2, 4 and 8 bits from two fixed bytes into one byte each, and compares them
 * with values read off the bit pattern. The cases start and stop inside bytes as well as at their
 * ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Samples.h"

namespace {

// `first` and `count` are in samples, not in bits or bytes.
struct UnpackCase {
    unsigned bits;
    size_t first;
    size_t count;
    std::vector<uint8_t> samples;
};

class Unpacking : public testing::TestWithParam<UnpackCase> {};

TEST_P(Unpacking, ReadsSamplesFromTheHighBitsOfEachByte) {
    // 0xA5 0x3C: 1010 0101 0011 1100.
    const std::vector<uint8_t> packed{0xA5, 0x3C};
    const UnpackCase& unpack = GetParam();
    // Filled with 0xFF, which no case expects, so a sample left unwritten shows.
    std::vector<uint8_t> samples(unpack.count, 0xFF);
    PDF::UnpackSamples(packed, unpack.bits, samples, unpack.first);
    EXPECT_EQ(samples, unpack.samples);
}

// With 4 bits the samples are A, 5, 3, C, and skipping one gives 5 and 3 across the byte boundary.
// With 2 bits they begin 2, 2, 1, 1, 0, so four from index 1 are 2, 1, 1, 0.
INSTANTIATE_TEST_SUITE_P(Samples, Unpacking,
                         testing::Values(UnpackCase{1, 0, 16, {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 0, 0}},
                                         UnpackCase{1, 0, 11, {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}},  // a part byte
                                         UnpackCase{1, 8, 5, {0, 0, 1, 1, 1}},
                                         UnpackCase{1, 8, 8, {0, 0, 1, 1, 1, 1, 0, 0}},  // a whole byte after one
                                         UnpackCase{1, 3, 6, {0, 0, 1, 0, 1, 0}},        // from within a byte
                                         UnpackCase{2, 1, 4, {2, 1, 1, 0}}, UnpackCase{4, 1, 2, {5, 3}},
                                         UnpackCase{8, 1, 1, {0x3C}}));

}  // namespace
