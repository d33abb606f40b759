/*
 * Walks a metafile's bytes record by record, tests that what each record says about its own
 * contents stays inside it, and hands the sink those that pass. ReadRecords cuts the bytes by
 * their size words and asks IsWellFormed about each piece; that one tests the head, then the fixed
 * length, then passes on to a check for the record's kind. The bitmap checks all end in the
 * two-span ReadDib, some after rebuilding the header so that it describes what the bits really
 * hold. SanitizeMetafile is the same walk with a sink that copies. The checks share no state, and
 * handle indexes are tested apart by ObjectIndexesFit, which needs a table size that the record
 * does not hold.
 */
#include "emf/EmfRecords.h"

#include <algorithm>
#include <cstring>

#include "base/Limits.h"

namespace PDF::Emf {
namespace {

constexpr size_t kRecordHead = 8;
// The type and size words and the 16-byte bounding rectangle take 24 bytes, so the poly records
// have their first count at offset 24.
constexpr size_t kBoundsEnd = kRecordHead + 16;
constexpr size_t kPoint32 = 8;
constexpr size_t kPoint16 = 4;
constexpr size_t kCoreHeaderSize = 12;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kRgnHeaderSize = 32;
constexpr size_t kRgnRectSize = 16;
constexpr size_t kTextRecordSize = 40;
constexpr size_t kTriVertexSize = 16;
constexpr size_t kLogFontSize = 92;
constexpr uint32_t kPdyOption = 0x2000;
constexpr uint32_t kNoRectOption = 0x100;
constexpr uint32_t kSmallCharsOption = 0x200;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;
constexpr uint32_t kGradientTriangle = 2;

uint32_t U32At(ByteSpan record, size_t offset) {
    return ReadAt<uint32_t>(record, offset);
}

int32_t I32At(ByteSpan record, size_t offset) {
    return ReadAt<int32_t>(record, offset);
}

uint16_t U16At(ByteSpan record, size_t offset) {
    return ReadAt<uint16_t>(record, offset);
}

/// Whether `count` items of `size` bytes from `offset` lie inside the record.
bool Fits(ByteSpan record, uint64_t offset, uint64_t count, uint64_t size) {
    // The offset is tested first so that the subtraction below cannot wrap. Dividing what is left,
    // rather than multiplying count by size, keeps huge counts from overflowing: in a 40-byte
    // record at offset 28, 12 bytes remain, so 3 items of 4 bytes fit and 4 do not. Callers with a
    // plain block of bytes pass a count of 1 and its length as the size; an empty block then
    // passes when its offset is no further than the record's end.
    if (offset > record.size()) return false;
    if (size != 0 && count > (record.size() - offset) / size) return false;
    return true;
}

/// The minimum size of records whose length is fixed.
size_t FixedSize(RecordType type) {
    // This is only a lower bound, tested before any field is interpreted. Types that are not
    // listed get just the head here, and those with counts or offsets have their own checks in
    // IsWellFormed.
    switch (type) {
        case RecordType::Header: return 88;
        case RecordType::SetWindowExtEx:
        case RecordType::SetWindowOrgEx:
        case RecordType::SetViewportExtEx:
        case RecordType::SetViewportOrgEx:
        case RecordType::MoveToEx:
        case RecordType::LineTo:
        case RecordType::OffsetClipRgn: return 16;
        case RecordType::SetPixelV: return 20;
        case RecordType::SetMapMode:
        case RecordType::SetBkMode:
        case RecordType::SetPolyFillMode:
        case RecordType::SetRop2:
        case RecordType::SetTextAlign:
        case RecordType::SetTextColor:
        case RecordType::SetBkColor:
        case RecordType::RestoreDC:
        case RecordType::SelectObject:
        case RecordType::DeleteObject:
        case RecordType::SetLayout:
        case RecordType::SelectPalette:
        case RecordType::CreatePalette:
        case RecordType::SetPaletteEntries:
        case RecordType::ResizePalette:
        case RecordType::CreateColorSpace:
        case RecordType::SetColorSpace:
        case RecordType::DeleteColorSpace: return 12;
        case RecordType::ExcludeClipRect:
        case RecordType::IntersectClipRect:
        case RecordType::Ellipse:
        case RecordType::Rectangle:
        case RecordType::ScaleViewportExtEx:
        case RecordType::ScaleWindowExtEx: return 24;
        case RecordType::SetWorldTransform: return 32;
        case RecordType::ModifyWorldTransform: return 36;
        case RecordType::CreatePen: return 28;
        case RecordType::CreateBrushIndirect: return 24;
        case RecordType::AngleArc: return 28;
        case RecordType::RoundRect: return 32;
        case RecordType::Arc:
        case RecordType::Chord:
        case RecordType::Pie:
        case RecordType::ArcTo: return 40;
        case RecordType::ExtCreateFontIndirectW: return 12 + kLogFontSize;
        case RecordType::FillRgn:
        case RecordType::FrameRgn: return 32;
        default: return kRecordHead;
    }
}

// The point count stands at 24 and the points start at 28, so 3 points of 16-bit coordinates need
// 28 + 12 = 40 bytes.
bool PolyFits(ByteSpan record, size_t pointSize) {
    if (record.size() < kBoundsEnd + 4) return false;
    return Fits(record, kBoundsEnd + 4, U32At(record, kBoundsEnd), pointSize);
}

// The number of polygons is at 24, the number of all points at 28, one count per polygon from 32,
// and the points follow those counts. Two polygons of 3 and 4 points put the points at 40; with 4
// bytes each, the record needs 68 bytes.
bool PolyPolyFits(ByteSpan record, size_t pointSize) {
    if (record.size() < kBoundsEnd + 8) return false;
    const uint32_t polygons = U32At(record, kBoundsEnd);
    const uint32_t points = U32At(record, kBoundsEnd + 4);
    const size_t countsAt = kBoundsEnd + 8;
    // This must come before the loop: it limits the number of rounds to what the record can hold.
    if (!Fits(record, countsAt, polygons, 4)) return false;
    // A 64-bit sum cannot wrap round to a small value that happens to equal the declared total.
    uint64_t total = 0;
    for (uint32_t i = 0; i < polygons; ++i) {
        total += U32At(record, countsAt + size_t{i} * 4);
    }
    // The sum must match exactly, because whoever steps through the points by the single counts
    // would otherwise run past the points tested here.
    return total == points && Fits(record, countsAt + uint64_t{polygons} * 4, points, pointSize);
}

bool PolyDrawFits(ByteSpan record, size_t pointSize) {
    if (record.size() < kBoundsEnd + 4) return false;
    const uint32_t points = U32At(record, kBoundsEnd);
    // Each point brings one more byte for its type, stored after all the points. Four 16-bit
    // points thus take 4 * 5 = 20 bytes from offset 28.
    return Fits(record, kBoundsEnd + 4, points, pointSize + 1);
}

/// One text of an ExtTextOut or PolyTextOut record, at `at`.
bool TextFits(ByteSpan record, size_t at, size_t unitSize) {
    if (!Fits(record, at, 1, kTextRecordSize)) return false;
    // The offsets of the string and of the advances count from the start of the record, not from
    // `at`, so several texts of one record can be tested the same way.
    const uint32_t count = U32At(record, at + 8);
    const uint32_t stringAt = U32At(record, at + 12);
    const uint32_t options = U32At(record, at + 16);
    const uint32_t dxAt = U32At(record, at + 36);
    if (count != 0 && !Fits(record, stringAt, count, unitSize)) return false;
    // With this flag a character has two 4-byte advances, otherwise one. A record that has the
    // flag can pass with only 4 bytes per character, so code that reads vertical advances has to
    // make sure that they are there.
    const size_t dxSize = (options & kPdyOption) ? 8 : 4;
    // Some writers set the flag of vertical advances but store the horizontal ones only.
    return dxAt == 0 || count == 0 || Fits(record, dxAt, count, dxSize) || Fits(record, dxAt, count, 4);
}

bool PolyTextFits(ByteSpan record, size_t unitSize) {
    constexpr size_t kCountAt = 36;
    if (record.size() < kCountAt + 4) return false;
    const uint32_t count = U32At(record, kCountAt);
    // Testing the whole array of text descriptions first keeps the loop within the record,
    // whatever count it declares.
    if (!Fits(record, kCountAt + 4, count, kTextRecordSize)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!TextFits(record, kCountAt + 4 + size_t{i} * kTextRecordSize, unitSize)) return false;
    }
    return true;
}

bool SmallTextFits(ByteSpan record) {
    constexpr size_t kHead = 36;
    if (record.size() < kHead) return false;
    const uint32_t count = U32At(record, 16);
    const uint32_t options = U32At(record, 20);
    // The text follows the 36-byte head directly or after a 16-byte rectangle. Five one-byte
    // characters without a rectangle end at 41, in a record padded to 44; five two-byte ones with
    // a rectangle end at 62, in a record of 64.
    const size_t textAt = kHead + ((options & kNoRectOption) ? 0 : 16);
    return Fits(record, textAt, count, (options & kSmallCharsOption) ? 1 : 2);
}

/// Region data of `size` bytes at `at`; an empty region has none.
bool RegionFits(ByteSpan record, size_t at, uint32_t size, bool mayBeEmpty) {
    // A size of 0 passes only for ExtSelectClipRgn, the one caller that allows it.
    if (size == 0) return mayBeEmpty && record.size() >= at;
    // The minimum of 32 bytes has to hold before the rectangle count is used, or the subtraction
    // below would wrap. Region data of 64 bytes has room for (64 - 32) / 16 = 2 rectangles.
    if (!Fits(record, at, 1, size) || size < kRgnHeaderSize) return false;
    const uint32_t rects = U32At(record, at + 8);
    return rects <= (size - kRgnHeaderSize) / kRgnRectSize;
}

bool GradientFits(ByteSpan record) {
    constexpr size_t kVerticesAt = 36;
    if (record.size() < kVerticesAt) return false;
    const uint32_t vertices = U32At(record, 24);
    const uint32_t shapes = U32At(record, 28);
    const uint32_t mode = U32At(record, 32);
    if (!Fits(record, kVerticesAt, vertices, kTriVertexSize)) return false;
    // A triangle names three vertices; every other mode is read as rectangles, which name two
    // opposite corners.
    const size_t corners = mode == kGradientTriangle ? 3 : 2;
    const uint64_t shapesAt = kVerticesAt + uint64_t{vertices} * kTriVertexSize;
    if (!Fits(record, shapesAt, shapes, corners * 4)) return false;
    // Each index must name an existing vertex. A single rectangle over 2 vertices has its indexes
    // at 36 + 2 * 16 = 68 and ends at 76; the indexes 0 and 1 pass, 2 fails.
    for (uint64_t i = 0; i < uint64_t{shapes} * corners; ++i) {
        if (U32At(record, static_cast<size_t>(shapesAt + i * 4)) >= vertices) return false;
    }
    return true;
}

/// A bitmap that may be absent (both sizes 0), as in a blit that uses only the brush.
bool OptionalDibFits(ByteSpan record, size_t at) {
    const uint32_t infoOffset = U32At(record, at);
    const uint32_t infoSize = U32At(record, at + 4);
    const uint32_t bitsOffset = U32At(record, at + 8);
    const uint32_t bitsSize = U32At(record, at + 12);
    // Both sizes must be 0 for the bitmap to count as absent. A header size of 0 with bits present
    // goes on to ReadDib, which refuses it.
    if (infoSize == 0 && bitsSize == 0) return true;
    return ReadDib(record, infoOffset, infoSize, bitsOffset, bitsSize).has_value();
}

/// Where the offsets of the source bitmap stand in each blit record, and its minimum size.
struct BlitLayout {
    size_t minimum;
    // Position of four consecutive words: header offset, header size, bits offset, bits size. The
    // mask, where there is one, has the same four.
    size_t source;
    size_t mask;  // 0 for none
};

// Each minimum reaches at least to the end of those four words, as for MaskBlt, whose mask words
// at 112 end at 128. No result means that the type carries no bitmap, and IsWellFormed goes on to
// its other checks.
std::optional<BlitLayout> LayoutOf(RecordType type) {
    switch (type) {
        case RecordType::BitBlt: return BlitLayout{100, 84, 0};
        case RecordType::StretchBlt:
        case RecordType::AlphaBlend:
        case RecordType::TransparentBlt: return BlitLayout{108, 84, 0};
        case RecordType::MaskBlt: return BlitLayout{128, 84, 112};
        case RecordType::PlgBlt: return BlitLayout{140, 96, 124};
        case RecordType::SetDIBitsToDevice: return BlitLayout{76, 48, 0};
        case RecordType::StretchDIBits: return BlitLayout{80, 48, 0};
        case RecordType::CreateMonoBrush:
        case RecordType::CreateDIBPatternBrushPt: return BlitLayout{32, 16, 0};
        case RecordType::ExtCreatePen: return BlitLayout{52, 12, 0};
        default: return std::nullopt;
    }
}

/// Where a brush record's bitmap header and bits lie; nothing when either leaves the record.
struct BrushBitmap {
    uint32_t infoOffset = 0;
    uint32_t infoSize = 0;
    ByteSpan bits;
};

std::optional<BrushBitmap> BrushBitmapOf(ByteSpan record) {
    // The fixed positions rely on BlitFits having made sure of the 32 bytes that both kinds of
    // brush record need.
    const uint32_t infoOffset = U32At(record, 16);
    const uint32_t infoSize = U32At(record, 20);
    const uint32_t bitsOffset = U32At(record, 24);
    const uint32_t bitsSize = U32At(record, 28);
    // Both callers read fields of a 40-byte header, so anything shorter is refused here. The bits
    // are returned as a view into the record, not as a copy.
    if (infoSize < kInfoHeaderSize || !Fits(record, infoOffset, 1, infoSize) || !Fits(record, bitsOffset, 1, bitsSize))
        return std::nullopt;
    return BrushBitmap{infoOffset, infoSize, record.subspan(bitsOffset, bitsSize)};
}

/// A monochrome brush's bitmap, which takes its two colours from the device context and may come without them.
bool MonoBrushFits(ByteSpan record) {
    const std::optional<BrushBitmap> bitmap = BrushBitmapOf(record);
    if (!bitmap) return false;
    // ReadDib insists on a colour table for a 1-bit bitmap, so it is shown a header of 48 bytes
    // instead: the first 40 of the record's own and two colours of 4 bytes. Only the table's size
    // matters to the check.
    Bytes info(record.begin() + bitmap->infoOffset, record.begin() + bitmap->infoOffset + kInfoHeaderSize);
    const uint32_t colors[2] = {0x000000, 0xFFFFFF};
    const auto* table = reinterpret_cast<const uint8_t*>(colors);
    info.insert(info.end(), table, table + sizeof colors);
    // Only 40 bytes were copied, so the copy must say so. A longer header, say of 108 bytes, would
    // otherwise claim more than the 48 that are there and be refused.
    const uint32_t headerSize = kInfoHeaderSize;
    std::memcpy(info.data(), &headerSize, sizeof headerSize);
    const std::optional<DibView> dib = ReadDib(info, bitmap->bits);
    // ReadDib accepts other depths too, so the depth is tested here. The view points into the
    // local header and is dropped with it.
    return dib && dib->bitCount == 1;
}

size_t PaletteEntries(uint16_t bitCount, uint32_t used);

/// A pattern brush's bitmap whose colour table holds 16-bit indexes into the palette rather than colours.
bool PaletteBrushFits(ByteSpan record) {
    const std::optional<BrushBitmap> bitmap = BrushBitmapOf(record);
    if (!bitmap) return false;
    const uint32_t headerSize = U32At(record, bitmap->infoOffset);
    // The header has to end inside its block, because that many bytes are copied below and the
    // indexes are taken to follow it.
    if (headerSize < kInfoHeaderSize || headerSize > bitmap->infoSize) return false;
    const size_t entries =
        PaletteEntries(U16At(record, bitmap->infoOffset + 14), U32At(record, bitmap->infoOffset + 32));
    // For more than 8 bits per pixel the number of entries is whatever the header announces, so
    // this also limits how far the buffer below can grow. An 8-bit bitmap that announces none
    // needs 256 indexes, which is 512 bytes.
    if (entries > (bitmap->infoSize - headerSize) / sizeof(uint16_t)) return false;
    // The same bitmap with a table of colours in place of the indexes.
    Bytes info(record.begin() + bitmap->infoOffset, record.begin() + bitmap->infoOffset + headerSize);
    info.resize(info.size() + entries * 4);
    const std::optional<DibView> dib = ReadDib(info, bitmap->bits);
    return dib && dib->bitCount <= 8;
}

/// SetDIBitsToDevice's bits hold only the scan lines that it names, however tall its header says the bitmap is.
bool DeviceBandFits(ByteSpan record) {
    const uint32_t infoOffset = U32At(record, 48);
    const uint32_t infoSize = U32At(record, 52);
    const uint32_t bitsOffset = U32At(record, 56);
    const uint32_t bitsSize = U32At(record, 60);
    const uint32_t scans = U32At(record, 72);
    // A record with neither header nor bits passes here. One that has a bitmap but names 0 scan
    // lines fails below, since ReadDib refuses a height of 0.
    if (infoSize == 0 && bitsSize == 0) return true;
    if (!Fits(record, infoOffset, 1, infoSize) || !Fits(record, bitsOffset, 1, bitsSize)) return false;
    // For a 24-bit bitmap 100 pixels wide and 300 rows tall, a record naming 50 scan lines needs
    // 50 * 300 = 15000 bytes of bits rather than 90000.
    const std::optional<Bytes> band = DeviceBandHeader(record.subspan(infoOffset, infoSize), scans);
    return band && ReadDib(*band, record.subspan(bitsOffset, bitsSize)).has_value();
}

bool BlitFits(ByteSpan record, const BlitLayout& layout, RecordType type) {
    // This comes first because everything after it reads fields at fixed positions. The mono
    // brush, the palette brush and the device band then branch off before the common test, which
    // would judge them by a colour table or a number of rows that they do not have.
    if (record.size() < layout.minimum) return false;
    if (type == RecordType::CreateMonoBrush) return MonoBrushFits(record);
    if (type == RecordType::SetDIBitsToDevice) return DeviceBandFits(record);
    constexpr uint32_t kPaletteIndexes = 1;  // DIB_PAL_COLORS
    if (type == RecordType::CreateDIBPatternBrushPt && U32At(record, 12) == kPaletteIndexes)
        return PaletteBrushFits(record);
    if (type == RecordType::ExtCreatePen) {
        constexpr size_t kEntriesAt = 52;
        // The pen's dash lengths, 4 bytes each, start at 52 and their count is at 48. They are
        // tested in addition to the pen's optional bitmap.
        if (!Fits(record, kEntriesAt, U32At(record, 48), 4)) return false;
    }
    if (!OptionalDibFits(record, layout.source)) return false;
    return layout.mask == 0 || OptionalDibFits(record, layout.mask);
}

// Up to 8 bits, the announced number counts only when it is above 0 and below the full table: for
// 4 bits, 0 gives 16, 10 gives 10 and 300 gives 16. Deeper bitmaps need no table, so their number
// is passed on unlimited and callers have to bound it.
size_t PaletteEntries(uint16_t bitCount, uint32_t used) {
    if (bitCount > 8) return used;
    const size_t full = size_t{1} << bitCount;
    return used != 0 && used < full ? used : full;
}

bool IsKnownBitCount(uint16_t bitCount) {
    switch (bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: return true;
        default: return false;
    }
}

}  // namespace

std::optional<Bytes> DeviceBandHeader(ByteSpan info, uint32_t scans) {
    constexpr size_t kHeightAt = 8;
    // The 12-byte core header keeps its height in 16 bits at another place, so the patch at offset
    // 8 would damage it.
    if (info.size() < kInfoHeaderSize || U32At(info, 0) < kInfoHeaderSize) return std::nullopt;
    Bytes band(info.begin(), info.end());
    // Without the limit, a count above INT32_MAX would turn negative in the cast and reverse the
    // row order.
    const int32_t rows = static_cast<int32_t>(std::min<uint32_t>(scans, INT32_MAX));
    // The sign holds the row order, positive for bottom-up and negative for top-down, and must
    // survive the change: a height of -600 with 40 scans becomes -40.
    const int32_t height = I32At(info, kHeightAt) > 0 ? rows : -rows;
    std::memcpy(band.data() + kHeightAt, &height, sizeof height);
    return band;
}

std::optional<DibView> ReadDib(ByteSpan record, uint32_t infoOffset, uint32_t infoSize, uint32_t bitsOffset,
                               uint32_t bitsSize) {
    if (!Fits(record, infoOffset, 1, infoSize) || !Fits(record, bitsOffset, 1, bitsSize)) return std::nullopt;
    return ReadDib(record.subspan(infoOffset, infoSize), record.subspan(bitsOffset, bitsSize));
}

std::optional<DibView> ReadDib(ByteSpan info, ByteSpan bits) {
    const size_t infoSize = info.size();
    const size_t bitsSize = bits.size();
    if (infoSize < 4) return std::nullopt;
    const uint32_t headerSize = U32At(info, 0);
    DibView dib;
    // The core header has 16-bit sizes, 3-byte colours and no field for the number of colours, so
    // a full table is needed: 768 bytes at 8 bits.
    if (headerSize == kCoreHeaderSize && infoSize >= kCoreHeaderSize) {
        dib.width = U16At(info, 4);
        dib.height = static_cast<int16_t>(U16At(info, 6));
        dib.bitCount = U16At(info, 10);
        if (dib.bitCount <= 8 && PaletteEntries(dib.bitCount, 0) * 3 > infoSize - kCoreHeaderSize) return std::nullopt;
    } else if (headerSize >= kInfoHeaderSize && headerSize <= infoSize) {
        dib.width = I32At(info, 4);
        dib.height = I32At(info, 8);
        dib.bitCount = U16At(info, 14);
        dib.compression = U32At(info, 16);
        const uint32_t used = U32At(info, 32);
        const bool masks =
            headerSize == kInfoHeaderSize && (dib.compression == kBitFields || dib.compression == kAlphaBitFields);
        const uint64_t table = uint64_t{PaletteEntries(dib.bitCount, used)} * 4 + (masks ? 12 : 0);
        // Writers often leave out a true-colour palette that biClrUsed announces.
        if (dib.bitCount <= 8 && table > infoSize - headerSize) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // INT32_MIN is refused because its positive counterpart does not fit in 32 bits, which would
    // trip any code that negates the height to count rows.
    if (dib.width <= 0 || dib.height == 0 || dib.height == INT32_MIN) return std::nullopt;
    const uint64_t rows = dib.height < 0 ? -int64_t{dib.height} : dib.height;
    // Limiting both sides before they are multiplied keeps the products below well inside 64 bits.
    if (static_cast<uint64_t>(dib.width) > limits::kImageSide || rows > limits::kImageSide) return std::nullopt;
    // Only for these formats does the size of the bits follow from width, height and depth. For
    // the others nothing is said here about whether the data can be decoded.
    const bool plain = dib.compression == 0 || dib.compression == kBitFields || dib.compression == kAlphaBitFields;
    if (plain) {
        if (!IsKnownBitCount(dib.bitCount)) return std::nullopt;
        // Rows are padded to whole 4-byte units. At 5 pixels of 24 bits, (120 + 31) / 32 * 4 gives
        // 16 bytes, so 10 rows need 160.
        const uint64_t stride = (uint64_t{static_cast<uint32_t>(dib.width)} * dib.bitCount + 31) / 32 * 4;
        if (stride * rows > limits::kImageBytes || stride * rows > bitsSize) return std::nullopt;
    }
    // The view borrows both spans and is valid only as long as the bytes behind them.
    dib.info = info;
    dib.bits = bits;
    return dib;
}

bool ObjectIndexesFit(ByteSpan record, uint32_t handleCount) {
    constexpr uint32_t kStockObject = 0x80000000;
    constexpr uint32_t kLastStockObject = 19;
    const auto type = static_cast<RecordType>(U32At(record, 0));
    // The high bit marks a stock object: 0x80000005 passes where stock is allowed, while
    // 0x80000014, number 20, does not. A record too short to hold the index reads as 0 and fails.
    const auto fits = [&](size_t at, bool stockAllowed) {
        const uint32_t index = U32At(record, at);
        if (stockAllowed && (index & kStockObject)) return (index & ~kStockObject) <= kLastStockObject;
        return index != 0 && index < handleCount;
    };
    switch (type) {
        case RecordType::SelectObject: return fits(8, true);
        // These either fill or act on a slot of the metafile's own table, so a stock object is no
        // valid target. Selecting and filling only use an object and may name one.
        case RecordType::DeleteObject:
        case RecordType::CreatePen:
        case RecordType::CreateBrushIndirect:
        case RecordType::ExtCreateFontIndirectW:
        case RecordType::CreateMonoBrush:
        case RecordType::CreateDIBPatternBrushPt:
        case RecordType::ExtCreatePen:
        case RecordType::CreatePalette:
        case RecordType::SetPaletteEntries:
        case RecordType::ResizePalette:
        case RecordType::CreateColorSpace:
        case RecordType::SetColorSpace:
        case RecordType::DeleteColorSpace: return fits(8, false);
        case RecordType::SelectPalette: return fits(8, true);
        case RecordType::FillRgn:
        case RecordType::FrameRgn: return fits(28, true);
        // Records that name no object in this list pass whatever the table's size.
        default: return true;
    }
}

bool IsWellFormed(ByteSpan record) {
    if (record.size() < kRecordHead || record.size() % 4 != 0) return false;
    // The size word has to agree with the span, since all the checks below measure against the
    // span while players may go by the word.
    if (U32At(record, 4) != record.size()) return false;
    const auto type = static_cast<RecordType>(U32At(record, 0));
    if (record.size() < FixedSize(type)) return false;
    // For types that carry a bitmap, this decides alone and the switch below is not reached.
    if (const auto layout = LayoutOf(type)) return BlitFits(record, *layout, type);
    switch (type) {
        case RecordType::PolyBezier:
        case RecordType::Polygon:
        case RecordType::Polyline:
        case RecordType::PolyBezierTo:
        case RecordType::PolylineTo: return PolyFits(record, kPoint32);
        case RecordType::PolyBezier16:
        case RecordType::Polygon16:
        case RecordType::Polyline16:
        case RecordType::PolyBezierTo16:
        case RecordType::PolylineTo16: return PolyFits(record, kPoint16);
        case RecordType::PolyPolyline:
        case RecordType::PolyPolygon: return PolyPolyFits(record, kPoint32);
        case RecordType::PolyPolyline16:
        case RecordType::PolyPolygon16: return PolyPolyFits(record, kPoint16);
        case RecordType::PolyDraw: return PolyDrawFits(record, kPoint32);
        case RecordType::PolyDraw16: return PolyDrawFits(record, kPoint16);
        // The text description follows the bounds, the graphics mode and two scale factors, which
        // end at 36.
        case RecordType::ExtTextOutA: return TextFits(record, 36, 1);
        case RecordType::ExtTextOutW: return TextFits(record, 36, 2);
        case RecordType::PolyTextOutA: return PolyTextFits(record, 1);
        case RecordType::PolyTextOutW: return PolyTextFits(record, 2);
        case RecordType::SmallTextOut: return SmallTextFits(record);
        case RecordType::ExtSelectClipRgn: return record.size() >= 16 && RegionFits(record, 16, U32At(record, 8), true);
        case RecordType::FillRgn: return record.size() >= 32 && RegionFits(record, 32, U32At(record, 24), false);
        // The width and height of the frame stand at 32 and 36, so the region data starts 8 bytes
        // later than in FillRgn.
        case RecordType::FrameRgn: return record.size() >= 40 && RegionFits(record, 40, U32At(record, 24), false);
        case RecordType::InvertRgn:
        case RecordType::PaintRgn: return record.size() >= 28 && RegionFits(record, 28, U32At(record, 24), false);
        case RecordType::GradientFill: return GradientFits(record);
        case RecordType::GdiComment: return record.size() >= 12 && Fits(record, 12, 1, U32At(record, 8));
        // Types that need nothing more, and also those that the enum does not know, pass on their
        // head and fixed size. A sink can thus be handed values without an enumerator.
        default: return true;
    }
}

std::optional<ByteSpan> EmfPlusData(ByteSpan record) {
    if (record.size() < 16 || U32At(record, 0) != static_cast<uint32_t>(RecordType::GdiComment)) return std::nullopt;
    const uint32_t size = U32At(record, 8);
    // The comment's data size includes the 4-byte signature, hence the subtraction below: a size
    // of 28 leaves 24 bytes of records from offset 16. A size of exactly 4 gives an empty span,
    // not an absent one.
    if (size < 4 || !Fits(record, 12, 1, size) || U32At(record, 12) != kEmfPlusSignature) return std::nullopt;
    return record.subspan(16, size - 4);
}

Bytes SanitizeMetafile(ByteSpan metafile) {
    class Copier final : public IRecordSink {
    public:
        void OnRecord(RecordType type, ByteSpan record) override {
            // While nothing has been copied, only a header may come. Any other type marks the copy
            // as broken for good, and Finish returns no bytes.
            if (m_copy.empty() && type != RecordType::Header) m_broken = true;
            // Later headers and whatever follows the end record are dropped, so the copy has one
            // header, at offset 0, where Finish patches it.
            if (m_broken || m_ended || (type == RecordType::Header && !m_copy.empty())) return;
            m_copy.insert(m_copy.end(), record.begin(), record.end());
            ++m_records;
            m_ended = type == RecordType::Eof;
        }
        Bytes Finish() {
            if (m_broken || m_copy.empty()) return {};
            if (!m_ended) {
                // nPalEntries, offPalEntries and nSizeLast of an end record without a palette.
                const uint32_t end[5] = {static_cast<uint32_t>(RecordType::Eof), 20, 0, 16, 20};
                const auto* bytes = reinterpret_cast<const uint8_t*>(end);
                m_copy.insert(m_copy.end(), bytes, bytes + sizeof end);
                ++m_records;
            }
            // These header fields are patched after the end record is added, so that it is counted
            // too. An 88-byte header, a 24-byte rectangle, a dropped record and no end record give
            // 88 + 24 + 20 = 132 bytes and 3 records. The 88 bytes that IsWellFormed demands of a
            // header keep all three positions inside the copy.
            constexpr size_t kBytesAt = 48;
            constexpr size_t kRecordsAt = 52;
            constexpr size_t kHandlesAt = 56;
            const auto size = static_cast<uint32_t>(m_copy.size());
            std::memcpy(m_copy.data() + kBytesAt, &size, sizeof size);
            std::memcpy(m_copy.data() + kRecordsAt, &m_records, sizeof m_records);
            // Handle 0 is the metafile's own, so the table has room for at least one: some GDI makes a table of
            // the header's count and writes the first entry whatever the count, past a table of none.
            uint16_t handles = 0;
            std::memcpy(&handles, m_copy.data() + kHandlesAt, sizeof handles);
            handles = std::max<uint16_t>(handles, 1);
            std::memcpy(m_copy.data() + kHandlesAt, &handles, sizeof handles);
            // A member is not moved on return by itself. The move gives up the buffer, so Finish
            // can be called only once.
            return std::move(m_copy);
        }

    private:
        Bytes m_copy;
        uint32_t m_records = 0;
        bool m_broken = false;
        bool m_ended = false;
    } copier;
    ReadRecords(metafile, copier);
    return copier.Finish();
}

size_t ReadRecords(ByteSpan metafile, IRecordSink& sink) {
    size_t handed = 0;
    size_t at = 0;
    // `at` never passes the end, because a record is stepped over only once its size is known to
    // fit, so the subtraction cannot wrap. Fewer than 8 bytes at the end are ignored.
    while (metafile.size() - at >= kRecordHead) {
        const uint32_t type = U32At(metafile, at);
        const uint32_t size = U32At(metafile, at + 4);
        // A size below 8 could stop the walk from moving on, and one beyond the data leaves no
        // place where the next record could start, so the walk ends instead of skipping.
        if (size < kRecordHead || size > metafile.size() - at) break;
        const ByteSpan record = metafile.subspan(at, size);
        if (IsWellFormed(record)) {
            sink.OnRecord(static_cast<RecordType>(type), record);
            ++handed;
        } else {
            // A record with bad contents but a usable size costs only itself; the walk goes on
            // behind it and it is not counted.
            sink.OnBadRecord(type);
        }
        at += size;
        // The raw type is tested, so a malformed end record stops the walk as well.
        // SanitizeMetafile has then not seen one and adds its own.
        if (type == static_cast<uint32_t>(RecordType::Eof)) break;
    }
    return handed;
}

}  // namespace PDF::Emf
