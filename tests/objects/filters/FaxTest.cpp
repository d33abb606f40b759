#include "objects/filters/Fax.h"

#include <gtest/gtest.h>

#include <string>

namespace PDF::DOM::Tools {
namespace {

/// Bytes from a text of 0 and 1, spaces ignored, the last byte filled with 0.
Bytes Bits(std::string_view text) {
    Bytes bytes;
    int count = 0;
    for (const char bit : text) {
        if (bit == ' ') continue;
        if (count % 8 == 0) bytes.push_back(0);
        bytes.back() |= static_cast<uint8_t>((bit == '1') << (7 - count % 8));
        ++count;
    }
    return bytes;
}

// The codes are those of ITU-T T.4: white runs 4 = 1011, 8 = 10011, black runs 2 = 11, 3 = 10; the end of a line is
// eleven 0 bits and a 1; in two dimensions vertical 0 = 1 and horizontal = 001.
TEST(Fax, DecodesRowsOfEveryCoding) {
    constexpr std::string_view kEndOfLine = "000000000001 ";
    const auto withEndOfLines = [&](std::string_view rows) { return std::string(kEndOfLine) + std::string(rows); };
    const struct {
        std::string_view name;
        FaxParameters parameters;
        std::string bits;
        Bytes rows;
    } cases[] = {
        {"one white row", {.columns = 8}, "10011", {0xFF}},
        {"black is 1", {.columns = 8, .blackIs1 = true}, "10011", {0x00}},
        {"ten pixels", {.columns = 10}, "1011 11 1011", {0xF3, 0xC0}},
        {"ten pixels, black is 1", {.columns = 10, .blackIs1 = true}, "1011 11 1011", {0x0C, 0x3F}},
        {"an end of line first", {.columns = 8}, withEndOfLines("10011 000000000001 10011"), {0xFF, 0xFF}},
        {"rows counted", {.columns = 8, .rows = 2, .endOfBlock = false}, "10011 10011 10011", {0xFF, 0xFF}},
        {"rows aligned to bytes", {.encodedByteAlign = true, .columns = 8}, "10011000 10011000", {0xFF, 0xFF}},
        {"two dimensions", {.k = -1, .columns = 8, .rows = 2, .endOfBlock = false}, "1 001 0111 10 1", {0xFF, 0xC7}},
        {"two dimensions to the end of the block",
         {.k = -1, .columns = 8},
         "1 001 0111 10 1 000000000001 000000000001 1",
         {0xFF, 0xC7}},
        {"rows tagged with their coding",
         {.k = 1, .columns = 8},
         "1 10011 0 001 0111 10 1 1 1000 10 0111",
         {0xFF, 0xC7, 0xE3}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(DecodeFax(Bits(expected.bits), expected.parameters), expected.rows);
    }
}

TEST(Fax, FindsItsWayBackAfterADamagedRow) {
    // Bits that belong to no row follow the second one; the next end of line brings the decoder back in step.
    const Bytes data = Bits("000000000001 10011 000000000001 10011 1101 000000000001 1011 11 0111");
    EXPECT_EQ(DecodeFax(data, {.endOfLine = true, .columns = 8}), Bytes({0xFF, 0xFF, 0xF3}));
}

}  // namespace
}  // namespace PDF::DOM::Tools
