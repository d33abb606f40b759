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
    const size_t at = record.size();
    record.resize(at + sizeof value);
    std::memcpy(record.data() + at, &value, sizeof value);
}

Bytes PathRecord(uint32_t flags, std::initializer_list<float> coordinates, std::initializer_list<uint8_t> types) {
    Bytes record;
    Put<uint32_t>(record, 0xDBC01002);
    Put<uint32_t>(record, static_cast<uint32_t>(types.size()));
    Put<uint32_t>(record, flags);
    for (const float coordinate : coordinates) {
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

TEST(EmfPlusPath, ReadsPointsOfEitherSizeAndSkipsWhatItCannotRead) {
    const auto floats = Read(PathRecord(0x2000, {1.5F, 2, 3, 4}, {0, 1}));
    EXPECT_TRUE(floats->fill);
    EXPECT_EQ(floats->points, (std::vector<std::pair<float, float>>{{1.5F, 2}, {3, 4}}));
    EXPECT_EQ(floats->types, (std::vector<uint8_t>{0, 1}));

    const auto shorts = Read(PathRecord(0x4000, {-1, 2, 3, 4}, {0, 0x81}));
    EXPECT_FALSE(shorts->fill);
    EXPECT_EQ(shorts->points, (std::vector<std::pair<float, float>>{{-1, 2}, {3, 4}}));
    EXPECT_EQ(ClonePath(*shorts)->types, shorts->types);

    EXPECT_TRUE(Read(PathRecord(0x0800, {}, {0, 1}))->points.empty()) << "relative points";
    Bytes encoded = PathRecord(0x1000, {1, 2, 3, 4}, {});
    encoded[4] = 2;
    EXPECT_TRUE(Read(encoded)->types.empty()) << "run-length encoded types";

    Bytes cut = PathRecord(0, {1, 2, 3, 4}, {0, 1});
    cut.pop_back();
    EXPECT_THROW(Read(cut), DataError);
    Bytes huge = PathRecord(0, {}, {});
    huge[4] = 0xFF;
    huge[7] = 0x7F;
    EXPECT_THROW(Read(huge), DataError);
}

TEST(EmfPlusPath, PlaysLinesCurvesAndClosedFigures) {
    const std::vector<std::pair<float, float>> points = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {0, 2}, {5, 5}};
    const std::vector<uint8_t> types = {0, 1, 3, 3, 0x83, 0x81, 3};
    OpContentStream sink;
    PlayPath(points, Matrix{2, 0, 0, 2, 10, 0}, points.size(), types, sink);
    EXPECT_EQ(WrittenText(sink), " 10 0 m 12 0 l 12 2 14 2 14 4 c\r\n h 10 4 l h");
}

}  // namespace
}  // namespace PDF::Content::EMFPlus
