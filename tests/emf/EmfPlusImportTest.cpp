#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>

#include "emf/MetafileFixtures.h"
#include "platform/GdiPlus.h"
#include "support/EmfPlusWriter.h"

namespace {

using Testing::AtResolution;
using Testing::EmfPlusComment;
using Testing::EmfPlusData;
using Testing::EmfPlusRecord;
using Testing::RecordMetafile;
using Testing::ScratchFolder;
using Testing::UnmappedGlyph;

constexpr uint32_t kVersion = 0xDBC01002;
constexpr int kWidth = 200;
constexpr int kHeight = 100;

void Comment(HDC dc, const PDF::Bytes& records) {
    PDF::Bytes data{'E', 'M', 'F', '+'};
    PDF::Append(data, records);
    GdiComment(dc, static_cast<UINT>(data.size()), data.data());
}

PDF::Bytes Header() {
    return EmfPlusRecord(0x4001, 0, EmfPlusData().U32(kVersion).U32(1).U32(96).U32(96));
}

PDF::Bytes FillRect(uint32_t argb, float x, float y, float width, float height) {
    return EmfPlusRecord(0x400A, 0x8000, EmfPlusData().U32(argb).U32(1).Floats({x, y, width, height}));
}

void GdiRect(HDC dc, COLORREF color, RECT rect) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

struct Picture {
    unsigned width = 0, height = 0;
    std::string pixels;

    /// Red, green and blue at a reference-device pixel, as 0xRRGGBB.
    uint32_t At(unsigned x, unsigned y) const {
        const auto* pixel = reinterpret_cast<const uint8_t*>(pixels.data()) + (y * width + x) * 3;
        return uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
    }
};

const std::string kReferencePixels =
    "-scale-to-x " + std::to_string(kWidth) + " -scale-to-y " + std::to_string(kHeight);

/// The command that draws page.pdf into picture.ppm with poppler, by default at one pixel for each pixel of the
/// reference device.
std::string Poppler(const std::string& scale = kReferencePixels) {
    return "pdftoppm -singlefile -aa no -aaVector no " + scale + " page.pdf picture";
}

/// The metafile as a page, drawn by `render`.
Picture Draw(HENHMETAFILE metafile, const ScratchFolder& folder, const std::string& render = Poppler()) {
    PDF::CPDFDocument document;
    document.SetUseEmfPlus(true);
    document.InsertPageFromEMF(0, nullptr, {}, 0, 0, metafile);
    const std::wstring path = folder.Path("page.pdf");
    EXPECT_TRUE(document.SaveToFile(path.c_str(), nullptr));
    folder.Output(render);
    Picture picture;
    const std::string file = folder.Read("picture.ppm");
    int header = 0;
    unsigned maximum = 0;
    if (std::sscanf(file.c_str(), "P6 %u %u %u%n", &picture.width, &picture.height, &maximum, &header) == 3)
        picture.pixels = file.substr(static_cast<size_t>(header) + 1);
    return picture;
}

TEST(EmfPlusImport, DrawsEmfPlusRecordsInPlaceOfTheirGdiFallbackUntilGetDC) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        Comment(dc, EmfPlusComment({Header(), FillRect(0xFFFF0000, 10, 10, 40, 40)}));
        // The fallback of the drawing above, which must not show.
        GdiRect(dc, RGB(0, 0, 255), {10, 10, 50, 50});
        Comment(dc, EmfPlusComment({FillRect(0x80000000, 60, 10, 40, 40), EmfPlusRecord(0x4004, 0, {})}));
        // Drawing that GDI is handed back for.
        GdiRect(dc, RGB(0, 255, 0), {110, 10, 150, 50});
    });
    ASSERT_TRUE(metafile);
    ScratchFolder folder;
    const Picture picture = Draw(metafile.Get(), folder);
    ASSERT_EQ(picture.width, static_cast<unsigned>(kWidth));
    EXPECT_EQ(picture.At(30, 30), 0xFF0000u);
    // Black at half opacity over white.
    const uint32_t grey = picture.At(80, 30);
    EXPECT_NEAR(static_cast<int>(grey & 0xFF), 127, 2);
    EXPECT_EQ(picture.At(130, 30), 0x00FF00u);
    EXPECT_EQ(picture.At(30, 80), 0xFFFFFFu);
}

TEST(EmfPlusImport, FillsWithHatchPatterns) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        const PDF::Bytes cross = EmfPlusData().U32(kVersion).U32(1).U32(4).U32(0xFF0000FF).U32(0xFFFFFF00);
        Comment(dc, EmfPlusComment({Header(), EmfPlusRecord(0x4008, 0x0105, cross),
                                    EmfPlusRecord(0x400A, 0, EmfPlusData().U32(5).U32(1).Floats({10, 10, 80, 80}))}));
    });
    ASSERT_TRUE(metafile);
    ScratchFolder folder;
    // One pixel to a point, so that the cells of eight points tile the picture without resampling.
    const Picture picture = Draw(metafile.Get(), folder, Poppler("-r 72"));
    ASSERT_GT(picture.width, 70u);
    // Where a cell's edge falls between pixels the renderer blends its neighbours, but only ever yellow, blue and
    // white, whose red and green are alike.
    size_t blue = 0, yellow = 0, other = 0;
    for (unsigned y = 16; y < 56; ++y) {
        for (unsigned x = 16; x < 56; ++x) {
            const uint32_t colour = picture.At(x, y);
            (colour == 0x0000FF ? blue : colour == 0xFFFF00 ? yellow : other)++;
            EXPECT_EQ(colour >> 16, colour >> 8 & 0xFF) << x << ", " << y;
        }
    }
    EXPECT_GT(blue, 300u);
    EXPECT_GT(yellow, 2 * blue);
    EXPECT_LT(other, blue + yellow);
    EXPECT_EQ(folder.Output("qpdf --check page.pdf 2>&1 | grep -i warning; true"), "");
}

TEST(EmfPlusImport, FillsWithLinearGradients) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        const PDF::Bytes gradient = EmfPlusData()
                                        .U32(kVersion)
                                        .U32(4)
                                        .U32(0)
                                        .U32(0)
                                        .Floats({0, 0, 200, 100})
                                        .U32(0xFFFF0000)
                                        .U32(0xFF0000FF)
                                        .U32(0)
                                        .U32(0);
        Comment(dc, EmfPlusComment({Header(), EmfPlusRecord(0x4008, 0x0103, gradient),
                                    EmfPlusRecord(0x400A, 0, EmfPlusData().U32(3).U32(1).Floats({0, 0, 200, 100}))}));
    });
    ASSERT_TRUE(metafile);
    ScratchFolder folder;
    // Poppler places a shading pattern inside a tiling pattern in the page's space rather than the tiling
    // pattern's, so MuPDF draws this one.
    const Picture picture = Draw(
        metafile.Get(), folder,
        "mutool draw -q -o picture.ppm -w " + std::to_string(kWidth) + " -h " + std::to_string(kHeight) + " page.pdf");
    ASSERT_EQ(picture.width, static_cast<unsigned>(kWidth));
    // Red on the left, blue on the right, half of each in the middle.
    const auto red = [&](unsigned x) { return static_cast<int>(picture.At(x, 50) >> 16); };
    const auto blue = [&](unsigned x) { return static_cast<int>(picture.At(x, 50) & 0xFF); };
    EXPECT_GT(red(5), 235);
    EXPECT_LT(blue(5), 20);
    EXPECT_NEAR(red(100), 128, 8);
    EXPECT_NEAR(blue(100), 128, 8);
    EXPECT_GT(blue(195), 235);
    EXPECT_LT(picture.At(100, 50) >> 8 & 0xFF, 8u);
    EXPECT_EQ(folder.Output("qpdf --check page.pdf 2>&1 | grep -i warning; true"), "");
}

/// The bytes of an EMF+ image object that holds a bitmap of 32-bit ARGB pixels, rows top first.
PDF::Bytes ArgbBitmap(uint32_t width, uint32_t height, const std::function<uint32_t(uint32_t, uint32_t)>& pixel) {
    constexpr uint32_t kArgb32 = 0x0026200A;
    EmfPlusData image;
    image.U32(kVersion).U32(1).U32(width).U32(height).U32(4 * width).U32(kArgb32).U32(0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            image.U32(pixel(x, y));
    }
    return image.bytes();
}

TEST(EmfPlusImport, TilesTextureBrushesAcrossTheFill) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        // Red on the left half of the tile, blue on the right; mirrored in x, so that every second tile is blue
        // on its left.
        const PDF::Bytes tile =
            ArgbBitmap(20, 20, [](uint32_t x, uint32_t) { return x < 10 ? 0xFFFF0000 : 0xFF0000FF; });
        const PDF::Bytes texture = EmfPlusData().U32(kVersion).U32(2).U32(0).U32(1).Bytes(tile);
        Comment(dc, EmfPlusComment({Header(), EmfPlusRecord(0x4008, 0x0101, texture),
                                    EmfPlusRecord(0x400A, 0, EmfPlusData().U32(1).U32(1).Floats({0, 0, 200, 100}))}));
    });
    ASSERT_TRUE(metafile);
    ScratchFolder folder;
    const Picture picture = Draw(metafile.Get(), folder);
    ASSERT_EQ(picture.width, static_cast<unsigned>(kWidth));
    EXPECT_EQ(picture.At(5, 50), 0xFF0000u);
    EXPECT_EQ(picture.At(15, 50), 0x0000FFu);
    EXPECT_EQ(picture.At(25, 50), 0x0000FFu);
    EXPECT_EQ(picture.At(35, 50), 0xFF0000u);
    EXPECT_EQ(picture.At(45, 90), 0xFF0000u);
    EXPECT_EQ(folder.Output("qpdf --check page.pdf 2>&1 | grep -i warning; true"), "");
}

TEST(EmfPlusImport, DrawsImageObjectsOfTheSamePixelsAsOneImage) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        constexpr uint32_t kPixelUnit = 2;
        const PDF::Bytes image = ArgbBitmap(4, 4, [](uint32_t, uint32_t) { return 0xFF0000FF; });
        const auto draw = [](uint16_t id, float x) {
            return EmfPlusRecord(0x401A, id, EmfPlusData().U32(0).U32(kPixelUnit).Floats({0, 0, 4, 4, x, 10, 40, 40}));
        };
        Comment(dc, EmfPlusComment({Header(), EmfPlusRecord(0x4008, 0x0501, image),
                                    EmfPlusRecord(0x4008, 0x0502, image), draw(1, 10), draw(2, 60)}));
    });
    ASSERT_TRUE(metafile);
    ScratchFolder folder;
    const Picture picture = Draw(metafile.Get(), folder);
    ASSERT_EQ(picture.width, static_cast<unsigned>(kWidth));
    EXPECT_EQ(picture.At(15, 15), 0x0000FFu);
    EXPECT_EQ(picture.At(65, 15), 0x0000FFu);
    EXPECT_EQ(folder.Output("qpdf --qdf --object-streams=disable page.pdf - | grep -c '/Subtype /Image'"), "1\n");
}

/// An EMF+ image object of a Windows metafile behind a placeable header that gives it 100 units square: white with
/// red on its left half, and whatever `drawMore` adds.
template <class Draw>
PDF::Bytes WindowsMetafileImage(Draw drawMore) {
    HDC recorder = CreateMetaFileW(nullptr);
    if (!recorder) return {};
    SetMapMode(recorder, MM_ANISOTROPIC);
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    SetWindowExtEx(recorder, 100, 100, nullptr);
    SelectObject(recorder, GetStockObject(NULL_PEN));
    SelectObject(recorder, GetStockObject(WHITE_BRUSH));
    Rectangle(recorder, 0, 0, 101, 101);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(recorder, red);
    Rectangle(recorder, 0, 0, 51, 101);
    drawMore(recorder);
    HMETAFILE windowsMetafile = CloseMetaFile(recorder);
    DeleteObject(red);
    if (!windowsMetafile) return {};
    PDF::Bytes bits(GetMetaFileBitsEx(windowsMetafile, 0, nullptr));
    GetMetaFileBitsEx(windowsMetafile, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(windowsMetafile);
    // Behind the placeable header that EMF+ writers put in front of it.
    constexpr uint32_t kPlaceableKey = 0x9AC6CDD7, kWmfPlaceable = 2;
    const PDF::Bytes placeable = EmfPlusData().U32(kPlaceableKey).U16(0).Shorts({0, 0, 100, 100}).U16(96).U32(0).U16(0);
    PDF::Bytes data = placeable;
    PDF::Append(data, bits);
    return EmfPlusData().U32(kVersion).U32(2).U32(kWmfPlaceable).U32(static_cast<uint32_t>(data.size())).Bytes(data);
}

TEST(EmfPlusImport, DrawsWindowsMetafilesInsideImageObjects) {
    const auto nothingMore = [](HDC) {};
    // The placeable header sizes the metafile, not the bounds of its records, which here reach past its window.
    const auto pastTheWindow = [](HDC recorder) {
        SelectObject(recorder, GetStockObject(BLACK_BRUSH));
        Rectangle(recorder, 150, -100, 300, 250);
    };
    for (const PDF::Bytes& image : {WindowsMetafileImage(nothingMore), WindowsMetafileImage(pastTheWindow)}) {
        ASSERT_FALSE(image.empty());
        const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
            constexpr uint32_t kPixelUnit = 2;
            Comment(
                dc,
                EmfPlusComment(
                    {Header(), EmfPlusRecord(0x4008, 0x0501, image),
                     EmfPlusRecord(0x401A, 1,
                                   EmfPlusData().U32(0).U32(kPixelUnit).Floats({0, 0, 100, 100, 20, 20, 80, 60}))}));
        });
        ASSERT_TRUE(metafile);
        ScratchFolder folder;
        const Picture picture = Draw(metafile.Get(), folder);
        ASSERT_EQ(picture.width, static_cast<unsigned>(kWidth));
        EXPECT_EQ(picture.At(30, 50), 0xFF0000u);
        EXPECT_EQ(picture.At(55, 50), 0xFF0000u);
        EXPECT_EQ(picture.At(65, 50), 0xFFFFFFu);
        EXPECT_EQ(picture.At(95, 50), 0xFFFFFFu);
        EXPECT_EQ(picture.At(10, 50), 0xFFFFFFu);
        EXPECT_EQ(folder.Output("qpdf --check page.pdf 2>&1 | grep -i warning; true"), "");
    }
}

/// A metafile that draws one string in the font family given.
constexpr uint32_t kPixelUnit = 2;

/// A string in a font of the family and unit, laid out by the string format object's data if there is one.
Win::UniqueMetafile StringInFamily(std::u16string_view family, uint32_t unit = kPixelUnit,
                                   const PDF::Bytes& format = {}) {
    return RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        constexpr uint32_t kNoFormat = 0xFFFFFFFF, kFormatId = 2;
        const PDF::Bytes font = EmfPlusData()
                                    .U32(kVersion)
                                    .F(16)
                                    .U32(unit)
                                    .U32(0)
                                    .U32(0)
                                    .U32(static_cast<uint32_t>(family.size()))
                                    .Text(family);
        const std::u16string text = u"Quick brown foxes jump";
        const PDF::Bytes string = EmfPlusData()
                                      .U32(0xFF000000)
                                      .U32(format.empty() ? kNoFormat : kFormatId)
                                      .U32(static_cast<uint32_t>(text.size()))
                                      .Floats({10, 10, 120, 80})
                                      .Text(text);
        PDF::Bytes records = EmfPlusComment({Header(), EmfPlusRecord(0x4008, 0x0601, font)});
        if (!format.empty()) PDF::Append(records, EmfPlusRecord(0x4008, 0x0700 | kFormatId, format));
        PDF::Append(records, EmfPlusRecord(0x401C, 0x8001, string));
        Comment(dc, records);
    });
}

TEST(EmfPlusImport, RefusesFontUnitsAndStringFormatSettingsThatGdiplusDoesNotDefine) {
    // GDI+ makes no font of a unit past millimetres and keeps its default for a setting past the last it defines:
    // the string of such a font is left out, and that of such a format is laid out as under no format at all.
    constexpr uint32_t kUnknown = 0x7FFFFFFF;
    const PDF::Bytes format = EmfPlusData()
                                  .U32(kVersion)
                                  .U32(0)         // flags
                                  .U32(0)         // language
                                  .U32(kUnknown)  // alignment
                                  .U32(kUnknown)  // line alignment
                                  .U32(kUnknown)  // digit substitution
                                  .U32(0)         // digit language
                                  .F(0)           // first tab offset
                                  .U32(kUnknown)  // hotkey prefix
                                  .Floats({0, 0, 0})
                                  .U32(kUnknown)  // trimming
                                  .U32(0)
                                  .U32(0);
    for (const auto& [unit, withFormat, drawn] :
         {std::tuple{kUnknown, false, false}, std::tuple{kPixelUnit, true, true}}) {
        const auto metafile = StringInFamily(u"Arial", unit, withFormat ? format : PDF::Bytes{});
        ASSERT_TRUE(metafile);
        ScratchFolder folder;
        Draw(metafile.Get(), folder);
        const std::string words = folder.Output("pdftotext page.pdf -");
        EXPECT_EQ(words.find("Quick") != std::string::npos, drawn) << unit << words;
        EXPECT_EQ(folder.Output("qpdf --check page.pdf 2>&1 | grep -i warning; true"), "");
    }
}

TEST(EmfPlusImport, ClipsEveryDrawingToTheUnionOfRegionsAsGdiplusWorksItOut) {
    const auto clipRect = [](uint16_t mode, std::initializer_list<float> rect) {
        return EmfPlusRecord(0x4032, static_cast<uint16_t>(mode << 8), EmfPlusData().Floats(rect));
    };
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        Comment(dc, EmfPlusComment({Header(), clipRect(0, {10, 10, 40, 40}), clipRect(2, {100, 50, 40, 40}),
                                    FillRect(0xFFFF0000, 0, 0, 200, 100), FillRect(0xFF0000FF, 100, 0, 100, 100)}));
    });
    ScratchFolder folder;
    const Picture picture = Draw(metafile.Get(), folder);
    ASSERT_EQ(picture.width, static_cast<unsigned>(kWidth));
    EXPECT_EQ(picture.At(20, 20), 0xFF0000u);
    EXPECT_EQ(picture.At(120, 70), 0x0000FFu);
    for (const auto& [x, y] : {std::pair{5u, 5u}, {60u, 20u}, {150u, 20u}, {120u, 95u}})
        EXPECT_EQ(picture.At(x, y), 0xFFFFFFu) << x << ", " << y;
}

TEST(EmfPlusImport, DrawsDriverStringGlyphsThatNoCharacterStandsFor) {
    WORD glyph = 0;
    const auto metafile = RecordMetafile(kWidth, kHeight, [&](HDC dc) {
        LOGFONTW arial{};
        arial.lfHeight = -60;
        wcscpy(arial.lfFaceName, L"Arial");
        const HGDIOBJ previous = SelectObject(dc, CreateFontIndirectW(&arial));
        glyph = UnmappedGlyph(dc);
        DeleteObject(SelectObject(dc, previous));
        constexpr uint32_t kPixelUnit = 2;
        const std::u16string family = u"Arial";
        const PDF::Bytes font = EmfPlusData()
                                    .U32(kVersion)
                                    .F(60)
                                    .U32(kPixelUnit)
                                    .U32(0)
                                    .U32(0)
                                    .U32(static_cast<uint32_t>(family.size()))
                                    .Text(family);
        // Glyph indexes rather than characters, with no transform, at (60, 70).
        const PDF::Bytes glyphs = EmfPlusData().U32(0xFF000000).U32(0).U32(0).U32(1).U16(glyph).Floats({60, 70});
        Comment(dc,
                EmfPlusComment({Header(), EmfPlusRecord(0x4008, 0x0601, font), EmfPlusRecord(0x4036, 0x8001, glyphs)}));
    });
    ASSERT_NE(glyph, 0) << "the font has no glyph without a character";
    ScratchFolder folder;
    const Picture picture = Draw(metafile.Get(), folder);
    ASSERT_EQ(picture.width, static_cast<unsigned>(kWidth));
    unsigned inked = 0;
    for (unsigned y = 0; y < picture.height; ++y) {
        for (unsigned x = 0; x < picture.width; ++x)
            inked += picture.At(x, y) == 0 ? 1 : 0;
    }
    EXPECT_GT(inked, 20u);
}

TEST(EmfPlusImport, TakesFamiliesThatGdiplusDoesNotListFromTheProgramThatGdiFinds) {
    // GDI+ lists the family, under another case: nothing is added to the document's own collection.
    const auto listed = StringInFamily(u"liberation sans");
    PDF::CPDFDocument plain;
    plain.SetUseEmfPlus(true);
    plain.InsertPageFromEMF(0, nullptr, {}, 0, 0, listed.Get());
    EXPECT_EQ(plain.GetPrivateFonts().GetCollection().GetFamilyCount(), 0);
    // A family that GDI+ does not list: the program that GDI finds for its name goes into the collection.
    const auto substituted = StringInFamily(u"No Such Family");
    PDF::CPDFDocument document;
    document.SetUseEmfPlus(true);
    document.InsertPageFromEMF(0, nullptr, {}, 0, 0, substituted.Get());
    EXPECT_GE(document.GetPrivateFonts().GetCollection().GetFamilyCount(), 1);
}

TEST(EmfPlusImport, DrawsStringsAsSearchableTextWrappedInTheirRectangle) {
    const auto recorded = StringInFamily(u"Arial");
    ASSERT_TRUE(recorded);
    for (const double dpi : {96.0, 600.0}) {
        const auto metafile = AtResolution(recorded.Get(), dpi);
        ScratchFolder folder;
        const Picture picture = Draw(metafile.Get(), folder);
        ASSERT_EQ(picture.width, static_cast<unsigned>(kWidth)) << dpi;
        // The words are there, and none reaches past the rectangle from 10 to 130 pixels: the text needs more than
        // one line of its width.
        const std::string words = folder.Output("pdftotext -bbox page.pdf - | grep '<word'");
        for (const char* word : {">Quick<", ">brown<", ">foxes<", ">jump<"})
            EXPECT_NE(words.find(word), std::string::npos) << dpi << words;
        const double point = 72 / dpi;
        std::istringstream lines(words);
        std::string line;
        double lowest = 0;
        while (std::getline(lines, line)) {
            double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin,
                                  &yMin, &xMax, &yMax),
                      4)
                << line;
            EXPECT_GE(xMin, (10 - 2) * point) << dpi << line;
            EXPECT_LE(xMax, (130 + 2) * point) << dpi << line;
            lowest = std::max(lowest, yMax);
        }
        EXPECT_GT(lowest, (10 + 2 * 16) * point) << dpi << words;
        EXPECT_EQ(folder.Output("qpdf --check page.pdf 2>&1 | grep -i warning; true"), "");
    }
}

}  // namespace

// GDI+ puts back the device context's state when it takes over from GDI drawing: what GDI drew is under the EMF+
// drawing that follows, and the clip that GDI set does not cut it.
TEST(EmfPlusImport, GdiDrawingBeforeEmfPlusTakesOverStaysUnderItAndKeepsItsClipToItself) {
    const auto metafile = RecordMetafile(kWidth, kHeight, [](HDC dc) {
        Comment(dc, EmfPlusComment({Header(), EmfPlusRecord(0x4004, 0, {})}));
        SaveDC(dc);
        IntersectClipRect(dc, 0, 0, 50, 100);
        GdiRect(dc, RGB(0, 0, 255), {10, 10, 40, 40});
        RestoreDC(dc, -1);
        // An image drawn by XOR, which might be the start of a transparency that GDI programs make.
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        GdiRect(memory, RGB(0, 255, 0), {0, 0, 20, 20});
        BitBlt(dc, 120, 20, 20, 20, memory, 0, 0, SRCINVERT);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        Comment(dc, EmfPlusComment({FillRect(0xFFFF0000, 60, 10, 40, 40), FillRect(0xFFFF0000, 110, 10, 40, 40)}));
    });
    ASSERT_TRUE(metafile);
    ScratchFolder folder;
    const Picture picture = Draw(metafile.Get(), folder);
    ASSERT_EQ(picture.width, static_cast<unsigned>(kWidth));
    EXPECT_EQ(picture.At(25, 25), 0x0000FFu);
    EXPECT_EQ(picture.At(80, 30), 0xFF0000u);
    EXPECT_EQ(picture.At(130, 30), 0xFF0000u);
}
