#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "emf/EmfStrips.h"

namespace {

using namespace PDF::Emf;

std::vector<uint8_t> Record(RecordType type, size_t size) {
    std::vector<uint8_t> record(size);
    const uint32_t head[2] = {static_cast<uint32_t>(type), static_cast<uint32_t>(size)};
    std::memcpy(record.data(), head, sizeof head);
    return record;
}

template <class T>
void Put(std::vector<uint8_t>& record, size_t offset, T value) {
    std::memcpy(&record[offset], &value, sizeof value);
}

std::vector<uint8_t> WithMode(RecordType type, uint32_t mode) {
    std::vector<uint8_t> record = Record(type, 12);
    Put(record, 8, mode);
    return record;
}

/// A four-point Polygon16 through the corners in the order given.
std::vector<uint8_t> Corners(std::initializer_list<std::pair<int16_t, int16_t>> corners) {
    std::vector<uint8_t> record = Record(RecordType::Polygon16, 28 + 4 * corners.size());
    Put(record, 24, static_cast<uint32_t>(corners.size()));
    size_t at = 28;
    for (const auto& [x, y] : corners) {
        Put(record, at, x);
        Put(record, at + 2, y);
        at += 4;
    }
    return record;
}

/// A StretchDIBits of one 24-bit row of `pixels` pixels whose blue bytes count up from 1, drawn at (x, y) with
/// `pixelWidth` units a pixel and `height` units a row.
std::vector<uint8_t> Strip(int32_t x, int32_t y, int32_t pixels, int32_t pixelWidth, int32_t height) {
    constexpr uint32_t kInfoAt = 80;
    constexpr uint32_t kBitsAt = 120;
    const uint32_t bitsSize = (static_cast<uint32_t>(pixels) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> record = Record(RecordType::StretchDIBits, kBitsAt + bitsSize);
    Put(record, 24, x);
    Put(record, 28, y);
    Put(record, 40, pixels);      // cxSrc
    Put(record, 44, int32_t{1});  // cySrc
    Put(record, 48, kInfoAt);
    Put(record, 52, uint32_t{40});
    Put(record, 56, kBitsAt);
    Put(record, 60, bitsSize);
    Put(record, 68, uint32_t{0xCC0020});  // SRCCOPY
    Put(record, 72, pixels * pixelWidth);
    Put(record, 76, height);
    Put(record, kInfoAt, uint32_t{40});
    Put(record, kInfoAt + 4, pixels);
    Put(record, kInfoAt + 8, int32_t{1});
    Put(record, kInfoAt + 12, uint16_t{1});
    Put(record, kInfoAt + 14, uint16_t{24});
    for (int32_t i = 0; i < pixels; ++i)
        record[kBitsAt + size_t(i) * 3] = static_cast<uint8_t>(i + 1);
    return record;
}

/// Feeds the clip of the rectangle (100, 50) to (300, 150), its corners in the order given, and answers whether the
/// merger then takes strips.
bool FeedClip(StripImageMerger& merger, std::initializer_list<std::pair<int16_t, int16_t>> corners) {
    constexpr uint32_t kWinding = 2, kAlternate = 1, kAnd = 1;
    const std::vector<uint8_t> records[] = {
        Record(RecordType::BeginPath, 8),
        WithMode(RecordType::SetPolyFillMode, kWinding),
        Corners(corners),
        Record(RecordType::EndPath, 8),
        WithMode(RecordType::SelectClipPath, kAnd),
        WithMode(RecordType::SetPolyFillMode, kAlternate),
    };
    for (const std::vector<uint8_t>& record : records) {
        if (merger.Feed(static_cast<RecordType>(record[0]), record)) return false;
    }
    return true;
}

constexpr std::initializer_list<std::pair<int16_t, int16_t>> kFromTopLeft = {
    {100, 50}, {300, 50}, {300, 150}, {100, 150}};

bool Feed(StripImageMerger& merger, const std::vector<uint8_t>& record) {
    return merger.Feed(static_cast<RecordType>(record[0]), record);
}

TEST(StripMerger, StripsOfWidePixelsFillOneImageOfTheClipWrittenWhenTheSequenceEnds) {
    StripImageMerger merger;
    ASSERT_TRUE(FeedClip(merger, kFromTopLeft));
    // Two units a pixel and a row over 200 x 100 units: 100 x 50 pixels.
    EXPECT_FALSE(Feed(merger, Strip(100, 50, 100, 2, 2)));
    EXPECT_TRUE(merger.IsCollecting());
    // Three pixels fall left of the clip and are cut; a strip above the clip is taken and copies nothing.
    EXPECT_FALSE(Feed(merger, Strip(94, 52, 5, 2, 2)));
    EXPECT_FALSE(Feed(merger, Strip(100, 10, 100, 2, 2)));
    EXPECT_TRUE(merger.IsCollecting());
    EXPECT_TRUE(Feed(merger, Record(RecordType::Eof, 20)));

    const StripImageMerger::Image image = merger.TakeImage();
    ASSERT_EQ(image.width, 100U);
    ASSERT_EQ(image.height, 50U);
    EXPECT_EQ(image.pixels[0], 0xFF000001);
    EXPECT_EQ(image.pixels[99], 0xFF000064);
    EXPECT_EQ(image.pixels[100], 0xFF000004);
    EXPECT_EQ(image.pixels[101], 0xFF000005);
    EXPECT_EQ(image.pixels[102], 0U);
    EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0U), 100 * 50 - 102);
}

TEST(StripMerger, StripOfAnotherHeightEndsTheSequenceAndIsNotTaken) {
    StripImageMerger merger;
    ASSERT_TRUE(FeedClip(merger, kFromTopLeft));
    EXPECT_FALSE(Feed(merger, Strip(100, 50, 100, 2, 2)));
    EXPECT_TRUE(Feed(merger, Strip(100, 52, 100, 2, 3)));
    EXPECT_FALSE(merger.IsCollecting());
    EXPECT_EQ(merger.TakeImage().height, 50U);
}

TEST(StripMerger, ClipDrawnFromAnotherCornerIsNoSequence) {
    StripImageMerger merger;
    ASSERT_TRUE(FeedClip(merger, {{100, 150}, {100, 50}, {300, 50}, {300, 150}}));
    EXPECT_FALSE(Feed(merger, Strip(100, 50, 100, 2, 2)));
    EXPECT_FALSE(merger.IsCollecting());
    EXPECT_FALSE(Feed(merger, Record(RecordType::Eof, 20)));
}

}  // namespace
