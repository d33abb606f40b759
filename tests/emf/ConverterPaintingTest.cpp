#include <gtest/gtest.h>

#include <float.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "document/Callbacks.h"
#include "document/Settings.h"
#include "emf/ConverterFixtures.h"
#include "emf/EmfConverter.h"

namespace {

using namespace Testing;

TEST(Converter, HatchedBrushesFillWithTheirLinesOverTheBackground) {
    struct Case {
        int backgroundMode;
        COLORREF background;  // what shows between the lines
    };
    const COLORREF underneath = RGB(0, 0, 255);
    const COLORREF background = RGB(255, 255, 0);
    for (const Case& test : {Case{OPAQUE, background}, Case{TRANSPARENT, underneath}}) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            SelectObject(dc, GetStockObject(NULL_PEN));
            HGDIOBJ old = SelectObject(dc, CreateSolidBrush(underneath));
            Rectangle(dc, 0, 0, kWidth, kHeight);
            DeleteObject(SelectObject(dc, CreateHatchBrush(HS_CROSS, RGB(255, 0, 0))));
            SetBkMode(dc, test.backgroundMode);
            SetBkColor(dc, background);
            Rectangle(dc, 100, 100, 300, 250);
            DeleteObject(SelectObject(dc, old));
        });
        ScratchFolder folder;
        const std::vector<uint8_t> pixels = RenderedPixels(metafile.Get(), folder);
        ASSERT_FALSE(pixels.empty());
        const auto closeTo = [](const uint8_t* pixel, COLORREF color) {
            return std::abs(pixel[0] - GetRValue(color)) < 60 && std::abs(pixel[1] - GetGValue(color)) < 60 &&
                   std::abs(pixel[2] - GetBValue(color)) < 60;
        };
        int lines = 0, between = 0, other = 0;
        for (int y = 110; y < 240; ++y) {
            for (int x = 110; x < 290; ++x) {
                const uint8_t* pixel = &pixels[(size_t(y) * kWidth + x) * 3];
                if (closeTo(pixel, RGB(255, 0, 0))) {
                    ++lines;
                } else if (closeTo(pixel, test.background)) {
                    ++between;
                } else {
                    ++other;
                }
            }
        }
        // A cross hatch eight pixels apart covers about a quarter of the area with lines.
        const int all = lines + between + other;
        EXPECT_GT(lines, all / 10) << test.backgroundMode;
        EXPECT_GT(between, all / 3) << test.backgroundMode;
        // Outside the rectangle the first fill is untouched.
        EXPECT_TRUE(closeTo(&pixels[(size_t(50) * kWidth + 50) * 3], underneath));
    }
}

}  // namespace

namespace {

/// The share of differing pixels at the best of three placements of GDI's picture: a pixel up, down or none.
/// Poppler may place the page a pixel off GDI's grid, which moves every stripe of a tiled pattern.
double BestShiftedShare(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& played) {
    double best = 1;
    for (const int shift : {-1, 0, 1}) {
        std::vector<uint8_t> moved(played.size(), 255);
        for (int y = 0; y < kHeight; ++y) {
            if (y + shift < 0 || y + shift >= kHeight) continue;
            std::copy_n(&played[size_t(y) * kWidth * 3], kWidth * 3, &moved[size_t(y + shift) * kWidth * 3]);
        }
        best = std::min(best, DifferingShare(ours, moved));
    }
    return best;
}

TEST(Converter, PatternBrushesTileTheirBitmap) {
    constexpr int kSide = 8;
    struct PackedDib {
        BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kSide, kSide, 1, 32, BI_RGB};
        uint32_t pixels[kSide * kSide] = {};
    } dib;
    // Bottom-up rows: a red band along the top of each tile over a blue and yellow check.
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x)
            dib.pixels[(kSide - 1 - y) * kSide + x] = y < 2 ? 0xE02020 : (x < kSide / 2 ? 0x2040E0 : 0xF0D020);
    }
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ old = SelectObject(dc, CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS));
        Rectangle(dc, 40, 40, 360, 260);
        DeleteObject(SelectObject(dc, old));
    });
    ScratchFolder folder;
    const std::vector<uint8_t> ours = RenderedPixels(metafile.Get(), folder);
    ASSERT_FALSE(ours.empty());
    const std::vector<uint8_t> played = PlayedPixels(metafile.Get());
    EXPECT_LT(BestShiftedShare(ours, played), 0.03);
}

/// The metafile with its palette records made anew from `colours`: Wine records a palette without its entries.
Win::UniqueMetafile WithPalette(HENHMETAFILE recorded, std::span<const PALETTEENTRY> colours) {
    std::vector<uint8_t> bits(GetEnhMetaFileBits(recorded, 0, nullptr));
    GetEnhMetaFileBits(recorded, static_cast<UINT>(bits.size()), bits.data());
    std::vector<uint8_t> copy;
    for (size_t at = 0; at + 8 <= bits.size();) {
        EMR head{};
        std::memcpy(&head, &bits[at], sizeof head);
        if (head.nSize < 8 || head.nSize > bits.size() - at) break;
        if (head.iType == EMR_CREATEPALETTE) {
            const size_t size = 16 + colours.size() * sizeof(PALETTEENTRY);
            const uint32_t words[3] = {EMR_CREATEPALETTE, static_cast<uint32_t>(size), 0};
            const uint16_t version[2] = {0x300, static_cast<uint16_t>(colours.size())};
            const size_t start = copy.size();
            copy.resize(start + size);
            std::memcpy(&copy[start], words, 8);
            std::memcpy(&copy[start + 8], &bits[at + 8], 4);  // the palette's index
            std::memcpy(&copy[start + 12], version, sizeof version);
            std::memcpy(&copy[start + 16], colours.data(), colours.size_bytes());
        } else {
            copy.insert(copy.end(), bits.begin() + at, bits.begin() + at + head.nSize);
        }
        at += head.nSize;
    }
    const auto size = static_cast<uint32_t>(copy.size());
    std::memcpy(&copy[offsetof(ENHMETAHEADER, nBytes)], &size, sizeof size);
    return Win::UniqueMetafile(SetEnhMetaFileBits(size, copy.data()));
}

TEST(Converter, PatternBrushesOfPaletteIndexesTileInThePaletteColours) {
    constexpr int kSide = 8;
    struct PackedDib {
        BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kSide, kSide, 1, 8, BI_RGB, 0, 0, 0, 2};
        WORD indexes[2] = {0, 1};
        uint8_t pixels[kSide * kSide] = {};
    } dib;
    // The left half of each tile takes the palette's first colour, the right half its second.
    for (int i = 0; i < kSide * kSide; ++i)
        dib.pixels[i] = i % kSide < kSide / 2 ? 0 : 1;
    const PALETTEENTRY colours[2] = {{220, 20, 20, 0}, {20, 20, 220, 0}};
    struct {
        WORD version = 0x300;
        WORD count = 2;
        PALETTEENTRY entries[2];
    } palette{0x300, 2, {colours[0], colours[1]}};
    const auto recorded = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        HPALETTE made = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
        SelectPalette(dc, made, FALSE);
        SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ old = SelectObject(dc, CreateDIBPatternBrushPt(&dib, DIB_PAL_COLORS));
        Rectangle(dc, 40, 40, 360, 260);
        DeleteObject(SelectObject(dc, old));
        SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        DeleteObject(made);
    });
    const auto metafile = WithPalette(recorded.Get(), colours);
    ASSERT_TRUE(metafile);
    ScratchFolder folder;
    const std::vector<uint8_t> pixels = RenderedPixels(metafile.Get(), folder);
    ASSERT_FALSE(pixels.empty());
    int red = 0, blue = 0, all = 0;
    for (int y = 60; y < 240; ++y) {
        for (int x = 60; x < 340; ++x, ++all) {
            const uint8_t* pixel = &pixels[(size_t(y) * kWidth + x) * 3];
            red += pixel[0] > 150 && pixel[2] < 100;
            blue += pixel[2] > 150 && pixel[0] < 100;
        }
    }
    EXPECT_GT(red, all / 3);
    EXPECT_GT(blue, all / 3);
}

TEST(Converter, MonochromePatternBrushesTileInTheTextAndBackgroundColours) {
    // Chevrons of four clear and four set pixels. Wine plays the bitmap of such a brush as a device-dependent
    // one, its rows 16 bits apart and from the top, where the record holds them 32 bits apart and from the
    // bottom: rows of 32 pixels that read the same from either end keep the test to what both agree on.
    const DWORD rows[8] = {0x0F0F0F0F, 0x1E1E1E1E, 0x3C3C3C3C, 0x78787878,
                           0x78787878, 0x3C3C3C3C, 0x1E1E1E1E, 0x0F0F0F0F};
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        HBITMAP bits = CreateBitmap(32, 8, 1, 1, rows);
        SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ old = SelectObject(dc, CreatePatternBrush(bits));
        SetTextColor(dc, RGB(200, 30, 30));
        SetBkColor(dc, RGB(250, 220, 40));
        Rectangle(dc, 40, 40, 360, 260);
        DeleteObject(SelectObject(dc, old));
        DeleteObject(bits);
    });
    ScratchFolder folder;
    const std::vector<uint8_t> ours = RenderedPixels(metafile.Get(), folder);
    ASSERT_FALSE(ours.empty());
    EXPECT_LT(BestShiftedShare(ours, PlayedPixels(metafile.Get())), 0.03);
}

}  // namespace

namespace {

// GDI holds a clip as pixels. A clip made of a path keeps the path's curves, also when a rectangle cuts it
// further and when a saved state brings it back; it is not a staircase of the pixels' rectangles.
TEST(Converter, ClipsMadeOfPathsKeepTheirCurves) {
    struct Case {
        const char* name;
        std::function<void(HDC)> clip;
    };
    const auto disc = [](HDC dc, int mode) {
        BeginPath(dc);
        Ellipse(dc, 100, 50, 300, 250);
        EndPath(dc);
        SelectClipPath(dc, mode);
    };
    const Case cases[] = {
        {"a path", [&](HDC dc) { disc(dc, RGN_COPY); }},
        {"a path cut by a rectangle",
         [&](HDC dc) {
             disc(dc, RGN_AND);
             IntersectClipRect(dc, 0, 0, 250, 300);
         }},
        {"a path restored",
         [&](HDC dc) {
             disc(dc, RGN_COPY);
             SaveDC(dc);
             ExcludeClipRect(dc, 150, 100, 200, 150);
             RestoreDC(dc, -1);
         }},
    };
    for (const Case& test : cases) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            test.clip(dc);
            HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(40, 160, 60)));
            Rectangle(dc, 50, 30, 350, 280);
            DeleteObject(SelectObject(dc, old));
        });
        ScratchFolder folder;
        const std::vector<uint8_t> ours = RenderedPixels(metafile.Get(), folder);
        ASSERT_FALSE(ours.empty()) << test.name;
        const std::string content = PageContent(folder, "rendered.pdf");
        EXPECT_EQ(CountOf(content, std::regex(" c\\s")), 4u) << test.name << "\n" << content;
        EXPECT_LE(CountOf(content, std::regex(" re\\s")), 2u) << test.name << "\n" << content;
        EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.01) << test.name;
    }
}

}  // namespace

namespace {

TEST(Converter, RegionsArePaintedAsGdiPaintsThem) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        FillBox(dc, 0, 0, kWidth, kHeight, RGB(240, 240, 240));
        FillBox(dc, 0, 100, kWidth, 200, RGB(200, 40, 40));
        HRGN region = CreateRectRgn(40, 40, 160, 140);
        HRGN other = CreateEllipticRgn(100, 80, 220, 200);
        CombineRgn(region, region, other, RGN_OR);
        HBRUSH blue = CreateSolidBrush(RGB(20, 40, 200));
        FrameRgn(dc, region, blue, 6, 3);
        OffsetRgn(region, 160, 0);
        HBRUSH green = CreateSolidBrush(RGB(0, 120, 0));
        FillRgn(dc, region, green);
        OffsetRgn(region, -100, 80);
        InvertRgn(dc, region);
        DeleteObject(green);
        DeleteObject(blue);
        DeleteObject(other);
        DeleteObject(region);
    });
    ScratchFolder folder;
    EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.02);
}

}  // namespace

namespace {

// Between two PATINVERTs, a one-bit pattern brush ANDed over the area leaves the colour on its clear pixels: the
// fill is drawn at the share of them as its opacity.
TEST(Converter, PatternFillsTakeTheOpacityOfAOneBitBrushBetweenThem) {
    struct PackedDib {
        BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB};
        RGBQUAD colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        uint32_t rows[8] = {};
    } dib;
    // A quarter of the pixels clear.
    for (uint32_t& row : dib.rows)
        row = 0x77;
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        HBRUSH green = CreateSolidBrush(RGB(20, 160, 60));
        HGDIOBJ old = SelectObject(dc, green);
        PatBlt(dc, 80, 60, 200, 160, PATINVERT);
        HBRUSH pattern = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
        SelectObject(dc, pattern);
        PatBlt(dc, 80, 60, 200, 160, 0xA000C9);
        SelectObject(dc, green);
        PatBlt(dc, 80, 60, 200, 160, PATINVERT);
        SelectObject(dc, old);
        DeleteObject(pattern);
        DeleteObject(green);
    });
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "pattern.pdf").empty());
    const std::string file = PlainFile(folder, "pattern.pdf");
    EXPECT_NE(file.find("/ca .25"), std::string::npos) << file;
    EXPECT_NE(PageContent(folder, "pattern.pdf").find(".0784314 .627451 .235294 rg"), std::string::npos);
}

}  // namespace

namespace {

using namespace Testing;

TEST(Converter, PathsCloseWithALineJoinMeetingPolylinesAndEndUnpaintedWithNothingToPaint) {
    struct Case {
        const char* what;
        std::function<void(HDC)> draw;
        std::string expected;  // a pattern of the page's content
    };
    const std::vector<Case> cases = {
        // A closed figure goes back to its start with l, never h.
        {"a closed figure",
         [](HDC dc) {
             const POINT points[] = {{10, 10}, {100, 10}, {50, 80}};
             Polygon(dc, points, 3);
         },
         "(-?[0-9.]+ ){2}m( -?[0-9.]+){2} l( -?[0-9.]+){2} l( -?[0-9.]+){2} l B[*]"},
        // The second polyline starts where the first ends: one subpath, one m.
        {"polylines that meet",
         [](HDC dc) {
             const POINT points[] = {{10, 10}, {100, 10}, {100, 10}, {100, 90}};
             const DWORD counts[] = {2, 2};
             PolyPolyline(dc, points, counts, 2);
         },
         "^stream\\s[^m]* m [^m]* S"},
        // An upright rectangle is one re; turned by the world, four lines.
        {"an upright rectangle", [](HDC dc) { Rectangle(dc, 10, 10, 100, 80); }, "^stream\\s[^m]* re B[*]"},
        {"a turned rectangle",
         [](HDC dc) {
             SetGraphicsMode(dc, GM_ADVANCED);
             const XFORM turn{0.8f, 0.6f, -0.6f, 0.8f, 100, 0};
             SetWorldTransform(dc, &turn);
             Rectangle(dc, 10, 10, 100, 80);
         },
         "m( -?[0-9.]+){2} l( -?[0-9.]+){2} l( -?[0-9.]+){2} l( -?[0-9.]+){2} l B[*]"},
        // A pixel is a stroked line of one unit to its right, in its colour, whatever the pen.
        {"a pixel",
         [](HDC dc) {
             SelectObject(dc, GetStockObject(NULL_PEN));
             SetPixelV(dc, 20, 30, RGB(255, 0, 0));
         },
         "q 1 0 0 RG [.0-9]+ w( -?[0-9.]+){2} m( -?[0-9.]+){2} l S Q"},
        // A shape with neither pen nor brush still writes its path, ended by n.
        {"nothing to paint",
         [](HDC dc) {
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, GetStockObject(NULL_BRUSH));
             const POINT points[] = {{10, 10}, {100, 10}, {50, 80}};
             Polygon(dc, points, 3);
         },
         " l n"},
    };
    for (const Case& test : cases) {
        const auto metafile = RecordMetafile(kWidth, kHeight, test.draw);
        ScratchFolder folder;
        ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "page.pdf").empty()) << test.what;
        const std::string content = PageContent(folder, "page.pdf");
        EXPECT_TRUE(std::regex_search(content, std::regex(test.expected))) << test.what << ": " << content;
        EXPECT_EQ(content.find(" h "), std::string::npos) << test.what << ": " << content;
    }
}

}  // namespace

namespace {

// The dashes of a cosmetic pen are page points, whatever the device's pixels: the stock styles as they stand.
TEST(Converter, CosmeticPensDashInPoints) {
    const struct {
        int style;
        const char* dashes;
    } cases[] = {
        {PS_DASH, "[ 18 6] 0 d"},
        {PS_DOT, "[ 3 3] 0 d"},
        {PS_DASHDOT, "[ 9 6 3 6] 0 d"},
        {PS_DASHDOTDOT, "[ 9 3 3 3 3 3] 0 d"},
    };
    for (const auto& test : cases) {
        for (const int width : {0, 1}) {
            const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
                DeleteObject(SelectObject(dc, CreatePen(test.style, width, RGB(0, 0, 0))));
                const POINT line[2] = {{20, 20}, {200, 20}};
                Polyline(dc, line, 2);
            });
            ScratchFolder folder;
            ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "page.pdf").empty()) << test.dashes;
            const std::string content = PageContent(folder, "page.pdf");
            EXPECT_NE(content.find(test.dashes), std::string::npos) << test.dashes << ": " << content;
        }
    }
}

// A limit below 1, which GDI refuses, leaves PDF's default of 10 rather than the limit before it.
TEST(Converter, MiterLimitsBelowOneGiveTheDefault) {
    const auto recorded = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        const LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
        DeleteObject(SelectObject(dc, ExtCreatePen(PS_GEOMETRIC | PS_JOIN_MITER, 9, &brush, 0, nullptr)));
        const POINT corner[3] = {{20, 200}, {60, 20}, {100, 200}};
        Polyline(dc, corner, 3);
        Polyline(dc, corner, 3);
    });
    // Each line is given a limit of its own, written here since not every recorder keeps them.
    std::vector<uint8_t> bits(GetEnhMetaFileBits(recorded.Get(), 0, nullptr));
    GetEnhMetaFileBits(recorded.Get(), static_cast<UINT>(bits.size()), bits.data());
    std::vector<FLOAT> limits{4, 0.5F};
    std::vector<uint8_t> rewritten;
    uint32_t added = 0;
    for (size_t at = 0; at + sizeof(EMR) <= bits.size();) {
        EMR record{};
        std::memcpy(&record, &bits[at], sizeof record);
        if (record.nSize == 0 || record.nSize > bits.size() - at) break;
        if ((record.iType == EMR_POLYLINE16 || record.iType == EMR_POLYLINE) && added < limits.size()) {
            const EMRSETMITERLIMIT limit{{EMR_SETMITERLIMIT, sizeof(EMRSETMITERLIMIT)}, limits[added++]};
            const auto* limitBytes = reinterpret_cast<const uint8_t*>(&limit);
            rewritten.insert(rewritten.end(), limitBytes, limitBytes + sizeof limit);
        }
        rewritten.insert(rewritten.end(), bits.begin() + at, bits.begin() + at + record.nSize);
        at += record.nSize;
    }
    ASSERT_EQ(added, limits.size());
    auto* header = reinterpret_cast<ENHMETAHEADER*>(rewritten.data());
    header->nBytes = static_cast<DWORD>(rewritten.size());
    header->nRecords += added;
    const Win::UniqueMetafile metafile(SetEnhMetaFileBits(static_cast<UINT>(rewritten.size()), rewritten.data()));
    ASSERT_TRUE(metafile);
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "miter.pdf").empty());
    const std::string content = PageContent(folder, "miter.pdf");
    std::vector<std::string> written;
    const std::regex limit(R"(([0-9.]+) M\b)");
    for (auto found = std::sregex_iterator(content.begin(), content.end(), limit); found != std::sregex_iterator();
         ++found)
        written.push_back((*found)[1]);
    EXPECT_EQ(written, (std::vector<std::string>{"4", "10"})) << content;
}

}  // namespace
