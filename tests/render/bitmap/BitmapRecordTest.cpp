/*
 * Loads small bitmaps and DIBs with known pixels into CBitmapData and checks the format chosen,
 * the palette, the colours read back and the comparison with the source. MakeBitmap and Opaque
 * supply GDI+ bitmaps with a set number of colours, while Dib lays out header, colour table and
 * rows in memory, the same picture in either row order. The last test goes the other way: it fills
 * a record by hand, palette first and then rows from the top, and turns it into a bitmap and a
 * premultiplied tile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "content/colour/ColorTypes.h"
#include "platform/GdiPlus.h"
#include "render/bitmap/BitmapData.h"

namespace {

using namespace PDF;
using namespace PDF::DOM::Tools;

/// A bitmap whose pixel `i`, counted row by row, has the colour `colors[i % size]`.
std::unique_ptr<Gdiplus::Bitmap> MakeBitmap(uint32_t width, uint32_t height, Gdiplus::PixelFormat format,
                                            const std::vector<Argb>& colors) {
    // `colors` must not be empty, because the pixel index is taken modulo its size.
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width), static_cast<INT>(height), format);
    for (uint32_t i = 0; i < width * height; ++i)
        bitmap->SetPixel(static_cast<INT>(i % width), static_cast<INT>(i / width),
                         Gdiplus::Color(colors[i % colors.size()]));
    return bitmap;
}

// The multiplier is odd, so the low 24 bits of the products differ for different `i`: `count`
// colours are `count` distinct ones, starting with black. They come in no sorted order, which
// gives the palette sorting something to do.
std::vector<Argb> Opaque(uint32_t count) {
    std::vector<Argb> colors;
    for (uint32_t i = 0; i < count; ++i)
        colors.push_back(0xFF000000 | (i * 2654435761u & kColorMask));
    return colors;
}

TEST(BitmapRecord, BitmapsOfFewColoursBecomeTheNarrowestPaletteInKeyOrder) {
    // GDI+ has to be running while bitmaps exist. Declared first, the session is destroyed after
    // them.
    const Win::GdiPlusSession gdiPlus;
    const struct {
        uint32_t colors;
        BitmapFormat format;
    } cases[] = {{2, BitmapFormat::Indexed1},  {3, BitmapFormat::Indexed4},   {16, BitmapFormat::Indexed4},
                 {17, BitmapFormat::Indexed8}, {256, BitmapFormat::Indexed8}, {257, BitmapFormat::Rgb24}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.colors);
        // 64 by 8 gives 512 pixels, enough for even 257 colours to appear, one more than 8-bit
        // indexes can address.
        const auto bitmap = MakeBitmap(64, 8, PixelFormat24bppRGB, Opaque(test.colors));
        const CBitmapData record = CBitmapData::LoadFromBitmap(*bitmap);
        EXPECT_EQ(record.GetFormat(), test.format);
        EXPECT_TRUE(record.EqualsBitmap(*bitmap));
        if (IsIndexed(test.format)) {
            EXPECT_TRUE(std::ranges::is_sorted(record.GetPalette()));
            std::vector<Argb> row(64);
            record.ReadColors(0, 7, row);
            // Pixel 5 of row 7 is number 7 * 64 + 5 = 453; with 17 colours it has colour 453 % 17
            // = 11.
            EXPECT_EQ(row[5], Opaque(test.colors)[(7 * 64 + 5) % test.colors]);
        }
    }

    const auto redAndWhite = MakeBitmap(9, 3, PixelFormat24bppRGB, {0xFFFFFFFF, 0xFFFF0000});
    const CBitmapData record = CBitmapData::LoadFromBitmap(*redAndWhite);
    // White comes first in the pixels, but the palette is ordered by value, so red has index 0.
    EXPECT_EQ(record.GetPalette(), (std::vector<Argb>{0xFFFF0000, 0xFFFFFFFF}));
    EXPECT_FALSE(record.HasTransparentEntry());
    EXPECT_FALSE(record.IsGray());

    const auto clearAndWhite = MakeBitmap(9, 3, PixelFormat32bppARGB, {0xFFFFFFFF, 0x00FFFFFF});
    const CBitmapData alpha = CBitmapData::LoadFromBitmap(*clearAndWhite);
    EXPECT_EQ(alpha.GetFormat(), BitmapFormat::Indexed1);
    // Alpha is the top byte of the key, so the clear entry sorts before the opaque one although
    // their colour bits are equal.
    EXPECT_EQ(alpha.GetPalette(), (std::vector<Argb>{0x00FFFFFF, 0xFFFFFFFF}));
    EXPECT_TRUE(alpha.HasTransparentEntry());
}

TEST(BitmapRecord, AGrayPhotographIsGrayOnlyUntilItsLastPixel) {
    const Win::GdiPlusSession gdiPlus;
    std::vector<Argb> levels;
    for (uint32_t i = 0; i < 300; ++i)
        levels.push_back(0xFF000000 | (i % 256) * 0x010101 | (i >= 256 ? 1 : 0));
    // 300 columns: the first row holds every gray level, the second also colours off the gray.
    const auto gray = MakeBitmap(300, 2, PixelFormat24bppRGB, {levels.begin(), levels.begin() + 256});
    EXPECT_TRUE(CBitmapData::LoadFromBitmap(*gray).IsGray());
    const auto tinted = MakeBitmap(300, 2, PixelFormat24bppRGB, {levels.begin(), levels.begin() + 256});
    // The replaced pixel is number 599 and held level 599 % 256 = 87, which also occurs earlier.
    // All 256 grays therefore remain, and this colour is the 257th, too many for a palette.
    tinted->SetPixel(299, 1, Gdiplus::Color(0xFF102030));
    const CBitmapData record = CBitmapData::LoadFromBitmap(*tinted);
    EXPECT_EQ(record.GetFormat(), BitmapFormat::Rgb24);
    EXPECT_FALSE(record.IsGray());
}

TEST(BitmapRecord, FormatsThatAreNotStoredBecomeRgbOrArgb) {
    const Win::GdiPlusSession gdiPlus;
    const struct {
        Gdiplus::PixelFormat source;
        BitmapFormat stored;
    } cases[] = {{PixelFormat16bppRGB565, BitmapFormat::Rgb24},
                 {PixelFormat16bppARGB1555, BitmapFormat::Argb32},
                 {PixelFormat64bppARGB, BitmapFormat::Argb32}};
    for (const auto& test : cases) {
        const auto bitmap = MakeBitmap(40, 10, test.source, Opaque(300));
        // The pixels are all opaque, yet sources with an alpha channel become Argb32: here the
        // source format decides, not the alpha values found.
        EXPECT_EQ(CBitmapData::LoadFromBitmap(*bitmap).GetFormat(), test.stored);
    }
}

/// A DIB of 2 x 3 pixels whose rows lie top first when `topDown`.
struct Dib {
    Dib(uint16_t bits, bool topDown) {
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = 2;
        // A negative height marks a DIB whose first row in memory is the top one.
        header.biHeight = topDown ? -3 : 3;
        header.biPlanes = 1;
        header.biBitCount = bits;
        header.biCompression = BI_RGB;
        header.biClrUsed = bits == 8 ? 3 : 0;
        info.resize(sizeof header);
        std::memcpy(info.data(), &header, sizeof header);
        // DIB rows are padded to whole 4-byte units: two pixels take 4 bytes at 8 bits, and 8
        // bytes at both 24 and 32 bits.
        const size_t stride = (2 * bits + 31) / 32 * 4;
        if (bits == 8) {
            for (const Argb color : {0xFF000000u, 0xFFFFFFFFu, 0xFF336699u}) {
                for (int shift = 0; shift < 32; shift += 8)
                    info.push_back(static_cast<uint8_t>(color >> shift));
            }
        }
        pixels.resize(3 * stride);
        for (uint8_t row = 0; row < 3; ++row) {
            // `row` counts from the top of the picture, so in a bottom-up DIB row 0 goes into the
            // last stride. The bytes depend on `row` alone, which keeps both layouts the same
            // picture.
            uint8_t* at = pixels.data() + (topDown ? row : 2 - row) * stride;
            for (size_t i = 0; i < 2 * bits / 8u; ++i)
                at[i] = static_cast<uint8_t>(bits == 8 ? (row + i) % 3 : row * 16 + i);
        }
    }

    DibSource Source(uint32_t rasterOperation = SRCCOPY, bool alpha = false) const {
        return {info, pixels, alpha, {}, rasterOperation};
    }

    Bytes info;
    Bytes pixels;
};

TEST(BitmapRecord, DibsLoadTopRowFirstAndHonourTheirRasterOperation) {
    for (const uint16_t bits : {8, 24, 32}) {
        SCOPED_TRACE(bits);
        const Dib bottomUp(bits, false);
        const Dib topDown(bits, true);
        const CBitmapData record = CBitmapData::LoadFromDIB(bottomUp.Source());
        ASSERT_TRUE(record.HasPixels());
        EXPECT_EQ(record.GetDigest(), CBitmapData::LoadFromDIB(topDown.Source()).GetDigest());
        // DIBs are not narrowed as GDI+ bitmaps are: three palette entries stay Indexed8, and six
        // pixels of 24 or 32 bits get no palette.
        EXPECT_EQ(record.GetFormat(), bits == 8 ? BitmapFormat::Indexed8 : BitmapFormat::Rgb24);
        EXPECT_TRUE(record.EqualsDIB(topDown.Source()));
        std::vector<Argb> first(2);
        record.ReadColors(0, 0, first);
        // The second pixel of the top row: palette entry 1, or the bytes that follow the first pixel's, blue first.
        const auto at = static_cast<uint8_t>(bits / 8);
        // At 32 bits the second pixel starts at byte 4, so red, green and blue are 6, 5 and 4; its
        // fourth byte is not taken as alpha unless the source asks for that.
        EXPECT_EQ(first[1], bits == 8 ? kOpaqueWhite : MakeArgb(at + 2, at + 1, at));
    }

    const Dib color(32, true);
    EXPECT_EQ(CBitmapData::LoadFromDIB(color.Source(SRCCOPY, true)).GetFormat(), BitmapFormat::Argb32);
    // A raster operation that cannot be held as plain pixels yields a record without any, so
    // callers have to check HasPixels.
    EXPECT_FALSE(CBitmapData::LoadFromDIB(color.Source(SRCINVERT)).HasPixels());

    const Dib indexed(8, true);
    const CBitmapData keyed = CBitmapData::LoadFromDIB(indexed.Source(SRCAND));
    // ANDing with white leaves the destination as it was, so white becomes a clear entry, while
    // black still paints black. The entry keeps index 1, so this palette is not sorted by key.
    EXPECT_EQ(keyed.GetPalette()[1], 0x00FFFFFF);
    EXPECT_EQ(keyed.GetPalette()[0], kOpaqueBlack);
    EXPECT_TRUE(keyed.HasTransparentEntry());
    // A keyed record does not compare equal even to the DIB it was loaded from.
    EXPECT_FALSE(keyed.EqualsDIB(indexed.Source(SRCAND)));
}

TEST(BitmapRecord, BitmapsTakeEveryNthRowAndTilesAreMaskedAndPremultiplied) {
    const Win::GdiPlusSession gdiPlus;
    CBitmapData record({2, 10}, BitmapFormat::Indexed8);
    std::vector<Argb> palette(10, kOpaqueBlack);
    for (uint8_t i = 1; i < 10; ++i)
        palette[i] = MakeArgb(i, i, i);
    record.SetPalette(palette);
    for (uint8_t y = 0; y < 10; ++y)
        record.AppendIndexes(std::vector<uint8_t>{y, y});

    // Ten rows at a step of 3 give 10 / 3 = 3 rows, taken from rows 0, 3 and 6; row 9 is left out.
    const std::unique_ptr<Gdiplus::Bitmap> sparse = record.CreateBitmap(3);
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse->GetHeight(), 3u);
    for (const INT y : {0, 1, 2}) {
        Gdiplus::Color color;
        sparse->GetPixel(1, y, &color);
        EXPECT_EQ(color.GetRed(), y * 3);
    }

    std::vector<Argb> tile(2 * 2);
    record.ReadTile(tile, {0, 0, 2, 2}, 0x80FF0000);
    // The black pixel of row 0 takes the colour passed in, premultiplied: red becomes 0xFF * 0x80
    // / 0xFF = 0x80 beside alpha 0x80. Element 2 starts row 1, whose gray of 1 is not black and
    // stays.
    EXPECT_EQ(tile[0], 0x80800000u);
    EXPECT_EQ(tile[2], MakeArgb(1, 1, 1));
}

}  // namespace
