#include <gtest/gtest.h>

#include <float.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <vector>

#include "document/Callbacks.h"
#include "document/Settings.h"
#include "emf/ConverterFixtures.h"
#include "emf/EmfConverter.h"
#include "objects/StreamObject.h"
#include "pages/Page.h"

namespace {

using namespace Testing;

// A clipped picture written row by row, as some producers do: the rows become one image when the clip is a
// rectangle drawn from its top-left corner, and stay apart otherwise.
TEST(Converter, PicturesWrittenRowByRowBecomeOneImage) {
    constexpr int kColumns = 40;
    constexpr int kRows = 30;
    const POINT fromTopLeft[4] = {{100, 80}, {180, 80}, {180, 140}, {100, 140}};
    const POINT fromBottomLeft[4] = {{100, 140}, {100, 80}, {180, 80}, {180, 140}};
    const auto draw = [&](const POINT(&corners)[4]) {
        return [&](HDC dc) {
            BeginPath(dc);
            SetPolyFillMode(dc, WINDING);
            Polygon(dc, corners, 4);
            EndPath(dc);
            SelectClipPath(dc, RGN_AND);
            SetPolyFillMode(dc, ALTERNATE);
            BITMAPINFO info{};
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), kColumns, 1, 1, 24, BI_RGB};
            std::vector<uint8_t> row(((kColumns * 3 + 3) / 4) * 4);
            for (int y = 0; y < kRows; ++y) {
                for (int x = 0; x < kColumns; ++x) {
                    row[x * 3] = static_cast<uint8_t>(x * 6);
                    row[x * 3 + 1] = static_cast<uint8_t>(y * 8);
                    row[x * 3 + 2] = (x / 10 + y / 10) % 2 ? 230 : 20;
                }
                StretchDIBits(dc, 100, 80 + y * 2, kColumns * 2, 2, 0, 0, kColumns, 1, row.data(), &info,
                              DIB_RGB_COLORS, SRCCOPY);
            }
            SelectClipRgn(dc, nullptr);
        };
    };
    struct Case {
        const POINT (&corners)[4];
        int images;
    };
    for (const Case& test : {Case{fromTopLeft, 1}, Case{fromBottomLeft, kRows}}) {
        const auto metafile = RecordMetafile(kWidth, kHeight, draw(test.corners));
        ScratchFolder folder;
        const std::vector<uint8_t> ours = RenderedPixels(metafile.Get(), folder);
        ASSERT_FALSE(ours.empty());
        const std::string list = folder.Output("pdfimages -list rendered.pdf");
        EXPECT_EQ(std::count(list.begin(), list.end(), '\n') - 2, test.images) << list;
        if (test.images == 1) {
            EXPECT_NE(list.find(" 40    30 "), std::string::npos) << list;
        }
        EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.01);
    }
}

}  // namespace

namespace {

// Programs make bitmaps and fills transparent with raster operations that PDF does not have: XOR, AND and XOR
// again, a mask of two parts, a pattern XORed around a black shape. Each must look as GDI plays it.
TEST(Converter, TransparencyMadeOfRasterOperationsLooksAsGdiPlaysIt) {
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
    };
    const auto background = [](HDC dc) {
        FillBox(dc, 0, 0, kWidth, kHeight, RGB(240, 240, 240));
        FillBox(dc, 0, 100, kWidth, 200, RGB(200, 40, 40));
    };
    // The first two steps of XOR, AND and XOR. The picture is black where the mask is white, as such programs
    // prepare it.
    const auto invertAndMask = [](HDC dc, const MemoryBitmap& picture, const MemoryBitmap& mask) {
        BitBlt(picture.dc, 0, 0, 64, 64, mask.dc, 0, 0, 0x220326);  // DSna
        StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
        StretchBlt(dc, 100, 80, 128, 128, mask.dc, 0, 0, 64, 64, SRCAND);
    };
    const Case cases[] = {
        {"xor and xor",
         [&](HDC dc) {
             background(dc);
             MemoryBitmap picture(dc, 64, 24, PaintPicture);
             MemoryBitmap mask(dc, 64, 1, PaintDiscMask);
             invertAndMask(dc, picture, mask);
             StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
         }},
        {"xor and xor with the state saved and changed between",
         [&](HDC dc) {
             background(dc);
             MemoryBitmap picture(dc, 64, 24, PaintPicture);
             MemoryBitmap mask(dc, 64, 1, PaintDiscMask);
             invertAndMask(dc, picture, mask);
             SaveDC(dc);
             SetViewportOrgEx(dc, 0, 0, nullptr);
             RestoreDC(dc, -1);
             StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
         }},
        {"xor, a black shape and xor",
         [&](HDC dc) {
             background(dc);
             MemoryBitmap picture(dc, 64, 24, PaintPicture);
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             SelectObject(dc, GetStockObject(NULL_PEN));
             StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
             Ellipse(dc, 110, 90, 220, 200);
             StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
         }},
        {"xor, a black region and xor",
         [&](HDC dc) {
             background(dc);
             MemoryBitmap picture(dc, 64, 24, PaintPicture);
             StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
             HRGN region = CreateRoundRectRgn(110, 90, 220, 200, 40, 40);
             FillRgn(dc, region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             DeleteObject(region);
             StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
         }},
        {"a pattern xored around a black shape",
         [&](HDC dc) {
             background(dc);
             HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(20, 160, 60)));
             PatBlt(dc, 80, 60, 200, 160, PATINVERT);
             HGDIOBJ green = SelectObject(dc, GetStockObject(BLACK_BRUSH));
             SelectObject(dc, GetStockObject(NULL_PEN));
             const POINT triangle[3] = {{90, 210}, {180, 70}, {270, 210}};
             Polygon(dc, triangle, 3);
             SelectObject(dc, green);
             PatBlt(dc, 80, 60, 200, 160, PATINVERT);
             DeleteObject(SelectObject(dc, old));
         }},
        {"a mask of two parts",
         [&](HDC dc) {
             background(dc);
             MemoryBitmap picture(dc, 64, 24, PaintPicture);
             MemoryBitmap mask(dc, 64, 1, PaintDiscMask);
             // Where the mask is white the picture, where it is black what lies below.
             MaskBlt(dc, 150, 110, 64, 64, picture.dc, 0, 0, mask.bitmap, 0, 0, MAKEROP4(SRCCOPY, 0xAA0029));
             MaskBlt(dc, 250, 110, 64, 64, picture.dc, 0, 0, mask.bitmap, 0, 0, MAKEROP4(BLACKNESS, SRCCOPY));
         }},
        {"a one-bit bitmap in the brush's colour",
         [&](HDC dc) {
             background(dc);
             MemoryBitmap mask(dc, 64, 1, PaintDiscMask);
             HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(20, 60, 220)));
             // The brush where the bitmap is black, what lies below where it is white.
             StretchBlt(dc, 100, 70, 128, 128, mask.dc, 0, 0, 64, 64, 0xB8074A);
             DeleteObject(SelectObject(dc, old));
         }},
        {"a pattern xored around a mask",
         [&](HDC dc) {
             background(dc);
             MemoryBitmap mask(dc, 64, 1, PaintDiscMask);
             HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(20, 160, 60)));
             PatBlt(dc, 100, 70, 128, 128, PATINVERT);
             StretchBlt(dc, 100, 70, 128, 128, mask.dc, 0, 0, 64, 64, SRCAND);
             PatBlt(dc, 100, 70, 128, 128, PATINVERT);
             DeleteObject(SelectObject(dc, old));
         }},
        {"a lone xor of a bitmap and of a pattern",
         [&](HDC dc) {
             background(dc);
             MemoryBitmap picture(dc, 64, 24, PaintPicture);
             StretchBlt(dc, 40, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
             HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(0, 255, 255)));
             PatBlt(dc, 220, 60, 120, 160, PATINVERT);
             DeleteObject(SelectObject(dc, old));
         }},
        {"inverted rectangles",
         [&](HDC dc) {
             background(dc);
             PatBlt(dc, 60, 60, 120, 120, DSTINVERT);
             SetROP2(dc, R2_NOT);
             Rectangle(dc, 220, 60, 340, 180);
         }},
    };
    for (const Case& test : cases) {
        const auto metafile = RecordMetafile(kWidth, kHeight, test.draw);
        ScratchFolder folder;
        EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.01) << test.name;
    }
}

}  // namespace

namespace {

constexpr int kMaskedSide = 64;

/// A record of `type` with `fixed` bytes of its own fields, followed by a 64-pixel picture, blue on the left and
/// yellow on the right, and a mask whose bits are set in its top-left and bottom-right quarters. The offsets and
/// sizes of the two are put at `sourceWords` and `maskWords`.
std::vector<uint8_t> WithPictureAndMask(uint32_t type, size_t fixed, size_t sourceWords, size_t maskWords) {
    constexpr size_t kSourceRow = kMaskedSide * 3;
    constexpr size_t kMaskRow = kMaskedSide / 8;
    const size_t sourceAt = fixed;
    const size_t sourceBitsAt = sourceAt + sizeof(BITMAPINFOHEADER);
    const size_t maskAt = sourceBitsAt + kSourceRow * kMaskedSide;
    const size_t maskBitsAt = maskAt + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
    std::vector<uint8_t> record(maskBitsAt + kMaskRow * kMaskedSide);
    const auto put = [&](size_t offset, auto value) { std::memcpy(&record[offset], &value, sizeof value); };
    put(0, type);
    put(4, static_cast<uint32_t>(record.size()));
    put(sourceWords, std::array<uint32_t, 4>{uint32_t(sourceAt), sizeof(BITMAPINFOHEADER), uint32_t(sourceBitsAt),
                                             uint32_t(kSourceRow * kMaskedSide)});
    put(maskWords, std::array<uint32_t, 4>{uint32_t(maskAt), sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD),
                                           uint32_t(maskBitsAt), uint32_t(kMaskRow * kMaskedSide)});
    put(sourceAt, BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kMaskedSide, kMaskedSide, 1, 24, BI_RGB});
    put(maskAt, BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kMaskedSide, kMaskedSide, 1, 1, BI_RGB});
    put(maskAt + sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD), RGBQUAD{255, 255, 255, 0});
    for (int row = 0; row < kMaskedSide; ++row) {
        for (int column = 0; column < kMaskedSide; ++column) {
            const bool left = column < kMaskedSide / 2;
            uint8_t* pixel = &record[sourceBitsAt + row * kSourceRow + column * 3];
            pixel[0] = left ? 220 : 20;
            pixel[1] = left ? 60 : 200;
            pixel[2] = left ? 30 : 240;
            // Rows are stored from the bottom.
            const bool top = row >= kMaskedSide / 2;
            if (top == left) record[maskBitsAt + row * kMaskRow + column / 8] |= uint8_t(0x80 >> (column % 8));
        }
    }
    return record;
}

std::vector<uint8_t> MaskBltRecord(int x, int y, uint32_t rop) {
    std::vector<uint8_t> record = WithPictureAndMask(EMR_MASKBLT, 128, 84, 112);
    PutAt(record, 8, RECTL{x, y, x + kMaskedSide - 1, y + kMaskedSide - 1});
    PutAt(record, 24, RECTL{x, y, kMaskedSide, kMaskedSide});  // xDest, yDest, cxDest, cyDest
    PutAt(record, 40, rop);
    PutAt(record, 52, XFORM{1, 0, 0, 1, 0, 0});
    return record;
}

/// A PlgBlt record of the whole picture onto the parallelogram of three corners.
std::vector<uint8_t> PlgBltRecord(POINTL topLeft, POINTL topRight, POINTL bottomLeft) {
    std::vector<uint8_t> record = WithPictureAndMask(EMR_PLGBLT, 140, 96, 124);
    PutAt(record, 8, RECTL{0, 0, kWidth, kHeight});
    PutAt(record, 24, std::array<POINTL, 3>{topLeft, topRight, bottomLeft});
    PutAt(record, 56, std::array<int32_t, 2>{kMaskedSide, kMaskedSide});  // cxSrc, cySrc
    PutAt(record, 64, XFORM{1, 0, 0, 1, 0, 0});
    return record;
}

TEST(Converter, MaskBltDrawsTheSourceThroughItsMask) {
    auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        FillBox(dc, 0, 0, kWidth, kHeight, RGB(240, 240, 240));
        FillBox(dc, 0, 100, kWidth, 200, RGB(200, 40, 40));
    });
    const uint32_t rops[] = {MAKEROP4(SRCCOPY, 0xAA0029), MAKEROP4(BLACKNESS, SRCCOPY), SRCCOPY,
                             MAKEROP4(SRCCOPY, WHITENESS)};
    int x = 20;
    for (const uint32_t rop : rops) {
        metafile = WithRecord(metafile.Get(), MaskBltRecord(x, 120, rop));
        x += 90;
    }

    ScratchFolder folder;
    // The edges of sixteen squares, which poppler smooths, are most of what differs.
    EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.015);
}

// Wine plays PlgBlt records upright and without their masks, so the page is held to what the record says.
TEST(Converter, PlgBltDrawsTheSourceOnItsParallelogramThroughItsMask) {
    auto metafile =
        RecordMetafile(kWidth, kHeight, [](HDC dc) { FillBox(dc, 0, 0, kWidth, kHeight, RGB(240, 240, 240)); });
    const POINTL topLeft{100, 40};
    const POINTL topRight{300, 100};
    const POINTL bottomLeft{60, 240};
    metafile = WithRecord(metafile.Get(), PlgBltRecord(topLeft, topRight, bottomLeft));
    ScratchFolder folder;
    const std::vector<uint8_t> ours = RenderedPixels(metafile.Get(), folder);
    ASSERT_FALSE(ours.empty());
    struct Sample {
        double u, v;
        COLORREF color;
    };
    // The mask is set in the top-left and bottom-right quarters; the picture is blue on the left, yellow on the
    // right.
    const Sample samples[] = {{0.25, 0.25, RGB(30, 60, 220)},
                              {0.75, 0.25, RGB(240, 240, 240)},
                              {0.25, 0.75, RGB(240, 240, 240)},
                              {0.75, 0.75, RGB(240, 200, 20)}};
    for (const Sample& sample : samples) {
        const int x =
            static_cast<int>(topLeft.x + (topRight.x - topLeft.x) * sample.u + (bottomLeft.x - topLeft.x) * sample.v);
        const int y =
            static_cast<int>(topLeft.y + (topRight.y - topLeft.y) * sample.u + (bottomLeft.y - topLeft.y) * sample.v);
        const uint8_t* pixel = &ours[(size_t(y) * kWidth + x) * 3];
        EXPECT_NEAR(pixel[0], GetRValue(sample.color), 30) << sample.u << " " << sample.v;
        EXPECT_NEAR(pixel[1], GetGValue(sample.color), 30) << sample.u << " " << sample.v;
        EXPECT_NEAR(pixel[2], GetBValue(sample.color), 30) << sample.u << " " << sample.v;
    }
}

}  // namespace

namespace {

// A blit's source rectangle is given in the logical units of the device context it was drawn from, whose transform
// the record keeps: the part of the bitmap that it takes is the one that GDI takes.
TEST(Converter, BlitsTakeTheirSourceThroughTheTransformOfItsDeviceContext) {
    struct Case {
        const char* name;
        int xSrc, ySrc;
        std::function<void(HDC)> map;
    };
    const Case cases[] = {
        {"a moved origin", 24, 16, [](HDC source) { SetViewportOrgEx(source, -16, -8, nullptr); }},
        {"a scaling mapping", 0, 0,
         [](HDC source) {
             SetMapMode(source, MM_ANISOTROPIC);
             SetWindowExtEx(source, 2, 2, nullptr);
             SetViewportExtEx(source, 1, 1, nullptr);
         }},
    };
    for (const Case& test : cases) {
        const auto draw = [&](HDC dc) {
            FillBox(dc, 0, 0, kWidth, kHeight, RGB(240, 240, 240));
            MemoryBitmap picture(dc, 64, 24, [](HDC bitmap) {
                PaintPicture(bitmap);
                FillBox(bitmap, 0, 0, 16, 16, RGB(255, 0, 0));
            });
            test.map(picture.dc);
            StretchBlt(dc, 60, 80, 128, 128, picture.dc, test.xSrc, test.ySrc, 32, 32, SRCCOPY);
            GdiTransparentBlt(dc, 220, 80, 128, 128, picture.dc, test.xSrc, test.ySrc, 32, 32, RGB(255, 0, 255));
        };
        const auto metafile = RecordMetafile(kWidth, kHeight, draw);
        ScratchFolder folder;
        EXPECT_LT(DifferenceFrom(metafile.Get(), folder, DrawnPixels(draw)), 0.01) << test.name;
    }
}

// Wine plays no TransparentBlt record: the page is held to what GDI draws when the same calls go straight to a
// bitmap. The key colour is left out. Of a source that reaches beyond its bitmap, the part inside is drawn where it
// falls, as if only that part had been asked for.
TEST(Converter, TransparentBltLeavesOutItsKeyColourAsGdiDrawsIt) {
    struct Blit {
        int x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc;
    };
    struct Case {
        const char* name;
        Blit recorded;
        Blit drawn;
    };
    const Case cases[] = {
        {"a stretched source", {100, 80, 128, 128, 0, 0, 64, 64}, {100, 80, 128, 128, 0, 0, 64, 64}},
        {"a part of the source", {100, 80, 120, 144, 16, 8, 40, 48}, {100, 80, 120, 144, 16, 8, 40, 48}},
        {"a source reaching beyond the bitmap", {100, 80, 128, 128, 32, 32, 64, 64}, {100, 80, 64, 64, 32, 32, 32, 32}},
    };
    const COLORREF key = RGB(255, 0, 255);
    const auto drawing = [&](const Blit& blit) {
        return [&](HDC dc) {
            FillBox(dc, 0, 0, kWidth, kHeight, RGB(240, 240, 240));
            FillBox(dc, 0, 100, kWidth, 200, RGB(200, 40, 40));
            MemoryBitmap picture(dc, 64, 24, [&](HDC bitmap) {
                PaintPicture(bitmap);
                FillBox(bitmap, 16, 16, 48, 48, key);
            });
            GdiTransparentBlt(dc, blit.x, blit.y, blit.cx, blit.cy, picture.dc, blit.xSrc, blit.ySrc, blit.cxSrc,
                              blit.cySrc, key);
        };
    };
    for (const Case& test : cases) {
        const auto metafile = RecordMetafile(kWidth, kHeight, drawing(test.recorded));
        ScratchFolder folder;
        EXPECT_LT(DifferenceFrom(metafile.Get(), folder, DrawnPixels(drawing(test.drawn))), 0.01) << test.name;
    }
}

TEST(Converter, AlphaBlendKeepsTheSourceAlphaAndTheConstantOpacity) {
    constexpr int kSide = 64;
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        FillBox(dc, 0, 0, kWidth, kHeight, RGB(240, 240, 240));
        FillBox(dc, 0, 100, kWidth, 200, RGB(200, 40, 40));
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB};
        void* bits = nullptr;
        HDC source = CreateCompatibleDC(dc);
        HBITMAP section = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(source, section);
        // Premultiplied: an opaque blue disc of sorts, a square, on nothing.
        auto* pixels = static_cast<uint32_t*>(bits);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                pixels[y * kSide + x] = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 28 * 28 ? 0xFF2040E0 : 0;
        }
        GdiFlush();
        for (const BYTE opacity : {BYTE{255}, BYTE{128}}) {
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
            GdiAlphaBlend(dc, opacity == 255 ? 40 : 220, 80, 128, 128, source, 0, 0, kSide, kSide, blend);
        }
        SelectObject(source, old);
        DeleteObject(section);
        DeleteDC(source);
    });
    ScratchFolder folder;
    EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.01);
}

// Wine's rich-edit control sets the flag of vertical advances and stores an array of half the size.
TEST(Converter, TextWhoseVerticalAdvancesAreMissingIsStillDrawn) {
    const auto recorded = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        const INT advances[4] = {12, 12, 12, 12};
        ExtTextOutW(dc, 40, 100, 0, nullptr, L"Kept", 4, advances);
    });
    std::vector<uint8_t> bits(GetEnhMetaFileBits(recorded.Get(), 0, nullptr));
    GetEnhMetaFileBits(recorded.Get(), static_cast<UINT>(bits.size()), bits.data());
    for (size_t at = 0; at + 8 <= bits.size();) {
        uint32_t type = 0;
        uint32_t size = 0;
        std::memcpy(&type, &bits[at], 4);
        std::memcpy(&size, &bits[at + 4], 4);
        if (type == EMR_EXTTEXTOUTW) {
            uint32_t options = 0;
            std::memcpy(&options, &bits[at + 60], 4);
            options |= ETO_PDY;
            std::memcpy(&bits[at + 60], &options, 4);
        }
        if (size == 0) break;
        at += size;
    }
    const Win::UniqueMetafile metafile(SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data()));
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "kept.pdf").empty());
    std::string text;
    for (const Word& word : WordsOf(folder, "kept.pdf"))
        text += word.text;
    EXPECT_EQ(text, "Kept");
}

}  // namespace

namespace {

/// A 24-bit bottom-up DIB of `side` pixels: blue above, orange below, and a red square in the middle.
std::vector<uint8_t> ThreeColourDib(int side, BITMAPINFO& info) {
    info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, side, 1, 24, BI_RGB};
    const size_t stride = (size_t(side) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bits(stride * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool centre = std::abs(x - side / 2) < side / 6 && std::abs(y - side / 2) < side / 6;
            const COLORREF colour = centre ? RGB(255, 0, 0) : y < side / 2 ? RGB(230, 180, 20) : RGB(30, 90, 200);
            uint8_t* pixel = &bits[stride * y + size_t(x) * 3];
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    }
    return bits;
}

// Each of these is placed in device pixels of the metafile's reference device, which the comparison also makes
// six times as fine; a metric mapping would change the picture there, so the mappings here only scale pixels.
TEST(Converter, GradientsDeviceBitmapsAndTextRecordsLookAsGdiPlaysThem) {
    const DrawingCase cases[] = {
        {"a clipped horizontal gradient",
         [](HDC dc) {
             IntersectClipRect(dc, 60, 40, 300, 200);
             TRIVERTEX corners[2] = {{20, 20, 0xFF00, 0, 0, 0}, {360, 260, 0, 0, 0xFF00, 0}};
             GRADIENT_RECT rect{0, 1};
             GdiGradientFill(dc, corners, 2, &rect, 1, GRADIENT_FILL_RECT_H);
         }},
        {"a vertical gradient in a scaling mapping",
         [](HDC dc) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 1000, 1000, nullptr);
             SetViewportExtEx(dc, 400, -300, nullptr);
             SetViewportOrgEx(dc, 0, 300, nullptr);
             TRIVERTEX corners[2] = {{100, 900, 0, 0x8000, 0, 0}, {800, 200, 0xFF00, 0xFF00, 0xFF00, 0}};
             GRADIENT_RECT rect{0, 1};
             GdiGradientFill(dc, corners, 2, &rect, 1, GRADIENT_FILL_RECT_V);
         }},
        {"a gradient triangle",
         [](HDC dc) {
             TRIVERTEX corners[3] = {
                 {40, 260, 0xFF00, 0, 0, 0}, {200, 20, 0, 0xFF00, 0, 0}, {360, 260, 0, 0, 0xFF00, 0}};
             GRADIENT_TRIANGLE triangle{0, 1, 2};
             GdiGradientFill(dc, corners, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE);
         }},
        {"SetDIBitsToDevice",
         [](HDC dc) {
             BITMAPINFO info;
             const std::vector<uint8_t> bits = ThreeColourDib(96, info);
             SetDIBitsToDevice(dc, 50, 40, 96, 96, 0, 0, 0, 96, bits.data(), &info, DIB_RGB_COLORS);
             SetDIBitsToDevice(dc, 200, 40, 96, 48, 0, 0, 0, 96, bits.data(), &info, DIB_RGB_COLORS);
         }},
        {"PolyTextOut",
         [](HDC dc) {
             SetBkMode(dc, TRANSPARENT);
             POLYTEXTW texts[2] = {{40, 60, 5, L"First", 0, {}, nullptr}, {120, 180, 6, L"Second", 0, {}, nullptr}};
             PolyTextOutW(dc, texts, 2);
         }},
    };
    ExpectPlaybackLook(cases, 0.02);
}

}  // namespace

namespace {

// Coordinates and sizes of a blit are 32-bit values that a file may give at their extremes: their sums and
// negations stay exact, and what falls outside the bitmap draws nothing.
TEST(Converter, BlitsOfExtremeSizesDrawWhatLiesInsideTheirBitmap) {
    struct Case {
        const char* name;
        int32_t xDest, cxDest, xSrc, cxSrc;
    };
    const Case cases[] = {
        {"a destination that ends past the largest coordinate", INT32_MAX - 10, 100, 0, kMaskedSide},
        {"a destination of the most negative width", 100, INT32_MIN, 0, kMaskedSide},
        {"a source of the most negative width", 100, 64, INT32_MAX, INT32_MIN},
        {"a source that ends past the largest coordinate", 100, 64, INT32_MAX - 10, 100},
    };
    for (const Case& test : cases) {
        auto metafile =
            RecordMetafile(kWidth, kHeight, [](HDC dc) { FillBox(dc, 0, 0, kWidth, kHeight, RGB(240, 240, 240)); });
        std::vector<uint8_t> record = WithPictureAndMask(EMR_STRETCHBLT, 124, 84, 108);
        PutAt(record, 8, RECTL{0, 0, kWidth, kHeight});
        PutAt(record, 24, std::array<int32_t, 4>{test.xDest, 100, test.cxDest, 64});
        PutAt(record, 40, uint32_t{SRCCOPY});
        PutAt(record, 44, std::array<int32_t, 2>{test.xSrc, 0});
        PutAt(record, 52, XFORM{1, 0, 0, 1, 0, 0});
        PutAt(record, 100, std::array<int32_t, 2>{test.cxSrc, kMaskedSide});
        metafile = WithRecord(metafile.Get(), record);
        ScratchFolder folder;
        EXPECT_FALSE(SaveMetafilePage(metafile.Get(), folder, "extreme.pdf").empty()) << test.name;
    }
}

// A bitmap XORed and ANDed with its mask is written where the state is next saved, restored or mapped anew, so
// that what is drawn after it lies above it.
TEST(Converter, AHeldBackImageIsWrittenWhereTheStateChanges) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        MemoryBitmap picture(dc, 64, 24, PaintPicture);
        MemoryBitmap mask(dc, 64, 1, PaintDiscMask);
        StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
        StretchBlt(dc, 100, 80, 128, 128, mask.dc, 0, 0, 64, 64, SRCAND);
        SaveDC(dc);
        HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(255, 0, 0)));
        Rectangle(dc, 150, 100, 300, 250);
        DeleteObject(SelectObject(dc, old));
        RestoreDC(dc, -1);
    });
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "held.pdf").empty());
    const std::string content = PageContent(folder, "held.pdf");
    const size_t image = content.find(" Do");
    const size_t red = content.find("1 0 0 rg");
    ASSERT_NE(image, std::string::npos) << content;
    ASSERT_NE(red, std::string::npos) << content;
    EXPECT_LT(image, red) << content;
    EXPECT_EQ(CountOf(content, std::regex(" Do")), 1u) << content;
}

// An image XORed on, cut out by a shape and XORed off again is one that the document may already hold; with a mask
// of its own it is a new one, since the mask would reach the other's uses too.
TEST(Converter, AHeldBackImageWithoutAMaskReusesAnEqualImage) {
    const auto copyThenHold = [](bool masked) {
        return RecordMetafile(kWidth, kHeight, [masked](HDC dc) {
            MemoryBitmap picture(dc, 64, 24, PaintPicture);
            MemoryBitmap mask(dc, 64, 1, PaintDiscMask);
            StretchBlt(dc, 10, 10, 128, 128, picture.dc, 0, 0, 64, 64, SRCCOPY);
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            SelectObject(dc, GetStockObject(NULL_PEN));
            StretchBlt(dc, 200, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
            if (masked) {
                StretchBlt(dc, 200, 80, 128, 128, mask.dc, 0, 0, 64, 64, SRCAND);
            } else {
                Ellipse(dc, 210, 90, 320, 200);
            }
            StretchBlt(dc, 200, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
        });
    };
    for (const bool masked : {false, true}) {
        const auto metafile = copyThenHold(masked);
        PDF::CPDFDocument document;
        PDF::CPDFPage* page = document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
        ASSERT_NE(page, nullptr);
        const PDF::CPDFDictionary* images = page->GetResourceCategory(PDF::ResourceCategory::XObject, false);
        ASSERT_NE(images, nullptr);
        EXPECT_EQ(images->GetCount(), masked ? 2u : 1u) << masked;
    }
}

// A raster font has no outline metrics: its underline runs along the bottom of its cell and its strikeout halfway
// up its ascent, each one unit thick. Fonts with outline metrics have their bars where those put them.
TEST(Converter, UnderlinesAndStrikeoutsOfFontsWithoutOutlineMetricsFollowTheirCell) {
    TEXTMETRICW metrics{};
    metrics.tmAscent = 13;
    metrics.tmDescent = 3;
    const PDF::Emf::TextBar underline = PDF::Emf::UnderlineOf(metrics, nullptr);
    const PDF::Emf::TextBar strikeout = PDF::Emf::StrikeoutOf(metrics, nullptr);
    EXPECT_EQ(underline.position, -3);
    EXPECT_EQ(underline.thickness, 1);
    EXPECT_EQ(strikeout.position, 6);
    EXPECT_EQ(strikeout.thickness, 1);
    OUTLINETEXTMETRICW outline{};
    outline.otmsUnderscorePosition = -2;
    outline.otmsUnderscoreSize = 2;
    outline.otmsStrikeoutPosition = 5;
    outline.otmsStrikeoutSize = 1;
    EXPECT_EQ(PDF::Emf::UnderlineOf(metrics, &outline).position, -2);
    EXPECT_EQ(PDF::Emf::UnderlineOf(metrics, &outline).thickness, 2);
    EXPECT_EQ(PDF::Emf::StrikeoutOf(metrics, &outline).position, 5);
}

/// An EMR_SMALLTEXTOUT record of `text` at (x, y), without a clip rectangle, with the scales given.
std::vector<uint8_t> SmallTextRecord(int32_t x, int32_t y, std::wstring_view text, float xScale, float yScale) {
    constexpr uint32_t kSmallTextOut = 108;  // EMR_SMALLTEXTOUT
    constexpr uint32_t kNoRect = 0x100;      // ETO_NO_RECT
    constexpr size_t kTextAt = 36;
    std::vector<uint8_t> record((kTextAt + text.size() * 2 + 3) / 4 * 4);
    PutAt(record, 0, kSmallTextOut);
    PutAt(record, 4, static_cast<uint32_t>(record.size()));
    PutAt(record, 8, std::array<int32_t, 2>{x, y});
    PutAt(record, 16, static_cast<uint32_t>(text.size()));
    PutAt(record, 20, kNoRect);
    PutAt(record, 24, int32_t{GM_COMPATIBLE});
    PutAt(record, 28, std::array<float, 2>{xScale, yScale});
    std::memcpy(&record[kTextAt], text.data(), text.size() * 2);
    return record;
}

/// How much wider than high the glyphs of the page's first text matrix are.
double GlyphAspect(const std::string& content) {
    std::smatch found;
    const std::regex matrix(R"(([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) [-\d.]+ [-\d.]+ Tm)");
    if (!std::regex_search(content, found, matrix)) return 0;
    const auto at = [&](int i) { return std::stod(found[i]); };
    return std::hypot(at(1), at(2)) / std::hypot(at(3), at(4));
}

// Small text widens its glyphs by the ratio of the record's x and y scales, as far as its baseline runs across;
// the characters stay where GDI puts them.
TEST(Converter, SmallTextIsWidenedByTheRatioOfItsScales) {
    struct Case {
        float xScale, yScale;
        int escapement;
        double widening;
    };
    const Case cases[] = {
        {2, 1, 0, 2},
        {-1, 2, 0, 0.5},
        {2, 1, 900, 1},
        {1, 0, 0, 1},
    };
    const auto aspect = [](float xScale, float yScale, int escapement) {
        auto metafile =
            RecordMetafile(kWidth, kHeight, [&](HDC dc) { SelectObject(dc, MakeFont(L"Arial", 40, escapement)); });
        metafile = WithRecord(metafile.Get(), SmallTextRecord(60, 150, L"Wide", xScale, yScale));
        ScratchFolder folder;
        if (SaveMetafilePage(metafile.Get(), folder, "small.pdf").empty()) return 0.0;
        return GlyphAspect(PageContent(folder, "small.pdf"));
    };
    for (const Case& test : cases) {
        const double plain = aspect(1, 1, test.escapement);
        ASSERT_GT(plain, 0);
        EXPECT_NEAR(aspect(test.xScale, test.yScale, test.escapement) / plain, test.widening, 1e-3)
            << test.xScale << " " << test.yScale << " " << test.escapement;
    }
}

}  // namespace

namespace {

using namespace Testing;

TEST(Converter, AOneBitPatternBrushMadeWhileAnImageWaitsGivesItTheBrushesClearShareAsOpacity) {
    // Eight by eight pixels with 16 bits set: three quarters are clear.
    struct PackedDib {
        BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 0, 0, 0, 2};
        RGBQUAD colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        uint32_t rows[8] = {0xC3, 0xC3, 0, 0, 0, 0, 0xC3, 0xC3};
    } dib;
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        MemoryBitmap picture(dc, 64, 24, PaintPicture);
        MemoryBitmap mask(dc, 64, 1, PaintDiscMask);
        StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
        HBRUSH brush = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
        HGDIOBJ old = SelectObject(dc, brush);
        StretchBlt(dc, 100, 80, 128, 128, mask.dc, 0, 0, 64, 64, SRCAND);
        StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
        SelectObject(dc, old);
        DeleteObject(brush);
    });
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "held.pdf").empty());
    const std::string file = PlainFile(folder, "held.pdf");
    EXPECT_NE(file.find("/ca .75"), std::string::npos) << file;
}

}  // namespace

namespace {

using namespace Testing;

/// An AlphaBlend record of a 32-bit source with colour masks, half of whose pixels are transparent.
std::vector<uint8_t> AlphaBlendOfMasks(const std::array<uint32_t, 3>& masks) {
    constexpr int kSide = 8;
    constexpr size_t kFixed = 108;
    constexpr size_t kInfoSize = sizeof(BITMAPINFOHEADER) + sizeof masks;
    constexpr size_t kBitsSize = kSide * kSide * 4;
    std::vector<uint8_t> record(kFixed + kInfoSize + kBitsSize);
    PutAt(record, 0, uint32_t{EMR_ALPHABLEND});
    PutAt(record, 4, static_cast<uint32_t>(record.size()));
    PutAt(record, 8, RECTL{40, 40, 40 + 4 * kSide - 1, 40 + 4 * kSide - 1});
    PutAt(record, 24, std::array<int32_t, 4>{40, 40, 4 * kSide, 4 * kSide});
    PutAt(record, 40, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    PutAt(record, 52, XFORM{1, 0, 0, 1, 0, 0});
    PutAt(record, 84, std::array<uint32_t, 4>{kFixed, kInfoSize, kFixed + kInfoSize, kBitsSize});
    PutAt(record, 100, std::array<int32_t, 2>{kSide, kSide});
    PutAt(record, kFixed, BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_BITFIELDS});
    PutAt(record, kFixed + sizeof(BITMAPINFOHEADER), masks);
    for (int i = 0; i < kSide * kSide; ++i) {
        // The left half is opaque grey, the right half nothing; premultiplied either way.
        const uint32_t pixel = i % kSide < kSide / 2 ? 0xFF808080 : 0;
        PutAt(record, kFixed + kInfoSize + size_t(i) * 4, pixel);
    }
    return record;
}

// The fourth byte of a 32-bit source is its alpha wherever the three colour masks together take the other three,
// in any order; masks of fewer bits leave the source opaque.
TEST(Converter, AlphaBlendTakesTheAlphaByteBesideColourMasksInAnyOrder) {
    struct Case {
        const char* name;
        std::array<uint32_t, 3> masks;
        bool transparent;
    };
    const Case cases[] = {
        {"masks of red, green and blue bytes", {0xFF0000, 0x00FF00, 0x0000FF}, true},
        {"the same bytes in the other order", {0x0000FF, 0x00FF00, 0xFF0000}, true},
        {"masks of five and six bits", {0xF800, 0x07E0, 0x001F}, false},
    };
    for (const Case& test : cases) {
        auto metafile =
            RecordMetafile(kWidth, kHeight, [](HDC dc) { FillBox(dc, 0, 0, kWidth, kHeight, RGB(240, 240, 240)); });
        metafile = WithRecord(metafile.Get(), AlphaBlendOfMasks(test.masks));
        PDF::CPDFDocument document;
        PDF::CPDFPage* page = document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
        ASSERT_NE(page, nullptr) << test.name;
        const auto* image = PDF::As<PDF::CPDFStream>(page->GetResource(PDF::ResourceCategory::XObject, "I0"));
        ASSERT_NE(image, nullptr) << test.name;
        EXPECT_EQ(image->GetDictionary().GetStream("SMask") != nullptr, test.transparent) << test.name;
    }
}

}  // namespace
