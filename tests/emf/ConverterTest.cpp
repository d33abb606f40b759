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
#include "emf/EmfConverter.h"
#include "emf/MetafileFixtures.h"

namespace {

using Testing::AtResolution;
using Testing::RecordMetafile;
using Testing::SaveMetafilePage;
using Testing::ScratchFolder;
using Testing::UnmappedGlyph;

constexpr int kWidth = 400;
constexpr int kHeight = 300;

/// The screen's resolution, which is that of metafiles recorded on it.
double ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const double dpi = GetDeviceCaps(screen, HORZRES) * 25.4 / GetDeviceCaps(screen, HORZSIZE);
    ReleaseDC(nullptr, screen);
    return dpi;
}

HFONT MakeFont(const wchar_t* face, int pixels, int escapement = 0) {
    LOGFONTW font{};
    font.lfHeight = -pixels;
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    wcscpy(font.lfFaceName, face);
    return CreateFontIndirectW(&font);
}

/// The resolution that a metafile's header gives its reference device, across.
double HeaderDpi(HENHMETAFILE metafile) {
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    return header.szlDevice.cx * 25.4 / header.szlMillimeters.cx;
}

/// Shapes, a clip, text and a bitmap, scaled by `scale` so that at `scale` times the resolution they cover the
/// same part of the page.
void DrawScene(HDC dc, int scale) {
    const auto s = [scale](int value) { return value * scale; };
    HGDIOBJ oldBrush = SelectObject(dc, CreateSolidBrush(RGB(200, 40, 40)));
    HGDIOBJ oldPen = SelectObject(dc, CreatePen(PS_SOLID, s(3), RGB(0, 0, 120)));
    Rectangle(dc, s(20), s(20), s(180), s(120));
    Ellipse(dc, s(200), s(20), s(380), s(140));
    // A clip to a circle cuts a square.
    BeginPath(dc);
    Ellipse(dc, s(220), s(150), s(360), s(290));
    EndPath(dc);
    SelectClipPath(dc, RGN_COPY);
    DeleteObject(SelectObject(dc, CreateSolidBrush(RGB(40, 160, 60))));
    Rectangle(dc, s(200), s(140), s(380), s(300));
    SelectClipRgn(dc, nullptr);
    DeleteObject(SelectObject(dc, oldBrush));
    DeleteObject(SelectObject(dc, oldPen));
    // A bitmap of four coloured quarters.
    const int side = 8;
    std::vector<uint32_t> pixels(side * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            pixels[y * side + x] = (x < side / 2) == (y < side / 2) ? 0x2060E0 : 0xF0C020;
    }
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 32, BI_RGB};
    StretchDIBits(dc, s(30), s(150), s(120), s(120), 0, 0, side, side, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, MakeFont(L"Arial", s(22)));
    TextOutW(dc, s(30), s(275), L"Metafile", 8);
    DeleteObject(SelectObject(dc, oldFont));
}

/// The pixels of a binary PPM file.
std::vector<uint8_t> ReadPpm(const std::string& file, int width, int height) {
    std::istringstream in(file);
    std::string magic;
    int w = 0;
    int h = 0;
    int depth = 0;
    in >> magic >> w >> h >> depth;
    in.get();
    if (magic != "P6" || w != width || h != height) return {};
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    return pixels;
}

/// What `draw` paints on white on a bitmap of the page's size, as red, green and blue rows from the top.
std::vector<uint8_t> DrawnPixels(const std::function<void(HDC)>& draw) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT area{0, 0, kWidth, kHeight};
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc);
    GdiFlush();
    std::vector<uint8_t> pixels;
    const auto* source = static_cast<const uint8_t*>(bits);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        pixels.insert(pixels.end(), {source[i * 4 + 2], source[i * 4 + 1], source[i * 4]});
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

/// What PlayEnhMetaFile draws of the metafile on white.
std::vector<uint8_t> PlayedPixels(HENHMETAFILE metafile) {
    return DrawnPixels([metafile](HDC dc) {
        const RECT area{0, 0, kWidth, kHeight};
        PlayEnhMetaFile(dc, metafile, &area);
    });
}

double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    constexpr int kTolerance = 80;
    size_t differing = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a[i + c]) - int(b[i + c])) > kTolerance) {
                ++differing;
                break;
            }
        }
    }
    return double(differing) / (a.size() / 3);
}

struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

std::vector<Word> WordsOf(const ScratchFolder& folder, const std::string& name) {
    const std::string xml = folder.Output("pdftotext -bbox " + name + " -");
    const std::regex pattern(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    std::vector<Word> words;
    for (std::sregex_iterator i(xml.begin(), xml.end(), pattern), end; i != end; ++i) {
        words.push_back({(*i)[5], std::stod((*i)[1]), std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4])});
    }
    return words;
}

// At 600 dots per inch every coordinate is six times that at 100: the page and what is on it stay the same size.
class Resolutions : public testing::TestWithParam<int> {};

TEST_P(Resolutions, PagesLookAsGdiPlaysThem) {
    const int scale = GetParam();
    const auto recorded = RecordMetafile(kWidth * scale, kHeight * scale, [&](HDC dc) { DrawScene(dc, scale); });
    ASSERT_TRUE(recorded);
    const auto metafile = AtResolution(recorded.Get(), ScreenDpi() * scale);
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "page.pdf").empty());
    folder.Output("pdftoppm -r 1 -scale-to-x " + std::to_string(kWidth) + " -scale-to-y " + std::to_string(kHeight) +
                  " -singlefile page.pdf page");
    const std::vector<uint8_t> ours = ReadPpm(folder.Read("page.ppm"), kWidth, kHeight);
    const auto reference = RecordMetafile(kWidth, kHeight, [](HDC dc) { DrawScene(dc, 1); });
    const std::vector<uint8_t> played = PlayedPixels(reference.Get());
    ASSERT_EQ(ours.size(), played.size());
    // Poppler smooths edges and GDI does not, so edge pixels differ; shapes, clips, text and the bitmap must all
    // be in place.
    const double share = DifferingShare(ours, played);
    RecordProperty("differing", std::to_string(share));
    EXPECT_LT(share, 0.04);
}

TEST_P(Resolutions, WordsStandWhereGdiPutsThem) {
    const int scale = GetParam();
    struct Placed {
        const wchar_t* text;
        int x, y;
        UINT align;
    };
    const Placed placed[] = {
        {L"Left", 40, 60, TA_LEFT | TA_TOP},
        {L"Right", 360, 120, TA_RIGHT | TA_BASELINE},
        {L"Centred", 200, 200, TA_CENTER | TA_BOTTOM},
    };
    std::vector<double> widths;
    double descent = 0;
    const auto recorded = RecordMetafile(kWidth * scale, kHeight * scale, [&](HDC dc) {
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 24 * scale));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        descent = metrics.tmDescent;
        for (const Placed& word : placed) {
            SetTextAlign(dc, word.align);
            const int length = static_cast<int>(wcslen(word.text));
            SIZE size{};
            GetTextExtentPoint32W(dc, word.text, length, &size);
            widths.push_back(size.cx);
            TextOutW(dc, word.x * scale, word.y * scale, word.text, length);
        }
        DeleteObject(SelectObject(dc, old));
    });
    const auto metafile = AtResolution(recorded.Get(), ScreenDpi() * scale);
    // Millimetres in the header are whole: the resolution is what they make of it.
    const double pixel = 72.0 / HeaderDpi(metafile.Get());
    for (double& width : widths)
        width *= pixel;
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "words.pdf").empty());
    const std::vector<Word> words = WordsOf(folder, "words.pdf");
    ASSERT_EQ(words.size(), 3u);
    const double unit = pixel * scale;  // one pixel of the unscaled drawing, in points
    const double starts[] = {40 * unit, 360 * unit - widths[1], 200 * unit - widths[2] / 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(words[i].xMin, starts[i], 1) << words[i].text;
        EXPECT_NEAR(words[i].xMax - words[i].xMin, widths[i], 1) << words[i].text;
    }
    // The top-aligned word hangs from its point, the bottom-aligned one stands on it, and the cell of the one on
    // its baseline reaches below by the font's descent.
    EXPECT_NEAR(words[0].yMin, 60 * unit, 1);
    EXPECT_NEAR(words[1].yMax, 120 * unit + descent * pixel, 1);
    EXPECT_NEAR(words[2].yMax, 200 * unit, 1);
}

INSTANTIATE_TEST_SUITE_P(Converter, Resolutions, testing::Values(1, 6));

TEST(Converter, TurnedTextKeepsItsAngleAndGlyphIndexesBecomeText) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 20, 900));
        TextOutW(dc, 100, 250, L"Up", 2);
        DeleteObject(SelectObject(dc, MakeFont(L"Arial", 20)));
        WORD glyphs[3] = {};
        GetGlyphIndicesW(dc, L"Ink", 3, glyphs, 0);
        ExtTextOutW(dc, 200, 100, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(glyphs), 3, nullptr);
        DeleteObject(SelectObject(dc, old));
    });
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "turned.pdf").empty());
    std::string text = folder.Output("pdftotext turned.pdf -");
    // The recorded advances may leave gaps between the glyphs; the characters must be there, in order.
    std::erase(text, ' ');
    EXPECT_NE(text.find("Ink"), std::string::npos) << text;
    EXPECT_NE(text.find("Up"), std::string::npos) << text;
    // Turned upwards, the word is taller than it is wide.
    for (const Word& word : WordsOf(folder, "turned.pdf")) {
        if (word.text == "Up") {
            EXPECT_GT(word.yMax - word.yMin, word.xMax - word.xMin);
        }
    }
}

TEST(Converter, RasterFontsGiveWayToTheNearestOutlineFont) {
    LOGFONTW asked{};
    asked.lfHeight = -20;
    asked.lfWeight = FW_BOLD;
    asked.lfItalic = TRUE;
    wcscpy(asked.lfFaceName, L"Bitmap Face Of Old");
    TEXTMETRICW metrics{};
    metrics.tmPitchAndFamily = TMPF_TRUETYPE | TMPF_VECTOR;
    LOGFONTW font = asked;
    EXPECT_FALSE(PDF::Emf::SubstituteRasterFont(metrics, font));
    EXPECT_STREQ(font.lfFaceName, asked.lfFaceName);

    metrics.tmPitchAndFamily = TMPF_FIXED_PITCH;
    ASSERT_TRUE(PDF::Emf::SubstituteRasterFont(metrics, font));
    EXPECT_STRNE(font.lfFaceName, asked.lfFaceName);
    EXPECT_EQ(font.lfHeight, asked.lfHeight);
    EXPECT_EQ(font.lfWeight, asked.lfWeight);
    EXPECT_EQ(font.lfItalic, asked.lfItalic);
    // The substitute is an installed font with outlines.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
    TEXTMETRICW shown{};
    ASSERT_TRUE(GetTextMetricsW(dc, &shown));
    EXPECT_TRUE(shown.tmPitchAndFamily & TMPF_VECTOR);
    DeleteObject(SelectObject(dc, old));
    DeleteDC(dc);
}

TEST(Converter, TextThatMovesTheCurrentPositionFollowsOn) {
    double firstAdvance = 0;
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 20));
        SetTextAlign(dc, TA_UPDATECP | TA_TOP);
        MoveToEx(dc, 40, 60, nullptr);
        SIZE size{};
        GetTextExtentPoint32W(dc, L"One ", 4, &size);
        firstAdvance = size.cx;
        TextOutW(dc, 0, 0, L"One ", 4);
        TextOutW(dc, 0, 0, L"Two", 3);
        DeleteObject(SelectObject(dc, old));
    });
    ScratchFolder folder;
    ASSERT_FALSE(SaveMetafilePage(metafile.Get(), folder, "follows.pdf").empty());
    const std::vector<Word> words = WordsOf(folder, "follows.pdf");
    ASSERT_EQ(words.size(), 2u);
    const double pixel = 72.0 / HeaderDpi(metafile.Get());
    EXPECT_NEAR(words[0].xMin, 40 * pixel, 1);
    EXPECT_NEAR(words[1].xMin, (40 + firstAdvance) * pixel, 1);
}

}  // namespace

namespace {

/// The page rendered at the size of the recorded drawing, as red, green and blue rows from the top.
std::vector<uint8_t> RenderedPixels(HENHMETAFILE metafile, const ScratchFolder& folder) {
    if (SaveMetafilePage(metafile, folder, "rendered.pdf").empty()) return {};
    folder.Output("pdftoppm -r 1 -scale-to-x " + std::to_string(kWidth) + " -scale-to-y " + std::to_string(kHeight) +
                  " -singlefile rendered.pdf rendered");
    return ReadPpm(folder.Read("rendered.ppm"), kWidth, kHeight);
}

/// The share of pixels in which the rendered page differs from GDI's picture `played`, the larger of the two when
/// the metafile's header says that its device has the screen's resolution and six times that. GDI's picture is left
/// in the folder as played.ppm beside rendered.ppm.
double DifferenceFrom(HENHMETAFILE metafile, const ScratchFolder& folder, const std::vector<uint8_t>& played) {
    folder.Write("played.ppm", "P6 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 255\n" +
                                   std::string(played.begin(), played.end()));
    const auto fine = AtResolution(metafile, ScreenDpi() * 6);
    double worst = 0;
    for (HENHMETAFILE tried : {fine.Get(), metafile}) {
        const std::vector<uint8_t> ours = RenderedPixels(tried, folder);
        worst = std::max(worst, ours.size() == played.size() ? DifferingShare(ours, played) : 1.0);
    }
    return worst;
}

double DifferenceFromPlayback(HENHMETAFILE metafile, const ScratchFolder& folder) {
    return DifferenceFrom(metafile, folder, PlayedPixels(metafile));
}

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

/// A memory device context holding a bitmap of `side` pixels, filled by `paint`.
struct MemoryBitmap {
    MemoryBitmap(HDC reference, int side, int bitsPerPixel, const std::function<void(HDC)>& paint)
        : dc(CreateCompatibleDC(reference)) {
        bitmap =
            bitsPerPixel == 1 ? CreateBitmap(side, side, 1, 1, nullptr) : CreateCompatibleBitmap(reference, side, side);
        old = SelectObject(dc, bitmap);
        paint(dc);
    }
    ~MemoryBitmap() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    const RECT box{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

/// A picture of two colours, and its mask: white around a black disc.
void PaintPicture(HDC dc) {
    FillBox(dc, 0, 0, 64, 64, RGB(30, 90, 200));
    FillBox(dc, 0, 32, 64, 64, RGB(230, 180, 20));
}

void PaintDiscMask(HDC dc) {
    FillBox(dc, 0, 0, 64, 64, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, 4, 4, 60, 60);
}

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
    const Case cases[] = {
        {"xor and xor",
         [&](HDC dc) {
             background(dc);
             MemoryBitmap picture(dc, 64, 24, PaintPicture);
             MemoryBitmap mask(dc, 64, 1, PaintDiscMask);
             // The picture is black where the mask is white, as such programs prepare it.
             BitBlt(picture.dc, 0, 0, 64, 64, mask.dc, 0, 0, 0x220326);  // DSna
             StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
             StretchBlt(dc, 100, 80, 128, 128, mask.dc, 0, 0, 64, 64, SRCAND);
             StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
         }},
        {"xor and xor with the state saved and changed between",
         [&](HDC dc) {
             background(dc);
             MemoryBitmap picture(dc, 64, 24, PaintPicture);
             MemoryBitmap mask(dc, 64, 1, PaintDiscMask);
             BitBlt(picture.dc, 0, 0, 64, 64, mask.dc, 0, 0, 0x220326);  // DSna
             StretchBlt(dc, 100, 80, 128, 128, picture.dc, 0, 0, 64, 64, SRCINVERT);
             StretchBlt(dc, 100, 80, 128, 128, mask.dc, 0, 0, 64, 64, SRCAND);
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

/// The content of the first page, uncompressed.
std::string PageContent(const ScratchFolder& folder, const std::string& name) {
    folder.Output("qpdf --qdf --object-streams=disable " + name + " plain.pdf");
    const std::string file = folder.Read("plain.pdf");
    const size_t begin = file.find("stream\n", file.find("%% Contents for page 1"));
    const size_t end = file.find("endstream", begin);
    return begin == std::string::npos || end == std::string::npos ? std::string() : file.substr(begin, end - begin);
}

size_t CountOf(const std::string& text, const std::regex& pattern) {
    return static_cast<size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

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

/// Records the exception mask of the floating-point control word each time progress is reported.
class MaskWatcher final : public PDF::IProgress {
public:
    void SetProgress(double) override { masks.push_back(_controlfp(0, 0) & _MCW_EM); }
    bool IsCancelled() override { return false; }
    std::vector<unsigned> masks;
};

TEST(Converter, FloatingPointExceptionsAreMaskedWhileRecordsPlayWhenTheDocumentAsks) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        for (int i = 0; i < 600; ++i)
            SetPixelV(dc, i % kWidth, i / kWidth, RGB(0, 0, 0));
    });
    const unsigned unmasked = _MCW_EM & ~(_EM_ZERODIVIDE | _EM_INVALID);
    for (const bool mask : {false, true}) {
        PDF::CPDFDocument document;
        auto& options = document.GetSettings().options;
        options =
            mask ? options | PDF::EngineOption::MaskFloatExceptions : options & ~PDF::EngineOption::MaskFloatExceptions;
        MaskWatcher watcher;
        const unsigned saved = _controlfp(0, 0);
        _controlfp(unmasked, _MCW_EM);
        document.InsertPageFromEMF(0, &watcher, {}, 0, 0, metafile.Get());
        const unsigned after = _controlfp(0, 0) & _MCW_EM;
        _controlfp(saved, _MCW_EM);
        ASSERT_GE(watcher.masks.size(), 3u);
        // The first report comes before the records, the last after them. Wine's GDI may mask exceptions of its
        // own accord, so only that they are masked when asked is certain.
        if (mask) {
            EXPECT_EQ(watcher.masks[1], unsigned{_MCW_EM});
        }
        EXPECT_EQ(after, unmasked) << mask;
    }
}

}  // namespace

namespace {

TEST(Converter, EqualBitmapsShareOneImageWhenTheDocumentReusesImages) {
    constexpr int kSide = 8;
    std::vector<uint32_t> pixels(kSide * kSide);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 3 ? 0x2060E0 : 0xF0C020;
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB};
        for (const int x : {20, 200}) {
            StretchDIBits(dc, x, 40, 100, 100, 0, 0, kSide, kSide, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        }
    });
    for (const bool reuse : {true, false}) {
        PDF::CPDFDocument document;
        auto& options = document.GetSettings().options;
        options = reuse ? options | PDF::EngineOption::ReuseImages : options & ~PDF::EngineOption::ReuseImages;
        document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
        ScratchFolder folder;
        ASSERT_TRUE(document.SaveToFile(folder.Path("images.pdf").c_str(), nullptr));
        // pdfimages lists each drawing of an image with the object it draws.
        const std::string list = folder.Output("pdfimages -list images.pdf");
        const std::regex drawing(R"(\n\s*1\s+\d+\s+image\s+8\s+8\s.*?\s(\d+)\s+0\s+\d+\s+\d+)");
        std::set<std::string> objects;
        size_t drawings = 0;
        for (std::sregex_iterator i(list.begin(), list.end(), drawing), end; i != end; ++i) {
            objects.insert((*i)[1]);
            ++drawings;
        }
        EXPECT_EQ(drawings, 2u) << list;
        EXPECT_EQ(objects.size(), reuse ? 1u : 2u) << list;
    }
}

}  // namespace

namespace {

/// The metafile with `record` put before its end record.
Win::UniqueMetafile WithRecord(HENHMETAFILE metafile, const std::vector<uint8_t>& record) {
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    std::vector<uint8_t> bits(size);
    GetEnhMetaFileBits(metafile, size, bits.data());
    size_t at = 0;
    while (at + 8 <= bits.size()) {
        uint32_t type = 0;
        uint32_t length = 0;
        std::memcpy(&type, &bits[at], 4);
        std::memcpy(&length, &bits[at + 4], 4);
        if (type == EMR_EOF || length == 0) break;
        at += length;
    }
    bits.insert(bits.begin() + static_cast<std::ptrdiff_t>(at), record.begin(), record.end());
    auto* header = reinterpret_cast<ENHMETAHEADER*>(bits.data());
    header->nBytes = static_cast<DWORD>(bits.size());
    header->nRecords += 1;
    return Win::UniqueMetafile(SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data()));
}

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

template <class T>
void PutAt(std::vector<uint8_t>& record, size_t offset, const T& value) {
    std::memcpy(&record[offset], &value, sizeof value);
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

/// A drawing on a metafile's device context, named for the failure message.
struct DrawingCase {
    const char* name;
    std::function<void(HDC)> draw;
};

/// Records each drawing with a 60-pixel Arial selected and expects its page to differ from GDI's playback in
/// fewer than `share` of the pixels.
void ExpectPlaybackLook(std::span<const DrawingCase> cases, double share) {
    for (const DrawingCase& test : cases) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 60));
            test.draw(dc);
            DeleteObject(SelectObject(dc, old));
        });
        ScratchFolder folder;
        EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), share) << test.name;
    }
}

// Text that GDI places with more than a width for each character: a condensed font, an anisotropic mapping that
// moves the characters but does not stretch them, characters of a right-to-left script in the order in which they
// are read, and glyphs that no character stands for.
TEST(Converter, TextLooksAsGdiPlaysIt) {
    const DrawingCase cases[] = {
        {"a condensed font",
         [](HDC dc) {
             LOGFONTW font{};
             font.lfHeight = -60;
             font.lfWidth = 12;
             wcscpy(font.lfFaceName, L"Arial");
             DeleteObject(SelectObject(dc, CreateFontIndirectW(&font)));
             TextOutW(dc, 40, 100, L"Narrow", 6);
         }},
        {"an anisotropic mapping",
         [](HDC dc) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 100, 100, nullptr);
             SetViewportExtEx(dc, 250, 100, nullptr);
             TextOutW(dc, 5, 80, L"Wide", 4);
         }},
        {"Hebrew between Latin words",
         [](HDC dc) {
             DeleteObject(SelectObject(dc, MakeFont(L"DejaVu Sans", 50)));
             TextOutW(dc, 20, 100, L"ab \x05E9\x05DC\x05D5\x05DD cd", 10);
         }},
        {"text read from right to left",
         [](HDC dc) {
             DeleteObject(SelectObject(dc, MakeFont(L"DejaVu Sans", 50)));
             ExtTextOutW(dc, 20, 100, ETO_RTLREADING, nullptr, L"\x05D0\x05D1\x05D2 12 xy", 9, nullptr);
         }},
        {"text read from right to left by the alignment",
         [](HDC dc) {
             DeleteObject(SelectObject(dc, MakeFont(L"DejaVu Sans", 50)));
             SetTextAlign(dc, TA_RTLREADING);
             TextOutW(dc, 20, 100, L"\x05D3\x05D4 34 zw", 8);
         }},
        {"glyphs without characters",
         [](HDC dc) {
             WORD glyphs[3] = {};
             GetGlyphIndicesW(dc, L"AB", 2, glyphs, 0);
             glyphs[2] = glyphs[1];
             glyphs[1] = UnmappedGlyph(dc);
             ExtTextOutW(dc, 40, 100, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(glyphs), 3, nullptr);
         }},
    };
    // Poppler and GDI smooth the outlines of glyphs differently: their edges are most of what differs.
    ExpectPlaybackLook(cases, 0.015);
}

/// An ExtTextOutW record of `text` at (x, y) with a horizontal and a vertical advance for each character, in the
/// font selected last.
std::vector<uint8_t> TwoWayTextRecord(int x, int y, std::wstring_view text, std::span<const int32_t> advances) {
    constexpr size_t kStringAt = 76;
    const size_t dxAt = kStringAt + (text.size() * 2 + 3) / 4 * 4;
    std::vector<uint8_t> record(dxAt + advances.size_bytes());
    const auto put = [&](size_t offset, auto value) { std::memcpy(&record[offset], &value, sizeof value); };
    put(0, uint32_t{EMR_EXTTEXTOUTW});
    put(4, static_cast<uint32_t>(record.size()));
    put(8, RECTL{0, 0, kWidth, kHeight});
    put(24, int32_t{GM_COMPATIBLE});
    put(28, 1.0F);
    put(32, 1.0F);
    put(36, POINTL{x, y});
    put(44, static_cast<uint32_t>(text.size()));
    put(48, static_cast<uint32_t>(kStringAt));
    put(52, uint32_t{ETO_PDY});
    put(72, static_cast<uint32_t>(dxAt));
    std::memcpy(&record[kStringAt], text.data(), text.size() * 2);
    std::memcpy(&record[dxAt], advances.data(), advances.size_bytes());
    return record;
}

TEST(Converter, VerticalAdvancesMoveTheCharactersAfterThem) {
    auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) { SelectObject(dc, MakeFont(L"Arial", 60)); });
    const int32_t advances[] = {40, -15, 40, -15, 40, 20, 40, 0};
    metafile = WithRecord(metafile.Get(), TwoWayTextRecord(40, 150, L"Step", advances));
    ScratchFolder folder;
    EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.01);
}

}  // namespace

namespace {

TEST(Converter, RightToLeftLayoutsMirrorThePictureButNotItsText) {
    for (const DWORD layout : {DWORD{LAYOUT_RTL}, DWORD{LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED}}) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            SetLayout(dc, layout);
            MemoryBitmap picture(dc, 64, 24, PaintPicture);
            FillBox(picture.dc, 0, 0, 16, 64, RGB(20, 160, 60));
            StretchBlt(dc, 250, 20, 128, 64, picture.dc, 0, 0, 64, 64, SRCCOPY);
            HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(200, 40, 40)));
            Rectangle(dc, 20, 20, 120, 80);
            const POINT triangle[3] = {{20, 200}, {150, 120}, {150, 250}};
            Polygon(dc, triangle, 3);
            IntersectClipRect(dc, 200, 150, 300, 250);
            Ellipse(dc, 180, 130, 320, 270);
            DeleteObject(SelectObject(dc, old));
            HGDIOBJ oldFont = SelectObject(dc, MakeFont(L"Arial", 40));
            TextOutW(dc, 20, 100, L"Left", 4);
            DeleteObject(SelectObject(dc, oldFont));
        });
        ScratchFolder folder;
        // Wine puts mirrored bitmaps a pixel further left than the shapes around them.
        EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.015) << layout;
    }
}

}  // namespace

namespace {

class ProgressLog final : public PDF::IProgress {
public:
    void SetProgress(double percent) override { reports.push_back(percent); }
    bool IsCancelled() override { return false; }
    std::vector<double> reports;
};

TEST(Converter, ProgressRisesWithTheRecordsPlayed) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        for (int i = 0; i < 7; ++i)
            SetPixelV(dc, i, i, RGB(0, 0, 0));
    });
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile.Get(), sizeof header, &header);
    PDF::CPDFDocument document;
    ProgressLog log;
    document.InsertPageFromEMF(0, &log, {}, 0, 0, metafile.Get());
    // The header, the pixels and the end record: one report before the records and one after each.
    ASSERT_EQ(log.reports.size(), header.nRecords + 1);
    for (size_t i = 0; i < log.reports.size(); ++i)
        EXPECT_NEAR(log.reports[i], 100.0 * double(i) / header.nRecords, 1e-9);
}

}  // namespace

namespace {

// A bold that the installed face lacks is imitated on the regular face when the document asks: the glyphs are
// filled and stroked.
TEST(Converter, BoldThatTheFaceLacksIsImitatedWhenTheDocumentAsks) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        LOGFONTW font{};
        font.lfHeight = -40;
        font.lfWeight = FW_BOLD;
        wcscpy(font.lfFaceName, L"Noto Mono");
        HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
        TextOutW(dc, 20, 100, L"Heavy", 5);
        DeleteObject(SelectObject(dc, old));
    });
    for (const bool imitate : {false, true}) {
        PDF::CPDFDocument document;
        auto& options = document.GetSettings().options;
        options = imitate ? options | PDF::EngineOption::FontNameStyles : options & ~PDF::EngineOption::FontNameStyles;
        document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
        ScratchFolder folder;
        ASSERT_TRUE(document.SaveToFile(folder.Path("bold.pdf").c_str(), nullptr));
        const std::string content = PageContent(folder, "bold.pdf");
        EXPECT_EQ(content.find(" 2 Tr") != std::string::npos, imitate) << content;
        EXPECT_NE(folder.Output("pdftotext bold.pdf -").find("Heavy"), std::string::npos);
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
    folder.Output("qpdf --qdf --object-streams=disable pattern.pdf plain.pdf");
    const std::string file = folder.Read("plain.pdf");
    EXPECT_NE(file.find("/ca .25"), std::string::npos) << file;
    EXPECT_NE(PageContent(folder, "pattern.pdf").find(".0784314 .627451 .235294 rg"), std::string::npos);
}

}  // namespace

namespace {

/// The rows of a picture of the page's size in which column `x` is darker than mid grey.
int DarkRowsAt(const std::vector<uint8_t>& pixels, int x) {
    int rows = 0;
    for (int y = 0; y < kHeight && !pixels.empty(); ++y) {
        const uint8_t* pixel = &pixels[(size_t(y) * kWidth + x) * 3];
        if (pixel[0] + pixel[1] + pixel[2] < 3 * 128) ++rows;
    }
    return rows;
}

// Spaces leave only the bar, which GDI draws as thick as the font says, the strikeout thinner than the underline.
TEST(Converter, UnderlineAndStrikeoutAreAsThickAsGdiDrawsThem) {
    for (const bool strikeout : {false, true}) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            LOGFONTW font{};
            font.lfHeight = -200;
            font.lfUnderline = !strikeout;
            font.lfStrikeOut = strikeout;
            wcscpy(font.lfFaceName, L"Arial");
            HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
            TextOutW(dc, 20, 20, L"      ", 6);
            DeleteObject(SelectObject(dc, old));
        });
        ScratchFolder folder;
        const int played = DarkRowsAt(PlayedPixels(metafile.Get()), kWidth / 4);
        ASSERT_GT(played, 2) << strikeout;
        EXPECT_NEAR(DarkRowsAt(RenderedPixels(metafile.Get(), folder), kWidth / 4), played, 1) << strikeout;
    }
}

TEST(Converter, DocumentOptionsLeaveOutBlankTextAndClipsThatTheTextKeepsInside) {
    struct Case {
        const char* name;
        PDF::EngineOption option;
        const wchar_t* text;
        UINT textOptions;
        RECT box;
        bool drawsText;
        bool clipsText;
    };
    constexpr RECT kWide{0, 0, kWidth, kHeight};
    constexpr RECT kNarrow{40, 40, 70, 140};
    const Case cases[] = {
        {"blank text", PDF::EngineOption::DropBlankText, L" \t ", 0, {}, false, false},
        {"blank text on a background", PDF::EngineOption::DropBlankText, L"   ", ETO_OPAQUE, kWide, true, false},
        {"a text inside its clip", PDF::EngineOption::UnclippedTextInsideBox, L"Inside", ETO_CLIPPED, kWide, true,
         false},
        {"a text beyond its clip", PDF::EngineOption::UnclippedTextInsideBox, L"Beyond", ETO_CLIPPED, kNarrow, true,
         true},
    };
    for (const Case& test : cases) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 40));
            SetBkMode(dc, TRANSPARENT);
            ExtTextOutW(dc, 40, 60, test.textOptions, &test.box, test.text, UINT(wcslen(test.text)), nullptr);
            DeleteObject(SelectObject(dc, old));
        });
        for (const bool set : {false, true}) {
            PDF::CPDFDocument document;
            auto& options = document.GetSettings().options;
            options = set ? options | test.option : options & ~test.option;
            document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile.Get());
            ScratchFolder folder;
            ASSERT_TRUE(document.SaveToFile(folder.Path("options.pdf").c_str(), nullptr));
            const std::string content = PageContent(folder, "options.pdf");
            const bool text = content.find("BT") != std::string::npos;
            const bool clip = content.find(" W") != std::string::npos;
            EXPECT_EQ(text, test.drawsText || !set) << test.name << "\n" << content;
            EXPECT_EQ(clip, (test.clipsText || !set) && test.textOptions == ETO_CLIPPED) << test.name << "\n"
                                                                                         << content;
        }
    }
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

// A world transform that turns takes every point of a box shape with it, in a path of its own or in one that the
// metafile builds. The page is held to GDI's playback of the same boxes as polygons, whose points every GDI turns.
TEST(Converter, BoxShapesTurnWithTheWorld) {
    const auto turn = [](HDC dc) {
        SetGraphicsMode(dc, GM_ADVANCED);
        const XFORM turned{0.866F, 0.5F, -0.5F, 0.866F, 150, 20};
        SetWorldTransform(dc, &turned);
    };
    const auto box = [](HDC dc, int left, int top, int right, int bottom, bool asPolygon) {
        const POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        asPolygon ? Polygon(dc, corners, 4) : Rectangle(dc, left, top, right, bottom);
    };
    struct Case {
        const char* name;
        std::function<void(HDC, bool)> draw;
    };
    const Case cases[] = {
        {"a rectangle",
         [&](HDC dc, bool asPolygon) {
             turn(dc);
             SelectObject(dc, GetStockObject(NULL_PEN));
             HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(200, 40, 40)));
             box(dc, 10, 10, 200, 100, asPolygon);
             DeleteObject(SelectObject(dc, old));
         }},
        {"rectangles in a path that is filled",
         [&](HDC dc, bool asPolygon) {
             turn(dc);
             HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(40, 40, 200)));
             BeginPath(dc);
             box(dc, 10, 10, 200, 100, asPolygon);
             box(dc, 30, 130, 120, 200, asPolygon);
             EndPath(dc);
             FillPath(dc);
             DeleteObject(SelectObject(dc, old));
         }},
    };
    for (const Case& test : cases) {
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) { test.draw(dc, false); });
        const auto reference = RecordMetafile(kWidth, kHeight, [&](HDC dc) { test.draw(dc, true); });
        ScratchFolder folder;
        EXPECT_LT(DifferenceFrom(metafile.Get(), folder, PlayedPixels(reference.Get())), 0.01) << test.name;
    }
}

/// The metafile with the graphics mode of its text records set to `mode`, as writers other than GDI may have it.
Win::UniqueMetafile WithTextMode(HENHMETAFILE metafile, int32_t mode) {
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    std::vector<uint8_t> bits(size);
    GetEnhMetaFileBits(metafile, size, bits.data());
    for (size_t at = 0; at + 8 <= bits.size();) {
        uint32_t type = 0;
        uint32_t length = 0;
        std::memcpy(&type, &bits[at], 4);
        std::memcpy(&length, &bits[at + 4], 4);
        if (length == 0) break;
        if (type == EMR_EXTTEXTOUTW) std::memcpy(&bits[at + 24], &mode, sizeof mode);
        at += length;
    }
    return Win::UniqueMetafile(SetEnhMetaFileBits(size, bits.data()));
}

// Text under a world transform that turns reads along the turned baseline. Text of the compatible graphics mode,
// which GDI itself never records under such a transform, turns as that of the advanced mode does: Wine's playback
// stands its glyphs upright along the baseline instead.
TEST(Converter, TextTurnsWithATurnedWorld) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        SetGraphicsMode(dc, GM_ADVANCED);
        const XFORM turned{0.866F, 0.5F, -0.5F, 0.866F, 120, 20};
        SetWorldTransform(dc, &turned);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 50));
        TextOutW(dc, 10, 40, L"Turned", 6);
        DeleteObject(SelectObject(dc, old));
    });
    const auto advanced = WithTextMode(metafile.Get(), GM_ADVANCED);
    const std::vector<uint8_t> played = PlayedPixels(advanced.Get());
    for (const int32_t mode : {GM_ADVANCED, GM_COMPATIBLE}) {
        const auto recorded = WithTextMode(metafile.Get(), mode);
        ScratchFolder folder;
        EXPECT_LT(DifferenceFrom(recorded.Get(), folder, played), 0.03) << mode;
    }
}

TEST(Converter, TextMirrorsWithTheWorld) {
    // Mirrored across, the glyphs read backwards where they stand; the world transform is not turned into a half
    // turn. (Wine's GDI places slanted and upside-down text elsewhere than its world transform puts it, so only
    // this mirror can be held against its drawing.)
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        SetGraphicsMode(dc, GM_ADVANCED);
        const XFORM mirror{-1, 0, 0, 1, kWidth, 0};
        SetWorldTransform(dc, &mirror);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, MakeFont(L"Arial", 90));
        TextOutW(dc, 40, 80, L"World", 5);
        DeleteObject(SelectObject(dc, old));
    });
    ScratchFolder folder;
    EXPECT_LT(DifferenceFromPlayback(metafile.Get(), folder), 0.03);
}

}  // namespace
