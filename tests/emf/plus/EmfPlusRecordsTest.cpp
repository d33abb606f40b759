/*
 * Feeds hand-built EMF+ comments to a CommentWalker and compares the records that reach a
 * RecordingSink with the expected ones. Some tests patch single header bytes after building a
 * record, to give it a size that disagrees with its bytes. The walker keeps state between Walk
 * calls: pieces of a continued object gather over several comments and reach the sink as one
 * record, so those tests depend on the order of their calls. Walk is expected to return false once
 * the sink hands drawing back, and true after damaged input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "emf/plus/EmfPlusRecords.h"
#include "support/EmfPlusWriter.h"

namespace PDF::Content::EMFPlus {
namespace {

using Testing::EmfPlusComment;
using Testing::EmfPlusData;
using Testing::EmfPlusRecord;

constexpr uint16_t kGetDC = 0x4004;
constexpr uint16_t kObject = 0x4008;
constexpr uint16_t kDrawRects = 0x400B;
constexpr uint16_t kFillRects = 0x400A;
constexpr uint16_t kContinued = 0x8000;
constexpr uint16_t kPenObject = 0x0200;
// Splits the 100000-byte test object into 65004 and 34996 bytes.
constexpr size_t kPiece = 65004;

struct Played {
    uint16_t type;
    uint16_t flags;
    Bytes data;
};

/// Keeps what it is given; GetDC hands drawing back, and a FillRects record is taken as malformed.
class RecordingSink final : public IRecordSink {
public:
    bool PlayRecord(const Record& record) override {
        // Thrown before anything is stored, so a malformed record leaves no trace in played; the
        // walker has to catch it and go on.
        if (record.type == RecordType::FillRects) throw DataError("malformed");
        // Stored before the result is returned, so the GetDC that ends a walk is still listed.
        played.push_back({static_cast<uint16_t>(record.type), record.flags, ToBytes(record.data)});
        return record.type != RecordType::GetDC;
    }
    std::vector<uint16_t> Types() const {
        std::vector<uint16_t> types;
        for (const Played& record : played)
            types.push_back(record.type);
        return types;
    }
    std::vector<Played> played;
};

// The values repeat every 256 bytes, but 65004 is not a multiple of 256: the second piece starts
// with 116, not 0, so swapped or repeated pieces fail the comparison.
Bytes Pattern(size_t size, size_t from = 0) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((from + i) * 7);
    return bytes;
}

/// A piece of a continued object: header, the whole object's size, then the piece.
Bytes Piece(uint32_t total, const Bytes& piece, uint16_t flags = kContinued | kPenObject | 3) {
    // The default flags are 0x8203. Pieces of one object share them and the total; ending in 4
    // instead of 3 makes it another object.
    return EmfPlusRecord(kObject, flags, EmfPlusData().U32(total).Bytes(piece));
}

TEST(EmfPlusCommentWalk, PlaysRecordsInOrderUntilDrawingIsHandedBack) {
    RecordingSink sink;
    CommentWalker walker(sink);
    const Bytes drawRects = EmfPlusRecord(kDrawRects, 1, EmfPlusData().U32(0));
    EXPECT_FALSE(walker.Walk(EmfPlusComment({drawRects, EmfPlusRecord(kGetDC, 0, {}), drawRects})));
    EXPECT_EQ(sink.Types(), (std::vector<uint16_t>{kDrawRects, kGetDC}));
    EXPECT_EQ(sink.played[0].flags, 1);
    // Just the four data bytes arrive, without the record header.
    EXPECT_EQ(sink.played[0].data, Bytes(4, 0));
}

TEST(EmfPlusCommentWalk, StopsAtRecordsThatDoNotFitAndSkipsMalformedOnes) {
    struct Case {
        const char* name;
        Bytes comment;
        std::vector<uint16_t> played;
    };
    const Bytes drawRects = EmfPlusRecord(kDrawRects, 0, EmfPlusData().U32(0));
    Bytes tooLong = drawRects;
    // Byte 4 is the low byte of the record's size: 200 is claimed where 32 bytes are left.
    tooLong[4] = 200;
    Bytes tooShort = drawRects;
    tooShort[4] = 4;
    Bytes zero = drawRects;
    // A size of zero would never move the walk forward, so it has to end there.
    zero[4] = 0;
    // The 11 trailing bytes are one short of a 12-byte header. A bad size ends the walk, since the
    // next record can't be located, while a malformed record with a good size is stepped over.
    const Case cases[] = {
        {"size beyond the comment", EmfPlusComment({drawRects, tooLong, drawRects}), {kDrawRects}},
        {"size below the header", EmfPlusComment({drawRects, tooShort, drawRects}), {kDrawRects}},
        {"size zero", EmfPlusComment({zero, drawRects}), {}},
        {"trailing bytes", EmfPlusComment({drawRects, Bytes(11, 0)}), {kDrawRects}},
        {"malformed record skipped", EmfPlusComment({EmfPlusRecord(kFillRects, 0, {}), drawRects}), {kDrawRects}},
    };
    for (const Case& test : cases) {
        RecordingSink sink;
        CommentWalker walker(sink);
        EXPECT_TRUE(walker.Walk(test.comment)) << test.name;
        EXPECT_EQ(sink.Types(), test.played) << test.name;
    }
}

TEST(EmfPlusCommentWalk, DataSizeBeyondTheRecordIsCutToIt) {
    RecordingSink sink;
    CommentWalker walker(sink);
    Bytes record = EmfPlusRecord(kDrawRects, 0, EmfPlusData().U32(5));
    // Bytes 8 and 9 raise the data size to 65535, though the record holds 4 data bytes.
    record[8] = 0xFF;
    record[9] = 0xFF;
    walker.Walk(record);
    ASSERT_EQ(sink.played.size(), 1u);
    EXPECT_EQ(sink.played[0].data.size(), 4u);
}

TEST(EmfPlusCommentWalk, PutsAnObjectBackTogetherFromItsPieces) {
    const Bytes object = Pattern(100000);
    RecordingSink sink;
    CommentWalker walker(sink);
    const Bytes first(object.begin(), object.begin() + kPiece);
    const Bytes rest(object.begin() + kPiece, object.end());
    EXPECT_TRUE(walker.Walk(Piece(100000, first)));
    // Nothing is played while 34996 bytes are still due.
    EXPECT_TRUE(sink.played.empty());
    EXPECT_TRUE(walker.Walk(EmfPlusComment({Piece(100000, rest), EmfPlusRecord(kDrawRects, 0, EmfPlusData().U32(0))})));
    ASSERT_EQ(sink.Types(), (std::vector<uint16_t>{kObject, kDrawRects}));
    // The flags arrive unchanged, with the continued bit still set.
    EXPECT_EQ(sink.played[0].flags, kContinued | kPenObject | 3);
    EXPECT_EQ(sink.played[0].data, object);
    EXPECT_FALSE(walker.Reassembling());
}

TEST(EmfPlusCommentWalk, AnObjectOfWholePiecesEndsWithItsLastPiece) {
    // Both pieces are equally long, so the end must be found by counting bytes up to the total,
    // not by meeting a shorter piece.
    const Bytes object = Pattern(2 * kPiece);
    RecordingSink sink;
    CommentWalker walker(sink);
    walker.Walk(Piece(2 * kPiece, Bytes(object.begin(), object.begin() + kPiece)));
    walker.Walk(Piece(2 * kPiece, Bytes(object.begin() + kPiece, object.end())));
    ASSERT_EQ(sink.played.size(), 1u);
    EXPECT_EQ(sink.played[0].data, object);
    // A later record must not play the finished object a second time.
    walker.Walk(EmfPlusRecord(kDrawRects, 0, EmfPlusData().U32(0)));
    EXPECT_EQ(sink.Types(), (std::vector<uint16_t>{kObject, kDrawRects}));
}

TEST(EmfPlusCommentWalk, AFirstPieceThatHoldsTheWholeObjectIsPlayedAtOnce) {
    // The object says it is smaller than its own first piece: only the bytes it claims are taken.
    RecordingSink sink;
    CommentWalker walker(sink);
    walker.Walk(Piece(10, Pattern(kPiece)));
    ASSERT_EQ(sink.played.size(), 1u);
    EXPECT_EQ(sink.played[0].data, Pattern(10));
    EXPECT_FALSE(walker.Reassembling());
}

TEST(EmfPlusCommentWalk, ACommentThatIsNoFurtherPieceDropsTheObject) {
    const Bytes drawRects = EmfPlusRecord(kDrawRects, 0, EmfPlusData().U32(0));
    struct Case {
        const char* name;
        Bytes comment;
        bool startsAnother;
    };
    const Case cases[] = {
        {"another record", drawRects, false},
        {"the first piece of another object", Piece(100000, Pattern(10), kContinued | kPenObject | 4), true},
        {"a piece that does not fit",
         [&] {
             Bytes piece = Piece(100000, Pattern(10));
             // Byte 6 is the third byte of the little-endian size, so this adds 65536.
             piece[6] = 1;  // Size past the comment
             return piece;
         }(),
         false},
    };
    for (const Case& test : cases) {
        RecordingSink sink;
        CommentWalker walker(sink);
        walker.Walk(Piece(100000, Pattern(kPiece)));
        EXPECT_TRUE(walker.Walk(test.comment)) << test.name;
        // Only a first piece of another object leaves the walker gathering again.
        EXPECT_EQ(walker.Reassembling(), test.startsAnother) << test.name;
        // The rest of the first object no longer completes anything.
        walker.Walk(Piece(100000, Pattern(100000 - kPiece)));
        // Had the first object been kept, these 34996 bytes would have completed it and a kObject
        // record would appear here.
        for (const Played& record : sink.played)
            EXPECT_NE(record.type, kObject) << test.name;
    }
}

}  // namespace
}  // namespace PDF::Content::EMFPlus
