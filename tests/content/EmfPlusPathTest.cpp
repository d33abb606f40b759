/*
 * Builds EMF+ path records byte by byte, reads them through ReadPath and checks the points, types
 * and fill flag, then plays a path into content operators. PathRecord and Header both begin a
 * record with three 32-bit words: a fixed first word, the point count and the flags. Coordinates
 * follow and the types come last, and the reader depends on that order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ContentText.h"
#include "content/EmfPlusPath.h"

namespace PDF::Content::EMFPlus {
namespace {

using Testing::WrittenText;

template <class T>
void Put(Bytes& record, T value) {
    // The old size is where the new bytes go, so it is taken before resizing. Copying with memcpy
    // keeps this valid at offsets that are not aligned for T.
    const size_t at = record.size();
    record.resize(at + sizeof value);
    std::memcpy(record.data() + at, &value, sizeof value);
}

Bytes PathRecord(uint32_t flags, std::initializer_list<float> coordinates, std::initializer_list<uint8_t> types) {
    Bytes record;
    Put<uint32_t>(record, 0xDBC01002);
    // The count comes from the types, so a caller must pass two coordinates for each type to get a
    // well-formed record.
    Put<uint32_t>(record, static_cast<uint32_t>(types.size()));
    Put<uint32_t>(record, flags);
    for (const float coordinate : coordinates) {
        // This flag selects 16-bit integer coordinates, and the cast drops any fraction.
        if (flags & 0x4000)
            Put<int16_t>(record, static_cast<int16_t>(coordinate));
        else
            Put<float>(record, coordinate);
    }
    for (const uint8_t type : types)
        Put<uint8_t>(record, type);
    return record;
}

std::unique_ptr<PathData> Read(const Bytes& record) {
    ByteReader reader(record);
    return ReadPath(reader);
}

TEST(EmfPlusPath, ReadsPointsOfEitherSize) {
    const auto floats = Read(PathRecord(0x2000, {1.5F, 2, 3, 4}, {0, 1}));
    EXPECT_TRUE(floats->fill);
    EXPECT_EQ(floats->points, (std::vector<std::pair<float, float>>{{1.5F, 2}, {3, 4}}));
    EXPECT_EQ(floats->types, (std::vector<uint8_t>{0, 1}));

    const auto shorts = Read(PathRecord(0x4000, {-1, 2, 3, 4}, {0, 0x81}));
    EXPECT_FALSE(shorts->fill);
    EXPECT_EQ(shorts->points, (std::vector<std::pair<float, float>>{{-1, 2}, {3, 4}}));
    EXPECT_EQ(ClonePath(*shorts)->types, shorts->types);

    Bytes cut = PathRecord(0, {1, 2, 3, 4}, {0, 1});
    // Two points need 12 + 16 + 2 = 30 bytes; with 29 the second type is missing.
    cut.pop_back();
    EXPECT_THROW(Read(cut), DataError);
    Bytes huge = PathRecord(0, {}, {});
    // Bytes 4 to 7 hold the count, lowest byte first, so it becomes 0x7F0000FF with no point data
    // behind it.
    huge[4] = 0xFF;
    huge[7] = 0x7F;
    EXPECT_THROW(Read(huge), DataError);
}

Bytes Header(uint32_t count, uint32_t flags) {
    Bytes record;
    Put<uint32_t>(record, 0xDBC01002);
    Put<uint32_t>(record, count);
    Put<uint32_t>(record, flags);
    return record;
}

TEST(EmfPlusPath, ReadsPointsGivenAsOffsetsAndTypesGivenInRuns) {
    // Offsets from the point before: (5, -3) in one byte each, then (+300, -300) in two bytes each, then (-64, 63).
    Bytes relative = Header(3, 0x0800);
    // A clear top bit means a seven-bit signed offset: 0x7D is 125 - 128 = -3. A set top bit means
    // fifteen bits over two bytes, high byte first: 0x81 0x2C is 0x012C = 300.
    for (const uint8_t byte : {0x05, 0x7D, 0x81, 0x2C, 0xFE, 0xD4, 0x40, 0x3F})
        relative.push_back(byte);
    for (const uint8_t type : {0, 1, 0x81})
        relative.push_back(type);
    const auto offsets = Read(relative);
    EXPECT_EQ(offsets->points, (std::vector<std::pair<float, float>>{{5, -3}, {305, -303}, {241, -240}}));
    EXPECT_EQ(offsets->types, (std::vector<uint8_t>{0, 1, 0x81}));

    // One start, then a run of two line points (with the top two bits of the run byte set), then a run that says
    // more points than are left.
    Bytes runs = Header(5, 0x1000);
    for (const float coordinate : {0.F, 0.F, 1.F, 0.F, 1.F, 1.F, 0.F, 1.F, 2.F, 2.F})
        Put<float>(runs, coordinate);
    // Each pair is a run length and a type: 0xC2 counts as 2, and the final 5 is cut to the two
    // points left.
    for (const uint8_t byte : {0x01, 0x00, 0xC2, 0x01, 0x05, 0x81})
        runs.push_back(byte);
    EXPECT_EQ(Read(runs)->types, (std::vector<uint8_t>{0, 1, 1, 0x81, 0x81}));

    // Neither may run past the record.
    Bytes shortRuns = Header(2, 0x1000);
    for (int coordinate = 0; coordinate < 4; ++coordinate)
        Put<float>(shortRuns, 0);
    // This run covers one of the two points, and then the record ends.
    shortRuns.push_back(0x01);
    shortRuns.push_back(0x00);
    EXPECT_THROW(Read(shortRuns), DataError);
    Bytes manyOffsets = Header(0x7FFFFFFF, 0x0800);
    manyOffsets.push_back(0x01);
    EXPECT_THROW(Read(manyOffsets), DataError);
}

TEST(EmfPlusPath, PlaysLinesCurvesAndClosedFigures) {
    const std::vector<std::pair<float, float>> points = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {0, 2}, {5, 5}};
    const std::vector<uint8_t> types = {0, 1, 3, 3, 0x83, 0x81, 3};
    OpContentStream sink;
    // The matrix maps (x, y) to (2x + 10, 2y), so (1, 0) becomes 12 0. The high bit in 0x83 and
    // 0x81 closes the figure. The last point starts a curve that lacks its other two points, so
    // nothing is written for it.
    PlayPath(points, Matrix{2, 0, 0, 2, 10, 0}, points.size(), types, sink);
    EXPECT_EQ(WrittenText(sink), " 10 0 m 12 0 l 12 2 14 2 14 4 c\r\n h 10 4 l h");
}

}  // namespace
}  // namespace PDF::Content::EMFPlus
