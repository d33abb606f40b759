/*
 * Lays out EMF+ objects value by value and checks what the readers of brushes, pens, images,
 * fonts, string formats, regions and point lists make of them. The tests chain values on an
 * EmfPlusData writer in stored order, put a ByteReader over the bytes and inspect the result.
 * Readers fail in two ways: a kind they do not handle comes back null, while a count or size that
 * runs past the data throws DataError. A region's path with a misstated size is the exception, as
 * it is still read by its counts. Small builders are shared because pens embed brushes and caps
 * embed paths.
 */
#include <gtest/gtest.h>

#include "emf/plus/EmfPlusGeometry.h"
#include "emf/plus/EmfPlusObjects.h"
#include "support/EmfPlusWriter.h"

namespace PDF::Content::EMFPlus {
namespace {

using Testing::EmfPlusData;
using Testing::EmfPlusPath;

constexpr uint32_t kVersion = 0xDBC01002;

// The reader works on the caller's bytes without a copy, as the pointer checks on metafiles below
// show, so the bytes must outlive whatever still points into them. A temporary will do when the
// result is not used as a view after the statement ends.
ByteReader Over(const Bytes& bytes) {
    return ByteReader(bytes);
}

// Version, brush type 0 and the colour, 12 bytes in all.
Bytes SolidBrush(uint32_t argb) {
    return EmfPlusData().U32(kVersion).U32(0).U32(argb);
}

// A rectangle is stored as x, y, width and height and comes back as four corners, clockwise from
// the top left with y pointing down. In the float list the second rectangle gives corners 4 to 7,
// so corner 6 is the one opposite its origin: (0.5 + 1, 0 + 2).
TEST(EmfPlusGeometry, ReadsRectanglesAsCornersInEitherWidth) {
    const Bytes compressed = EmfPlusData().Shorts({-10, -10, 20, 20});
    ByteReader shorts = Over(compressed);
    const std::vector<Point> expected{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    EXPECT_EQ(ReadRectCorners(shorts, 1, true), expected);
    const Bytes floats = EmfPlusData().Floats({-10, -10, 20, 20, 0.5f, 0, 1, 2});
    ByteReader reader = Over(floats);
    const std::vector<Point> corners = ReadRectCorners(reader, 2, false);
    ASSERT_EQ(corners.size(), 8u);
    EXPECT_EQ(corners[3], (Point{-10, 10}));
    EXPECT_EQ(corners[6], (Point{1.5, 2}));
}

// The same 16 bytes hold two points as floats, so three are refused, but four as pairs of 16-bit
// numbers, which is exactly the most that fits. The count 0xFFFFFFFF has to fail as a DataError,
// so it must be weighed against the bytes left before memory is reserved for its corners.
TEST(EmfPlusGeometry, RefusesCountsBeyondTheRecord) {
    const Bytes data = EmfPlusData().Floats({1, 2, 3, 4});
    ByteReader points = Over(data);
    EXPECT_THROW(ReadPoints(points, 3, false), DataError);
    ByteReader huge = Over(data);
    EXPECT_THROW(ReadRectCorners(huge, 0xFFFFFFFF, true), DataError);
    ByteReader exact = Over(data);
    EXPECT_EQ(ReadPoints(exact, 4, true).size(), 4u);
}

TEST(EmfPlusGeometry, FindsTheCountOfEachRecordThatListsPoints) {
    struct Case {
        RecordType type;
        size_t countAt;  // from the start of the record
        size_t points;
    };
    // The eight bytes behind the count hold either one rectangle, which yields four corners, or
    // one point with four bytes to spare. DrawEllipse carries no list and yields nothing.
    const Case cases[] = {
        {RecordType::DrawRects, 12, 4},       {RecordType::FillRects, 16, 4},   {RecordType::DrawLines, 12, 1},
        {RecordType::DrawBeziers, 12, 1},     {RecordType::FillPolygon, 16, 1}, {RecordType::DrawClosedCurve, 16, 1},
        {RecordType::FillClosedCurve, 20, 1}, {RecordType::DrawCurve, 24, 1},   {RecordType::DrawImagePoints, 36, 1},
        {RecordType::DrawEllipse, 12, 0},
    };
    for (const Case& test : cases) {
        // Everything before the count is 0xFF, so a count read from the wrong place does not fit the record.
        const Bytes data = EmfPlusData().Bytes(Bytes(test.countAt - 12, 0xFF)).U32(1).Shorts({3, 4, 5, 6});
        // The data begins behind the 12-byte record header, so the filler is countAt - 12 bytes
        // long: none for DrawRects, 24 for DrawImagePoints.
        const std::vector<Point> points = ReadRecordPoints(Record{test.type, RecordFlag::kCompressed, data});
        ASSERT_EQ(points.size(), test.points) << static_cast<int>(test.type);
        if (!points.empty()) {
            EXPECT_EQ(points[0], (Point{3, 4}));
        }
    }
}

// The word after the version picks the kind: 0 is solid, 1 a hatch with its style, foreground and
// background. Colours are packed as alpha, red, green and blue from the high byte down.
TEST(EmfPlusObjects, ReadsTheBrushKinds) {
    const auto solid = ReadBrush(Over(SolidBrush(0x80FF8000)));
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->color.Alpha(), 0x80);
    EXPECT_EQ(solid->color.Red(), 0xFF);
    EXPECT_EQ(solid->color.Green(), 0x80);
    EXPECT_EQ(solid->color.Blue(), 0x00);

    const auto hatch = ReadBrush(Over(EmfPlusData().U32(kVersion).U32(1).U32(5).U32(0xFF000000).U32(0xFFFFFFFF)));
    ASSERT_TRUE(hatch);
    EXPECT_EQ(hatch->hatchStyle, 5u);
    EXPECT_EQ(hatch->backColor.value, 0xFFFFFFFF);

    // Both kinds give null instead of an exception, even the first, which has data behind it.
    EXPECT_FALSE(ReadBrush(Over(EmfPlusData().U32(kVersion).U32(3).Zeros(64))));
    EXPECT_FALSE(ReadBrush(Over(EmfPlusData().U32(kVersion).U32(9))));
}

TEST(EmfPlusObjects, ReadsTheOptionalPartsOfALinearGradientInOrder) {
    // The three flags announce three optional parts behind the fixed fields: the transform, then
    // the blend as a count, all positions and all factors, then the preset colours as a count, all
    // positions and all colours. Reading them in another order would take floats for counts.
    const Bytes data = EmfPlusData()
                           .U32(kVersion)
                           .U32(4)
                           .U32(0x02 | 0x04 | 0x08)
                           .U32(1)
                           .Floats({0, 0, 100, 50})
                           .U32(0xFFFF0000)
                           .U32(0xFF0000FF)
                           .U32(0)
                           .U32(0)
                           .Floats({2, 0, 0, 2, 5, 6})
                           .U32(3)
                           .Floats({0, 0.5f, 1, 0, 1, 0})
                           .U32(2)
                           .Floats({0, 1})
                           .U32(0xFF00FF00)
                           .U32(0xFF000000);
    const auto brush = ReadBrush(Over(data));
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->wrapMode, 1u);
    EXPECT_EQ(brush->rect.width, 100);
    EXPECT_EQ(brush->transform, (Matrix{2, 0, 0, 2, 5, 6}));
    EXPECT_EQ(brush->blendPositions, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_EQ(brush->blendFactors, (std::vector<float>{0, 1, 0}));
    ASSERT_EQ(brush->presetColors.size(), 2u);
    EXPECT_EQ(brush->presetColors[0].value, 0xFF00FF00);
    // One byte less leaves the last preset colour with three of its four bytes.
    Bytes cut = data;
    cut.resize(cut.size() - 1);
    EXPECT_THROW(ReadBrush(Over(cut)), DataError);
}

// The 20 bytes each pen here starts with. The optional fields that the flags announce come next,
// and the pen's brush comes last.
Bytes PenHeader(uint32_t flags, float width) {
    return EmfPlusData().U32(kVersion).U32(0).U32(flags).U32(0).F(width);
}

TEST(EmfPlusObjects, ReadsAPenWithItsCustomCapsAndBrush) {
    // Three points typed start, line and line; the 0x80 bit on the last closes the figure.
    const Bytes fillPath = EmfPlusPath({0, 0, 1, 1, -1, 1}, {0, 1, 0x81});
    // Cap flag 0x1 announces a fill path and nothing else, so the line path is expected to be
    // missing.
    const Bytes defaultCap =
        EmfPlusData().U32(kVersion).U32(0).U32(0x1).U32(0).F(0).U32(0).U32(0).U32(0).F(10).F(1).Zeros(16).Sized(
            fillPath);
    // Type 1 is the adjustable arrow: width 3, height 4 and middle inset 1, then a nonzero word
    // for a filled head. As the three numbers differ, a mix-up of fields would show in
    // arrowHeight.
    const Bytes arrowCap = EmfPlusData().U32(kVersion).U32(1).Floats({3, 4, 1}).U32(1).Zeros(20).Zeros(16);
    // The optional fields stand in a fixed order: the style word, a count of 2 with the dash
    // lengths, the alignment, the start cap and the end cap, each cap behind its own size. With a
    // dash array present, the style read back is Custom.
    const Bytes data = EmfPlusData()
                           .Bytes(PenHeader(0x20 | 0x100 | 0x200 | 0x800 | 0x1000, 4))
                           .U32(1)
                           .U32(2)
                           .Floats({3, 1})
                           .U32(PenData::kInset)
                           .Sized(defaultCap)
                           .Sized(arrowCap)
                           .Bytes(SolidBrush(0xFF0000FF));
    const PenData pen = ReadPen(Over(data));
    EXPECT_EQ(pen.width, 4);
    EXPECT_EQ(pen.lineStyle, PenData::LineStyle::Custom);
    EXPECT_EQ(pen.dashes, (std::vector<float>{3, 1}));
    EXPECT_EQ(pen.alignment, PenData::kInset);
    ASSERT_TRUE(pen.customStartCap);
    ASSERT_TRUE(pen.customStartCap->fillPath);
    EXPECT_EQ(pen.customStartCap->fillPath->points.size(), 3u);
    EXPECT_FALSE(pen.customStartCap->linePath);
    ASSERT_TRUE(pen.customEndCap);
    EXPECT_EQ(pen.customEndCap->type, CustomLineCapData::Type::AdjustableArrow);
    EXPECT_EQ(pen.customEndCap->arrowHeight, 4);
    EXPECT_TRUE(pen.customEndCap->filled);
    ASSERT_TRUE(pen.brush);
    EXPECT_EQ(pen.brush->color.value, 0xFF0000FFu);
}

// In the first pen, 0x40000000 dash lengths of four bytes come to 2^32, which is 0 in 32 bits, so
// a narrow product would let the count pass. In the second, the cap claims 1000 bytes while only
// the 12 of the brush are left.
TEST(EmfPlusObjects, RefusesPensWhoseSizesPointPastThem) {
    const Bytes brush = SolidBrush(0xFF000000);
    const Bytes dashes = EmfPlusData().Bytes(PenHeader(0x100, 1)).U32(0x40000000).Bytes(brush);
    EXPECT_THROW(ReadPen(Over(dashes)), DataError);
    const Bytes cap = EmfPlusData().Bytes(PenHeader(0x800, 1)).U32(1000).Bytes(brush);
    EXPECT_THROW(ReadPen(Over(cap)), DataError);
    // A cap whose path counts more points than the cap holds.
    const Bytes path = EmfPlusData().U32(kVersion).U32(1000).U32(0);
    // The 44 zero bytes take the place of the fixed fields between the cap's flags and its path:
    // seven words and two points of eight bytes. The sizes of cap and path are right here, so the
    // path's count of points is what must be caught.
    const Bytes shortCap = EmfPlusData().U32(kVersion).U32(0).U32(0x1).Zeros(44).Sized(path);
    EXPECT_THROW(ReadPen(Over(EmfPlusData().Bytes(PenHeader(0x800, 1)).Sized(shortCap).Bytes(brush))), DataError);
}

// Image type 1 is a bitmap, and the 0 after the pixel format says that raw pixels follow, not an
// encoded picture.
Bytes BitmapImage(uint32_t width, uint32_t height, int32_t stride, uint32_t format, const Bytes& data) {
    return EmfPlusData().U32(kVersion).U32(1).U32(width).U32(height).Put(stride).U32(format).U32(0).Bytes(data);
}

TEST(EmfPlusObjects, ReadsRawBitmapsWithTheirPalettes) {
    constexpr uint32_t k8bppIndexed = 0x00030803;
    EmfPlusData data;
    // The palette comes before the pixels: its flags, the number of entries, then a colour for
    // each.
    data.U32(0).U32(256);
    for (uint32_t i = 0; i < 256; ++i)
        data.U32(0xFF000000 | i);
    data.Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    // Three one-byte pixels are padded to a stride of four. The pixels read back keep that
    // padding, so all eight bytes are expected.
    const Bytes record = BitmapImage(3, 2, 4, k8bppIndexed, data);
    const auto image = ReadImage(Over(record));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->palette.size(), 256u);
    EXPECT_EQ(image->palette[255].value, 0xFF0000FFu);
    EXPECT_EQ(ToBytes(image->pixels), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

    constexpr uint32_t k24bppRgb = 0x00021808;
    struct Case {
        const char* name;
        uint32_t width, height;
        int32_t stride;
        size_t bytes;
    };
    // Two 24-bit pixels take 6 bytes of the 8-byte stride. Three whole rows are wanted, so 23
    // bytes are refused although the last pixel ends at 22, and 24 pass below. Three pixels need 9
    // bytes and overrun a stride of 8. In the last case the product is 2^51 - 2^20, whose low 32
    // bits are negative as a signed number, so it takes a wider product to see that 8 bytes are
    // too few.
    const Case refused[] = {
        {"rows cut short", 2, 3, 8, 23},
        {"stride below the row", 3, 1, 8, 8},
        {"negative stride", 2, 1, -8, 8},
        {"no pixels", 0, 1, 8, 8},
        {"stride times height overflows", 1, 0x100000, 0x7FFFFFFF, 8},
    };
    for (const Case& test : refused)
        EXPECT_THROW(ReadImage(Over(BitmapImage(test.width, test.height, test.stride, k24bppRgb, Bytes(test.bytes)))),
                     DataError)
            << test.name;
    EXPECT_TRUE(ReadImage(Over(BitmapImage(2, 3, 8, k24bppRgb, Bytes(24)))));
}

// The data starts at offset 16, behind the version, image type 2, the metafile type and the size.
// The metafile type stays 3 throughout, so enhanced and Windows metafiles have to be told apart by
// their bytes.
Bytes MetafileImage(const Bytes& data) {
    return EmfPlusData().U32(kVersion).U32(2).U32(3).Sized(data);
}

TEST(EmfPlusObjects, TellsEnhancedMetafilesFromWindowsMetafiles) {
    // An enhanced metafile opens with record type 1 and carries its signature at offset 40.
    Bytes emf(200);
    emf[0] = 1;
    const uint32_t signature = 0x464D4520;
    std::memcpy(emf.data() + 40, &signature, 4);
    const Bytes enhancedRecord = MetafileImage(emf);
    const auto enhanced = ReadImage(Over(enhancedRecord));
    ASSERT_TRUE(enhanced);
    EXPECT_TRUE(enhanced->enhanced);
    EXPECT_EQ(enhanced->metafile.size(), 200u);

    // One of exactly the header's size is a Windows metafile, whatever it holds; the system reads it from its
    // first byte, or from behind the 22 bytes of a placeable header.
    emf.resize(108);
    const Bytes windowsRecord = MetafileImage(emf);
    const auto windows = ReadImage(Over(windowsRecord));
    ASSERT_TRUE(windows);
    EXPECT_FALSE(windows->enhanced);
    EXPECT_EQ(windows->metafile.size(), 108u);
    const uint32_t placeableKey = 0x9AC6CDD7;
    std::memcpy(emf.data(), &placeableKey, 4);
    const Bytes placeableRecord = MetafileImage(emf);
    const auto placeable = ReadImage(Over(placeableRecord));
    ASSERT_TRUE(placeable);
    // Comparing pointers shows that the metafile is a view into the record and not a copy: 16
    // bytes of image header, then the 22 passed over.
    EXPECT_EQ(placeable->metafile.data(), placeableRecord.data() + 16 + 22);
    EXPECT_EQ(placeable->metafile.size(), 108u - 22);
    // GDI+ pads the placeable header to 24 bytes: the metafile starts where its own header does.
    const uint8_t metafileHeader[] = {1, 0, 9, 0, 0, 3};
    // In the placeable case above no metafile header stood at either place, and 22 was used. Here
    // one stands at 22 or at 24, and the start has to follow it.
    for (const size_t at : {22u, 24u}) {
        Bytes padded(emf.begin(), emf.begin() + 24);
        padded.resize(108);
        std::memcpy(padded.data() + at, metafileHeader, sizeof metafileHeader);
        const Bytes record = MetafileImage(padded);
        const auto read = ReadImage(Over(record));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->metafile.data(), record.data() + 16 + at);
    }

    // A size of 500 over 10 bytes is an error in the data, while an unknown image type only gives
    // null.
    EXPECT_THROW(ReadImage(Over(EmfPlusData().U32(kVersion).U32(2).U32(3).U32(500).Zeros(10))), DataError);
    EXPECT_FALSE(ReadImage(Over(EmfPlusData().U32(kVersion).U32(7))));
}

TEST(EmfPlusObjects, ReadsFontsAndStringFormats) {
    const Bytes font = EmfPlusData().U32(kVersion).F(12).U32(3).U32(1 | 2).U32(0).U32(5).Text(u"Arial");
    const FontData read = ReadFont(Over(font));
    EXPECT_EQ(read.emSize, 12);
    EXPECT_EQ(read.sizeUnit, 3u);
    EXPECT_EQ(read.style, 3u);
    EXPECT_EQ(read.family, u"Arial");
    Bytes longName = font;
    // Offset 20 is the low byte of the name's length, behind five words. Six UTF-16 characters
    // need 12 bytes and only 10 are there.
    longName[20] = 6;
    EXPECT_THROW(ReadFont(Over(longName)), DataError);

    // The data ends with the trimming word, before the counts of tab stops and ranges that the
    // format goes on with, and must still be read.
    const Bytes format = EmfPlusData()
                             .U32(kVersion)
                             .U32(0x1000)
                             .U32(0x409)
                             .U32(1)
                             .U32(2)
                             .U32(0)
                             .U32(0)
                             .F(0)
                             .U32(1)
                             .Floats({0, 0, 0})
                             .U32(3);
    const StringFormatData strings = ReadStringFormat(Over(format));
    EXPECT_EQ(strings.flags, 0x1000u);
    EXPECT_EQ(strings.alignment, 1u);
    EXPECT_EQ(strings.lineAlignment, 2u);
    EXPECT_EQ(strings.hotkeyPrefix, 1u);
    EXPECT_EQ(strings.trimming, 3u);
}

// The second word stays 0 in these tests even where the tree has operands, so the tree's shape
// must come from the node types.
Bytes RegionHeader() {
    return EmfPlusData().U32(kVersion).U32(0);
}

TEST(EmfPlusObjects, ReadsARegionTreeWithTheLeftOperandFirst) {
    // A combining node is followed by its whole first operand and then by its second. The order
    // matters for type 4: a rectangle without the path is not the path without the rectangle.
    const Bytes data = EmfPlusData()
                           .Bytes(RegionHeader())
                           .U32(4)
                           .U32(0x10000000)
                           .Floats({0, 0, 10, 10})
                           .U32(0x10000001)
                           .Sized(EmfPlusPath({2, 2, 4, 2, 4, 4}, {0, 1, 0x81}));
    const auto region = ReadRegion(Over(data));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->kind, RegionNode::Kind::Exclude);
    ASSERT_TRUE(region->first && region->second);
    EXPECT_EQ(region->first->kind, RegionNode::Kind::Rect);
    EXPECT_EQ(region->first->rect.width, 10);
    EXPECT_EQ(region->second->kind, RegionNode::Kind::Path);
    EXPECT_EQ(region->second->path->types.size(), 3u);
    // Another transform makes a new root over the same operands and leaves the region as it was.
    const SharedRegion moved = Transformed(region, Matrix::Translation(3, 4));
    EXPECT_EQ(moved->second, region->second);
    EXPECT_EQ(moved->transform, Matrix::Translation(3, 4));
    EXPECT_TRUE(region->transform.IsIdentity());

    // Operands missing at the end of the data stand for the infinite region.
    const auto cut = ReadRegion(Over(EmfPlusData().Bytes(RegionHeader()).U32(1).U32(0x10000002)));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->first->kind, RegionNode::Kind::Empty);
    EXPECT_FALSE(cut->second);
    // An unknown type at the root makes the whole result null, without an exception.
    EXPECT_FALSE(ReadRegion(Over(EmfPlusData().Bytes(RegionHeader()).U32(0x77))));
}

TEST(EmfPlusObjects, ReadsWhatFollowsAPathBehindItsPadding) {
    // Three point types and one byte of padding, which the path's size counts.
    Bytes padded = EmfPlusPath({2, 2, 4, 2, 4, 4}, {0, 1, 0x81});
    padded.push_back(0);
    // If the padding were left unread, the next node type would be read one byte early, as 0
    // instead of 0x10000000, and the rectangle would be lost.
    const Bytes data =
        EmfPlusData().Bytes(RegionHeader()).U32(4).U32(0x10000001).Sized(padded).U32(0x10000000).Floats({0, 0, 10, 10});
    const auto region = ReadRegion(Over(data));
    ASSERT_TRUE(region && region->first && region->second);
    EXPECT_EQ(region->first->kind, RegionNode::Kind::Path);
    EXPECT_EQ(region->first->path->points.size(), 3u);
    EXPECT_EQ(region->second->kind, RegionNode::Kind::Rect);
    EXPECT_EQ(region->second->rect.width, 10);

    // A size that runs past the data, or that is shorter than the path, is passed over: the path ends where its
    // counts say.
    for (const uint32_t size : {1000u, 4u}) {
        const Bytes misstated = EmfPlusData()
                                    .Bytes(RegionHeader())
                                    .U32(4)
                                    .U32(0x10000000)
                                    .Floats({0, 0, 10, 10})
                                    .U32(0x10000001)
                                    .U32(size)
                                    .Bytes(EmfPlusPath({2, 2, 4, 2, 4, 4}, {0, 1, 0x81}));
        const auto kept = ReadRegion(Over(misstated));
        ASSERT_TRUE(kept && kept->second && kept->second->path) << size;
        EXPECT_EQ(kept->second->path->types.size(), 3u) << size;
    }
}

TEST(EmfPlusObjects, RefusesRegionsNestedBeyondTheLimit) {
    // Each level is a combining node whose first operand is the infinite region, so the next level
    // becomes its second operand and the tree deepens by one for every two words. The innermost
    // second operand is missing, which is allowed.
    const auto nested = [](size_t depth) {
        EmfPlusData data;
        data.Bytes(RegionHeader());
        for (size_t i = 0; i < depth; ++i)
            data.U32(1).U32(0x10000003);
        return data.bytes();
    };
    EXPECT_TRUE(ReadRegion(Over(nested(32))));
    // Some 800,000 bytes are enough to describe this depth, and a recursive reader without a limit
    // could run out of stack on them.
    EXPECT_THROW(ReadRegion(Over(nested(100000))), DataError);
}

}  // namespace
}  // namespace PDF::Content::EMFPlus
