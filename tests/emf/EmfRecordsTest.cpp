/*
 * Builds enhanced metafile records word by word and checks how the PDF::Emf functions judge, walk
 * and rewrite them. The helpers at the top turn lists of 32-bit words into bytes. Offsets count
 * from the record's first byte, so the eight bytes of type and size come before the listed words.
 * Three tests put single records to the validity checks; the last two join records into a stream,
 * some with damaged sizes, and follow it through ReadRecords and SanitizeMetafile.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "emf/EmfRecords.h"

namespace {

using PDF::ByteSpan;
using namespace PDF::Emf;

/// A record of 32-bit words; the size word is filled in.
std::vector<uint8_t> MakeRecord(RecordType type, std::vector<uint32_t> words) {
    // The type and an empty size go in front first, so that the size set on the next line counts
    // them too: a record without words comes out as 8 bytes.
    words.insert(words.begin(), {static_cast<uint32_t>(type), 0});
    words[1] = static_cast<uint32_t>(words.size() * 4);
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

/// The four bounds words that drawing records start with.
const std::vector<uint32_t> kBounds = {0, 0, 10, 10};

std::vector<uint32_t> Join(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// An ExtTextOutW record of `count` characters whose string and Dx array stand at the given offsets.
std::vector<uint8_t> TextRecord(uint32_t count, uint32_t stringAt, uint32_t dxAt) {
    // Type, size and bounds take 24 bytes, so these 13 words end at offset 76, and the five added
    // below make the record 96 bytes long. The count stands at 44, the string's offset at 48 and
    // the advances' offset at 72.
    std::vector<uint32_t> words = Join(kBounds, {1, 0, 0, 0, 0, count, stringAt, 0, 0, 0, 0, 0, dxAt});
    words.resize(words.size() + 5);  // room for two characters and two advances from offset 76
    return MakeRecord(RecordType::ExtTextOutW, words);
}

/// A StretchDIBits record of a 2 x 2 24-bit bitmap with `bitsSize` bytes of bits.
std::vector<uint8_t> DibRecord(uint32_t bitsSize, int32_t height = 2) {
    // Eight bytes of type and size, 16 of bounds and 14 more words make 80, where the 40-byte
    // bitmap header begins; the bits follow it at 120.
    constexpr uint32_t kInfoAt = 80;
    // The packed word holds 1 plane in its low half and 24 bits a pixel in its high half.
    const std::vector<uint32_t> header = {40, 2, static_cast<uint32_t>(height), 1 | 24u << 16, 0, 0, 0, 0, 0, 0};
    std::vector<uint32_t> words =
        Join(kBounds, {0, 0, 0, 0, 2, 2, kInfoAt, 40, kInfoAt + 40, bitsSize, 0, 0xCC0020, 2, 2});
    words = Join(words, header);
    words.resize(words.size() + 4);  // 16 bytes of bits: two rows of 8
    return MakeRecord(RecordType::StretchDIBits, words);
}

/// A SetDIBitsToDevice record of `scans` rows of a 24-bit bitmap two pixels wide and four high, with the bits of
/// `bandRows` rows of eight bytes.
std::vector<uint8_t> DeviceBandRecord(uint32_t scans, uint32_t bandRows) {
    // Here 13 words follow the bounds, one fewer than in StretchDIBits, so the bitmap header
    // stands at 76.
    constexpr uint32_t kInfoAt = 76;
    const uint32_t bitsSize = bandRows * 8;
    std::vector<uint32_t> words =
        Join(kBounds, {0, 0, 0, 0, 2, scans, kInfoAt, 40, kInfoAt + 40, bitsSize, 0, 0, scans});
    words = Join(words, {40, 2, 4, 1 | 24u << 16, 0, 0, 0, 0, 0, 0});
    words.resize(words.size() + bitsSize / 4);
    return MakeRecord(RecordType::SetDIBitsToDevice, words);
}

TEST(EmfRecords, OffsetsAndCountsMustLieInsideTheRecord) {
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        bool wellFormed;
    };
    // A 32-bit product would make two counts look small: 0x20000001 points of 8 bytes come to 8,
    // just the one point present, and 0x80000000 characters of 2 bytes come to 0. The text record
    // ends at 96, so two characters at 94 would end at 98, as would two 4-byte advances at 90. A
    // band needs bits only for the rows it carries: two rows take 16 bytes, three take 24 against
    // the 16 present. The poly-polygon's own counts, 1 and 1, must add up to its total of 3.
    const std::vector<Case> cases = {
        {"polygon of two points", MakeRecord(RecordType::Polygon, Join(kBounds, {2, 1, 1, 5, 5})), true},
        {"polygon that counts more points", MakeRecord(RecordType::Polygon, Join(kBounds, {3, 1, 1, 5, 5})), false},
        {"polygon whose count wraps", MakeRecord(RecordType::Polygon, Join(kBounds, {0x20000001, 1, 1})), false},
        {"poly-polygon whose counts disagree",
         MakeRecord(RecordType::PolyPolygon16, Join(kBounds, {2, 3, 1, 1, 0x00010001, 0x00020002, 0x00030003})), false},
        {"poly-polygon", MakeRecord(RecordType::PolyPolygon16, Join(kBounds, {2, 3, 1, 2, 1, 2, 3})), true},
        {"poly-draw without its types", MakeRecord(RecordType::PolyDraw, Join(kBounds, {2, 1, 1, 2, 2})), false},
        {"text", TextRecord(2, 76, 80), true},
        {"text whose string leaves the record", TextRecord(2, 94, 80), false},
        {"text whose advances leave the record", TextRecord(2, 76, 90), false},
        {"text with a huge count", TextRecord(0x80000000, 76, 80), false},
        {"bitmap", DibRecord(16), true},
        {"bitmap with too few bits", DibRecord(12), false},
        {"bitmap whose bits leave the record", DibRecord(64), false},
        {"bitmap of no rows", DibRecord(16, 0), false},
        {"band of a taller bitmap", DeviceBandRecord(2, 2), true},
        {"band with too few bits", DeviceBandRecord(3, 2), false},
        {"region of one rectangle",
         MakeRecord(RecordType::ExtSelectClipRgn, {48, 5, 32, 1, 1, 16, 0, 0, 1, 1, 0, 0, 1, 1}), true},
        {"region that counts two rectangles",
         MakeRecord(RecordType::ExtSelectClipRgn, {48, 5, 32, 1, 2, 16, 0, 0, 1, 1, 0, 0, 1, 1}), false},
        {"gradient", MakeRecord(RecordType::GradientFill, Join(kBounds, {2, 1, 0, 0, 0, 0, 0, 9, 9, 0, 0, 0, 1})),
         true},
        {"gradient with a vertex index beyond its vertices",
         MakeRecord(RecordType::GradientFill, Join(kBounds, {2, 1, 0, 0, 0, 0, 0, 9, 9, 0, 0, 0, 2})), false},
        {"comment that claims more data", MakeRecord(RecordType::GdiComment, {8, 0}), false},
        {"world transform cut short", MakeRecord(RecordType::SetWorldTransform, {0, 0}), false},
    };
    // The case's description is printed on failure, and EXPECT lets the rest of the table run.
    for (const Case& c : cases) {
        EXPECT_EQ(IsWellFormed(c.record), c.wellFormed) << c.what;
    }
}

// A table of four handles allows indexes up to 3, but DeleteObject with 0 is refused, as that
// entry is the metafile's own. An index with the high bit set names a stock object and is not held
// to the table's size; its low part must still be a known one, which 0x1000 is not. Creating
// records are checked too, and in FillRgn the index is found behind the bounds and the region
// size.
TEST(EmfRecords, ObjectIndexesMustNameTheHandleTable) {
    constexpr uint32_t kHandles = 4;
    constexpr uint32_t kWhiteBrush = 0x80000000;
    EXPECT_TRUE(ObjectIndexesFit(MakeRecord(RecordType::SelectObject, {3}), kHandles));
    EXPECT_TRUE(ObjectIndexesFit(MakeRecord(RecordType::SelectObject, {kWhiteBrush}), kHandles));
    EXPECT_FALSE(ObjectIndexesFit(MakeRecord(RecordType::SelectObject, {4}), kHandles));
    EXPECT_FALSE(ObjectIndexesFit(MakeRecord(RecordType::SelectObject, {kWhiteBrush | 0x1000}), kHandles));
    EXPECT_FALSE(ObjectIndexesFit(MakeRecord(RecordType::DeleteObject, {0}), kHandles));
    EXPECT_FALSE(ObjectIndexesFit(MakeRecord(RecordType::CreatePen, {9, 0, 1, 1, 0}), kHandles));
    EXPECT_FALSE(ObjectIndexesFit(MakeRecord(RecordType::FillRgn, Join(kBounds, {0, 7})), kHandles));
}

TEST(EmfRecords, CommentsCarryEmfPlusAfterTheirSignature) {
    // The 8 data bytes count the signature as well, so 4 are left after it. Words are stored low
    // byte first, which puts 0x78 in front.
    const auto plus = MakeRecord(RecordType::GdiComment, {8, kEmfPlusSignature, 0x12345678});
    const auto other = MakeRecord(RecordType::GdiComment, {8, 0x43494447, 0});
    const auto data = EmfPlusData(plus);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->size(), 4u);
    EXPECT_EQ((*data)[0], 0x78);
    EXPECT_FALSE(EmfPlusData(other));
}

TEST(EmfRecords, ReadingStopsWhereARecordLeavesTheData) {
    // Two lists keep well-formed and malformed records apart, and a record that is not reported at
    // all shows up in neither.
    class Counter final : public IRecordSink {
    public:
        void OnRecord(RecordType type, ByteSpan) override { types.push_back(static_cast<uint32_t>(type)); }
        void OnBadRecord(uint32_t type) override { bad.push_back(type); }
        std::vector<uint32_t> types;
        std::vector<uint32_t> bad;
    } counter;
    std::vector<uint8_t> file = MakeRecord(RecordType::SaveDC, {});
    const auto broken = MakeRecord(RecordType::Polygon, Join(kBounds, {9}));
    file.insert(file.end(), broken.begin(), broken.end());
    auto overlong = MakeRecord(RecordType::RestoreDC, {0});
    overlong[4] = 0xF0;  // the size says 240 bytes
    file.insert(file.end(), overlong.begin(), overlong.end());
    // The polygon counts too many points, but its size is right and it can be stepped over. The
    // last record's size runs past the data, so there is no next record to find: reading ends and
    // neither list mentions it.
    EXPECT_EQ(ReadRecords(file, counter), 1u);
    EXPECT_EQ(counter.types, std::vector<uint32_t>{static_cast<uint32_t>(RecordType::SaveDC)});
    EXPECT_EQ(counter.bad, std::vector<uint32_t>{static_cast<uint32_t>(RecordType::Polygon)});
}

TEST(EmfRecords, GdiIsGivenOnlySoundRecordsAndAnEnd) {
    std::vector<uint32_t> headerWords(20);  // 88 bytes with the type and size words; nHandles 0
    std::vector<uint8_t> file = MakeRecord(RecordType::Header, headerWords);
    const auto keep = MakeRecord(RecordType::SaveDC, {});
    const auto drop = MakeRecord(RecordType::Polygon, Join(kBounds, {9}));
    auto stuck = MakeRecord(RecordType::RestoreDC, {0});
    stuck[4] = 0;  // a size of 0 would have a reader stand still
    const std::vector<uint8_t>* const parts[] = {&keep, &drop, &keep, &stuck, &keep};
    for (const auto* part : parts)
        file.insert(file.end(), part->begin(), part->end());

    // The polygon is merely left out, but reading ends at the record of size 0, so the save behind
    // it is lost too. What remains is the header, two saves of 8 bytes and a closing record of 20,
    // 124 bytes in all.
    const PDF::Bytes sound = SanitizeMetafile(file);
    // Fifteen words reach just past nHandles, a 16-bit field at offset 56. The reserved field
    // beside it is zero here, so the whole word can be compared.
    uint32_t words[15];
    ASSERT_GE(sound.size(), sizeof words);
    std::memcpy(words, sound.data(), sizeof words);
    EXPECT_EQ(sound.size(), 88u + 2 * 8 + 20);
    EXPECT_EQ(words[12], sound.size());  // nBytes
    EXPECT_EQ(words[13], 4u);            // nRecords: the header, two saves and the end
    EXPECT_EQ(words[14], 1u);            // nHandles: the metafile's own handle 0 at least
    uint32_t last[2];
    std::memcpy(last, sound.data() + sound.size() - 20, sizeof last);
    EXPECT_EQ(last[0], static_cast<uint32_t>(RecordType::Eof));
    EXPECT_TRUE(SanitizeMetafile(keep).empty());  // no header

    // This is the low byte of nHandles. A count above zero is kept, whereas the 0 before was
    // raised to 1.
    file[56] = 7;
    std::memcpy(words, SanitizeMetafile(file).data(), sizeof words);
    EXPECT_EQ(words[14], 7u);
}

}  // namespace
