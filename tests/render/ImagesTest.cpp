#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Samples.h"
#include "objects/filters/Encoders.h"
#include "objects/filters/Jpeg2000.h"
#include "objects/streams/MemoryStream.h"
#include "render/RenderContext.h"
#include "render/RenderFixture.h"
#include "render/RenderStream.h"
#include "render/bitmap/BitmapData.h"

namespace {

using namespace Testing;
using namespace std::literals;

/// A 2 x 2 image: red and green on the first row, blue and white on the second.
constexpr std::string_view kFourColours = "\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF"sv;

TEST(Images, PutTheFirstRowAtTheTopOfTheUnitSquare) {
    PdfBuilder file = PdfBuilder::OnePage("q 200 0 0 200 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>");
    file.Stream(5, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                std::string(kFourColours));
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 150), kRed);
    EXPECT_EQ(page.At(150, 150), kGreen);
    EXPECT_EQ(page.At(50, 50), kBlue);
    EXPECT_EQ(page.At(150, 50), kWhite);
}

TEST(Images, ScaleSixteenBitSamplesWithoutWrapping) {
    // Four grey samples across the page, highest first; each is its high byte in eight bits.
    PdfBuilder file = PdfBuilder::OnePage("q 200 0 0 200 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>");
    file.Stream(5, "/Subtype /Image /Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16",
                std::string("\xFF\xFF\x80\x00\x7F\xFF\x00\xFF", 8));
    RenderedPage page(file);
    EXPECT_EQ(page.At(25, 100), kWhite);
    EXPECT_EQ(page.At(75, 100), 0x808080u);
    EXPECT_EQ(page.At(125, 100), 0x7F7F7Fu);
    EXPECT_EQ(page.At(175, 100), kBlack);
}

TEST(Images, PaintMasksInTheFillColour) {
    // Samples of 0 paint: the left column of each row.
    PdfBuilder file = PdfBuilder::OnePage("0 0 1 rg q 200 0 0 200 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>");
    file.Stream(5, "/Subtype /Image /Width 2 /Height 2 /ImageMask true", std::string("\x40\x40", 2));
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 150), kBlue);
    EXPECT_EQ(page.At(150, 150), kWhite);
    EXPECT_EQ(page.At(50, 50), kBlue);
}

TEST(Images, PaintMasksAndImagesAtTheOpacityOfTheState) {
    // At half opacity over a red page: a blue stencil whose left column paints, and the four colours; a stencil
    // painted at full opacity in a colour keeps its own place and leaves the rest of the page as it was.
    struct Case {
        std::string_view opacity;
        std::string_view entries;
        std::string samples;
        std::array<PDF::DOM::Tools::Argb, 4> expected;  // upper left, upper right, lower left, lower right
    };
    const Case cases[] = {
        {"0.5", "/Width 2 /Height 2 /ImageMask true", "\x40\x40"s, {0x800080, kRed, 0x800080, kRed}},
        {"1", "/Width 2 /Height 2 /ImageMask true", "\x40\x40"s, {kBlue, kRed, kBlue, kRed}},
        {"0.5",
         "/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
         std::string(kFourColours),
         {kRed, 0x808000, 0x800080, 0xFF8080}},
    };
    for (const Case& test : cases) {
        PdfBuilder file = PdfBuilder::OnePage("1 0 0 rg 0 0 200 200 re f /G gs 0 0 1 rg q 200 0 0 200 0 0 cm /Im Do Q",
                                              "/XObject << /Im 5 0 R >> /ExtGState << /G 6 0 R >>");
        file.Stream(5, "/Subtype /Image " + std::string(test.entries), test.samples);
        file.Object(6, "<< /ca " + std::string(test.opacity) + " >>");
        RenderedPage page(file);
        const std::pair<double, double> places[] = {{50, 150}, {150, 150}, {50, 50}, {150, 50}};
        for (size_t i = 0; i < std::size(places); ++i) {
            const PDF::DOM::Tools::Argb found = page.At(places[i].first, places[i].second);
            for (int shift = 0; shift < 24; shift += 8)
                EXPECT_NEAR(found >> shift & 0xFF, test.expected[i] >> shift & 0xFF, 2)
                    << test.entries << " at opacity " << test.opacity << ", corner " << i;
        }
    }
}

TEST(Images, PaintMasksWithAPattern) {
    PdfBuilder file = PdfBuilder::OnePage("/Pattern cs /P scn q 200 0 0 200 0 0 cm /Im Do Q",
                                          "/XObject << /Im 5 0 R >> /Pattern << /P 6 0 R >>");
    file.Stream(5, "/Subtype /Image /Width 2 /Height 2 /ImageMask true", std::string("\x40\x40", 2));
    file.Stream(6, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                "0 1 0 rg 0 0 10 10 re f");
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 150), kGreen);
    EXPECT_EQ(page.At(150, 150), kWhite);

    // An inline mask too.
    PdfBuilder inlineMask = PdfBuilder::OnePage(
        "/Pattern cs /P scn q 200 0 0 200 0 0 cm BI /W 2 /H 2 /IM true ID \x40\x40 EI Q"sv, "/Pattern << /P 6 0 R >>");
    inlineMask.Stream(6, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                      "0 1 0 rg 0 0 10 10 re f");
    RenderedPage inlinePage(inlineMask);
    EXPECT_EQ(inlinePage.At(50, 150), kGreen);
    EXPECT_EQ(inlinePage.At(150, 150), kWhite);
}

TEST(Images, TakeTheirAlphaFromASoftMask) {
    PdfBuilder file = PdfBuilder::OnePage("q 200 0 0 200 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>");
    file.Stream(5, "/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R",
                std::string("\x00\x00\x00\x00\x00\x00", 6));
    file.Stream(6, "/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                std::string("\xFF\x00", 2));
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 100), kBlack);
    EXPECT_EQ(page.At(150, 100), kWhite);
}

/// The first page of a file, its content read, and one drawing of it that may be made of several.
struct ContentDrawing {
    explicit ContentDrawing(const PdfBuilder& file) : document(OpenDocument(file)), page(*document->GetPageAt(0)) {
        page.LoadContent();
    }

    void Draw(Gdiplus::Graphics& graphics) {
        PDF::Content::RenderContent(graphics, *page.GetContent(), page.GetResources(false),
                                    PDF::Content::RenderOption::None, nullptr, &context);
    }

    /// Draws a page of 200 points square at one pixel a point.
    void DrawAtAPixelAPoint(Gdiplus::Graphics& graphics) {
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 200);
        graphics.SetTransform(&flip);
        Draw(graphics);
    }

    Win::GdiPlusSession session;
    std::unique_ptr<PDF::CPDFDocument> document;
    PDF::CPDFPage& page;
    PDF::Content::RenderContext context;
};

TEST(Images, FillABitmapMadeWhereTheBitmapOfAnotherOfTheDrawingWas) {
    // A mask over the whole page, drawn onto a small bitmap and then onto a larger one whose graphics takes the
    // address of the first, as the cells of patterns do: what was learnt of the clip of the first is not the second's.
    ContentDrawing drawing(PdfBuilder::OnePage("0 0 1 rg q 200 0 0 200 0 0 cm BI /W 2 /H 2 /IM true ID \0\0 EI Q"sv));
    Gdiplus::Bitmap device(1, 1, PixelFormat32bppARGB);
    Gdiplus::Graphics deviceGraphics(&device);
    drawing.Draw(deviceGraphics);
    Gdiplus::Bitmap small(50, 50, PixelFormat32bppARGB);
    Gdiplus::Bitmap large(200, 200, PixelFormat32bppARGB);
    std::optional<Gdiplus::Graphics> graphics;
    for (Gdiplus::Bitmap* bitmap : {&small, &large}) {
        graphics.emplace(bitmap);
        drawing.DrawAtAPixelAPoint(*graphics);
        graphics.reset();
    }
    Gdiplus::Color color;
    large.GetPixel(150, 150, &color);
    EXPECT_EQ(color.GetValue(), 0xFF0000FFu);
}

TEST(Images, MakeABitmapOfTheWholeImageOnlyWhereGdiPlusDrawsIt) {
    // Over a red page, the four colours and a mask whose left column paints. Resampled by the renderer, opaque or
    // translucent, inline or not, they need no bitmap of the whole image; at one device pixel a sample, or filled with
    // a pattern, GDI+ draws that bitmap, and a later drawing of the image finds it again.
    struct Case {
        std::string content;
        uint32_t bitmaps;
        PDF::DOM::Tools::Argb upperLeft;
        PDF::DOM::Tools::Argb lowerRight;
    };
    const std::string inlineImage = "BI /W 2 /H 2 /CS /RGB /BPC 8 ID "s + std::string(kFourColours) + " EI";
    const Case cases[] = {
        {"q 200 0 0 200 0 0 cm /Im Do Q", 0, 0xFFFF0000, 0xFFFFFFFF},
        {"q 200 0 0 200 0 0 cm " + inlineImage + " Q", 0, 0xFFFF0000, 0xFFFFFFFF},
        {"/G gs q 200 0 0 200 0 0 cm /Im Do Q", 0, 0xFFFF0000, 0xFFFF8080},
        {"0 0 1 rg q 200 0 0 200 0 0 cm /Mk Do Q", 0, 0xFF0000FF, 0xFFFF0000},
        {"0 0 1 rg /G gs q 200 0 0 200 0 0 cm /Mk Do Q", 0, 0xFF800080, 0xFFFF0000},
        {"q 2 0 0 2 0 198 cm /Im Do Q", 1, 0xFFFF0000, 0xFFFF0000},
        {"/Pattern cs /P scn q 200 0 0 200 0 0 cm /Mk Do Q", 1, 0xFF00FF00, 0xFFFF0000},
        {"q 200 0 0 200 0 0 cm /Im Do Q q 2 0 0 2 0 198 cm /Im Do Q q 2 0 0 2 198 0 cm /Im Do Q", 1, 0xFFFF0000,
         0xFFFFFFFF},
    };
    for (const Case& test : cases) {
        const std::string content = "1 0 0 rg 0 0 200 200 re f " + test.content;
        PdfBuilder file = PdfBuilder::OnePage(
            content, "/XObject << /Im 5 0 R /Mk 6 0 R >> /ExtGState << /G 7 0 R >> /Pattern << /P 8 0 R >>");
        file.Stream(5, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                    std::string(kFourColours));
        file.Stream(6, "/Subtype /Image /Width 2 /Height 2 /ImageMask true", std::string("\x40\x40", 2));
        file.Object(7, "<< /ca 0.5 >>");
        file.Stream(8, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                    "0 1 0 rg 0 0 10 10 re f");
        ContentDrawing drawing(file);
        Gdiplus::Bitmap device(200, 200, PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&device);
            drawing.DrawAtAPixelAPoint(graphics);
        }
        EXPECT_EQ(drawing.context.bitmaps.CountMadeBitmaps(), test.bitmaps) << test.content;
        Gdiplus::Color upperLeft;
        Gdiplus::Color lowerRight;
        device.GetPixel(0, 0, &upperLeft);
        device.GetPixel(199, 199, &lowerRight);
        for (const auto& [found, expected] :
             {std::pair{upperLeft.GetValue(), test.upperLeft}, std::pair{lowerRight.GetValue(), test.lowerRight}}) {
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_NEAR(found >> shift & 0xFF, expected >> shift & 0xFF, 2) << test.content;
        }
    }
}

TEST(Images, ShowInlineImagesToo) {
    RenderedPage page(
        PdfBuilder::OnePage("q 200 0 0 200 0 0 cm BI /W 2 /H 1 /CS /RGB /BPC 8 ID \xFF\x00\x00\x00\x00\xFF EI Q"sv));
    EXPECT_EQ(page.At(50, 100), kRed);
    EXPECT_EQ(page.At(150, 100), kBlue);
}

/// A JP2 file of one row of 8-bit indexes whose header gives them a palette of its own: `palette` holds three bytes
/// for each entry.
std::string Jpeg2000Box(std::string_view type, const std::string& body) {
    const auto length = static_cast<uint32_t>(body.size() + 8);
    std::string text{static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
                     static_cast<char>(length)};
    return text.append(type).append(body);
}

/// A JP2 file of 8-bit `samples`, with `boxes` added to its header.
std::string Jpeg2000WithBoxes(std::string_view samples, uint32_t width, uint32_t componentCount,
                              const std::string& boxes) {
    const auto encoded = PDF::DOM::Tools::EncodeJpeg2000(PDF::AsBytes(samples), width, 1, componentCount);
    if (!encoded) return {};
    std::string file(PDF::AsText(*encoded));
    const size_t header = file.find("jp2h") - 4;
    const uint32_t length = static_cast<uint8_t>(file[header + 2]) << 8 | static_cast<uint8_t>(file[header + 3]);
    file.insert(header + length, boxes);
    const uint32_t grown = length + static_cast<uint32_t>(boxes.size());
    file[header + 2] = static_cast<char>(grown >> 8);
    file[header + 3] = static_cast<char>(grown);
    return file;
}

std::string IndexedJpeg2000(std::string_view indexes, std::string_view palette) {
    const auto entries = static_cast<char>(palette.size() / 3);
    // Three channels of 8 bits, and a map that takes each of them from the palette of component 0.
    const std::string pclr = Jpeg2000Box("pclr", std::string{0, entries, 3, 7, 7, 7}.append(palette));
    const std::string cmap = Jpeg2000Box("cmap", std::string{0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2});
    return Jpeg2000WithBoxes(indexes, static_cast<uint32_t>(indexes.size()), 1, pclr + cmap);
}

TEST(Images, TakeTheColoursOfAnIndexedSpaceOverThoseOfTheirJpeg2000Palette) {
    // The file's own palette would make the indexes green and white.
    const std::string jpx = IndexedJpeg2000("\x00\x01"sv, "\x00\xFF\x00\xFF\xFF\xFF"sv);
    ASSERT_FALSE(jpx.empty());
    PdfBuilder file = PdfBuilder::OnePage("q 200 0 0 200 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>");
    file.Stream(5,
                "/Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /Filter /JPXDecode "
                "/ColorSpace [/Indexed /DeviceRGB 1 <FF00000000FF>]",
                jpx);
    RenderedPage indexed(file);
    EXPECT_EQ(indexed.At(50, 100), kRed);
    EXPECT_EQ(indexed.At(150, 100), kBlue);

    // Without a colour space of the dictionary's, the file's palette gives the colours.
    file.Stream(5, "/Subtype /Image /Width 2 /Height 1 /Filter /JPXDecode", jpx);
    RenderedPage own(file);
    EXPECT_EQ(own.At(50, 100), kGreen);
    EXPECT_EQ(own.At(150, 100), kWhite);
}

TEST(Images, ShowThroughTheOpacityOfTheirJpeg2000DataWhenTheyAskForIt) {
    // Red at half opacity, then opaque blue; the fourth channel is defined as opacity of the whole image.
    const std::string definitions = Jpeg2000Box("cdef",
                                                "\x00\x04"s
                                                "\x00\x00\x00\x00\x00\x01"
                                                "\x00\x01\x00\x00\x00\x02"
                                                "\x00\x02\x00\x00\x00\x03"
                                                "\x00\x03\x00\x01\x00\x00"s);
    const std::string jpx = Jpeg2000WithBoxes("\xFF\x00\x00\x80\x00\x00\xFF\xFF"sv, 2, 4, definitions);
    ASSERT_FALSE(jpx.empty());
    struct Case {
        const char* entries;
        PDF::DOM::Tools::Argb left;
    };
    const Case cases[] = {
        {"/ColorSpace /DeviceRGB /SMaskInData 1", 0xFF7F7F},
        // The channel is opacity all the same: the colours are not taken for inks.
        {"/SMaskInData 1", 0xFF7F7F},
        {"/ColorSpace /DeviceRGB", kRed},
        {"", kRed},
    };
    for (const Case& c : cases) {
        PdfBuilder file = PdfBuilder::OnePage("q 200 0 0 200 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>");
        file.Stream(5, "/Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /Filter /JPXDecode "s + c.entries, jpx);
        const RenderedPage page(file);
        EXPECT_NEAR(static_cast<int>(page.At(40, 100) >> 8 & 0xFF), static_cast<int>(c.left >> 8 & 0xFF), 2)
            << c.entries;
        EXPECT_EQ(page.At(40, 100) >> 16, c.left >> 16) << c.entries;
        EXPECT_EQ(page.At(160, 100), kBlue) << c.entries;
    }
}

TEST(Images, CentreEachSampleOnItsCellWhenTheyAreSmoothed) {
    // Two rows of forty columns, dark and light in turn, five pixels each: a smoothed sample keeps its level at its
    // cell's centre.
    std::string columns;
    for (int x = 0; x < 80; ++x)
        columns.push_back(x % 2 ? '\xFF' : '\x00');
    PdfBuilder file = PdfBuilder::OnePage("q 200 0 0 200 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>");
    file.Stream(5, "/Subtype /Image /Width 40 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /Interpolate true",
                columns);
    for (const auto mode :
         {Gdiplus::InterpolationModeHighQualityBilinear, Gdiplus::InterpolationModeHighQualityBicubic}) {
        RenderedPage page(file, 0, 200, mode);
        for (int x = 2; x < 38; ++x) {
            SCOPED_TRACE(x);
            const uint32_t level = page.At(x * 5 + 2.5, 100) & 0xFF;
            EXPECT_TRUE(x % 2 ? level > 192 : level < 64) << level;
        }
    }
}

TEST(Images, LandWhereTheirTransformPutsThem) {
    // The four colours over a black page, each at the point where its quadrant lands; the page stays black beyond
    // the image, outside the clip, and under the half of a turned image at half opacity. They land there too when
    // turned or upright under a soft mask, which gathers them in a bitmap of the mask's box, from 20 to 180, and when
    // enlarged far beyond the clip.
    struct Point {
        double x;
        double y;
        PDF::DOM::Tools::Argb color;
    };
    struct Case {
        std::string_view placing;
        std::vector<Point> expected;
    };
    constexpr PDF::DOM::Tools::Argb kHalfRed = 0x800000;
    const Case cases[] = {
        {"0 200 -200 0 200 0 cm", {{50, 50, kRed}, {50, 150, kGreen}, {150, 50, kBlue}, {150, 150, kWhite}}},
        {"-200 0 0 200 200 0 cm", {{150, 150, kRed}, {50, 150, kGreen}, {150, 50, kBlue}, {50, 50, kWhite}}},
        {"100 100 -100 100 100 0 cm",
         {{50, 100, kRed},
          {100, 150, kGreen},
          {100, 50, kBlue},
          {150, 100, kWhite},
          {15, 15, kBlack},
          {185, 15, kBlack},
          {15, 185, kBlack},
          {185, 185, kBlack}}},
        {"0 0 100 200 re W n 0 200 -200 0 200 0 cm", {{50, 50, kRed}, {50, 150, kGreen}, {150, 50, kBlack}}},
        {"/Half gs 0 200 -200 0 200 0 cm", {{50, 50, kHalfRed}, {150, 150, 0x808080}}},
        {"0 0 100 200 re W n 2000 0 0 2000 -900 -900 cm",
         {{50, 50, kBlue}, {50, 150, kRed}, {150, 50, kBlack}, {150, 150, kBlack}}},
        {"/Mask gs 160 0 0 160 20 20 cm",
         {{60, 140, kRed}, {140, 140, kGreen}, {60, 60, kBlue}, {140, 60, kWhite}, {10, 10, kBlack}}},
        {"/Mask gs 0 160 -160 0 180 20 cm",
         {{60, 60, kRed}, {60, 140, kGreen}, {140, 60, kBlue}, {140, 140, kWhite}, {10, 10, kBlack}}},
        {"/Mask gs 2000 0 0 2000 -900 -900 cm",
         {{50, 50, kBlue}, {50, 150, kRed}, {150, 50, kWhite}, {150, 150, kGreen}, {190, 190, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placing);
        PdfBuilder file = PdfBuilder::OnePage(
            "0 g 0 0 200 200 re f q " + std::string(c.placing) + " /Im Do Q",
            "/XObject << /Im 5 0 R >> /ExtGState << /Half << /ca 0.5 >> /Mask << /SMask << /S /Luminosity /G 6 0 R >> "
            ">> >>");
        file.Stream(5, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                    std::string(kFourColours));
        file.Stream(6, "/Subtype /Form /BBox [20 20 180 180] /Group << /S /Transparency /CS /DeviceGray >>",
                    "1 g 0 0 200 200 re f");
        const RenderedPage page(file);
        for (const Point& point : c.expected) {
            const PDF::DOM::Tools::Argb color = page.At(point.x, point.y);
            for (const int shift : {16, 8, 0}) {
                EXPECT_NEAR(static_cast<int>(color >> shift & 0xFF), static_cast<int>(point.color >> shift & 0xFF), 1)
                    << point.x << ", " << point.y;
            }
        }
    }
}

TEST(Images, LandWholeWhenTurnedOverMoreRowsThanOneBandHolds) {
    // A quarter turn over a page of 1100 pixels square, which is drawn from bands of fewer rows: in the columns of the
    // quadrants' middles, every row of the upper half shows green and white, and every one of the lower half red and
    // blue, on either side of the seams between the bands.
    PdfBuilder file =
        PdfBuilder::OnePage("0 g 0 0 200 200 re f q 0 200 -200 0 200 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>");
    file.Stream(5, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                std::string(kFourColours));
    constexpr int kSide = 1100;
    constexpr int kSeam = kSide / 2;
    constexpr int kBlended = 4;
    const RenderedPage page(file, 0, kSide);
    for (int row = 0; row < kSide; ++row) {
        if (std::abs(row - kSeam) < kBlended) continue;
        const bool upper = row < kSeam;
        const double y = kSide - row - 0.5;
        EXPECT_EQ(page.At(kSide / 4, y), upper ? kGreen : kRed) << row;
        EXPECT_EQ(page.At(kSide * 3 / 4, y), upper ? kWhite : kBlue) << row;
    }
}

TEST(Images, HideTheXObjectsOfOptionalContentThatIsOff) {
    PdfBuilder file = PdfBuilder::OnePage("q 200 0 0 200 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>", "",
                                          "/OCProperties << /OCGs [6 0 R] /D << /OFF [6 0 R] >> >>");
    file.Stream(5, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /OC 6 0 R",
                std::string(kFourColours));
    file.Object(6, "<< /Type /OCG /Name (Off) >>");
    EXPECT_EQ(RenderedPage(file).CountPainted({0, 0, 200, 200}), 0);
}

}  // namespace

namespace {

using namespace Testing;
using namespace std::literals;

/// Both renderers keep the same images sharp.
class SharpImages : public testing::TestWithParam<uint32_t> {};

TEST_P(SharpImages, AreSmallOnesUnlessTheyAskForInterpolation) {
    // Red beside blue, on two rows and on one: sharp, the middle is one or the other; interpolated, a blend.
    const auto middle = [](std::string_view entries, int rows) {
        std::string samples;
        for (int row = 0; row < rows; ++row)
            samples += "\xFF\x00\x00\x00\x00\xFF"sv;
        const std::string content = "q 200 0 0 200 0 0 cm BI /W 2 /H " + std::to_string(rows) + " /CS /RGB /BPC 8 " +
                                    std::string(entries) + " ID " + samples + " EI Q";
        const PDF::DOM::Tools::Argb color = RenderedPage(PdfBuilder::OnePage(content), GetParam()).At(95, 100);
        return color == kRed || color == kBlue;
    };
    for (const int rows : {2, 1}) {
        SCOPED_TRACE(rows);
        EXPECT_TRUE(middle("", rows));
        EXPECT_FALSE(middle("/I true", rows));
    }
}

TEST_P(SharpImages, AreInlineOnesWhereTheyAreEnlarged) {
    // 20 red samples and then 20 blue ones, two rows of them, the boundary a pixel to the right of the one read.
    std::string row;
    for (int i = 0; i < 40; ++i)
        row += i < 20 ? "\xFF\x00\x00"sv : "\x00\x00\xFF"sv;
    const std::string content = "q 200 0 0 200 0 0 cm BI /W 40 /H 2 /CS /RGB /BPC 8 ID " + row + row + " EI Q";
    EXPECT_EQ(RenderedPage(PdfBuilder::OnePage(content), GetParam()).At(99, 100), kRed);
}

TEST_P(SharpImages, AreOneBitOnesWhereTheyAreEnlarged) {
    // 20 black samples and then 20 white ones, on each of two rows.
    const std::string row = "\x00\x00\x0F\xFF\xFF"s;
    const auto file =
        PdfBuilder::OnePage("q 200 0 0 200 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>")
            .Stream(5, "/Subtype /Image /Width 40 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray", row + row);
    EXPECT_EQ(RenderedPage(file, GetParam()).At(99, 100), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Renderers, SharpImages,
                         testing::Values(0u, static_cast<uint32_t>(PDF::Content::RenderOption::Direct2D)));

TEST(Images, PaintEnlargedSamplesOverThePageOnlyWithinTheClipAndWhereTheyAreNotMasked) {
    // Over a red page, under a clip of its left quarter: 20 black samples and then 20 white ones across the page,
    // or the four colours of a 2 by 2 image, of which a colour key may mask the white or the red.
    const std::string oneBit = "\x00\x00\x0F\xFF\xFF"s + "\x00\x00\x0F\xFF\xFF"s;
    const auto draw = [](std::string_view clip, const std::string& entries, const std::string& samples) {
        return RenderedPage(
            PdfBuilder::OnePage("1 0 0 rg 0 0 200 200 re f " + std::string(clip) + " q 200 0 0 200 0 0 cm /Im Do Q",
                                "/XObject << /Im 5 0 R >>")
                .Stream(5, "/Subtype /Image " + entries, samples));
    };
    const std::string gray = "/Width 40 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray";
    const std::string rgb = "/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB";
    {
        const RenderedPage page = draw("0 0 50 200 re W n", gray, oneBit);
        EXPECT_EQ(page.At(0, 100), kBlack);
        EXPECT_EQ(page.At(49, 100), kBlack);
        EXPECT_EQ(page.At(50, 100), kRed);
        EXPECT_EQ(page.At(150, 100), kRed);
    }
    {
        const RenderedPage page = draw("", gray + " /Mask [1 1]", oneBit);
        EXPECT_EQ(page.At(99, 100), kBlack);
        EXPECT_EQ(page.At(100, 100), kRed);
        EXPECT_EQ(page.At(199, 100), kRed);
    }
    {
        const RenderedPage page = draw("0 0 50 200 re W n", rgb, std::string(kFourColours));
        EXPECT_EQ(page.At(49, 150), kRed);
        EXPECT_EQ(page.At(49, 50), kBlue);
        EXPECT_EQ(page.At(50, 50), kRed);
    }
    {
        const RenderedPage page = draw("", rgb + " /Mask [0 0 0 0 255 255]", std::string(kFourColours));
        EXPECT_EQ(page.At(150, 150), kGreen);
        EXPECT_EQ(page.At(50, 50), kRed);
        EXPECT_EQ(page.At(150, 50), kWhite);
    }
}

}  // namespace

namespace {

using namespace Testing;
using namespace std::literals;

/// The image that the page names Im, and its mask, decoded with blocks of `step` by `step` samples averaged.
PDF::DOM::Tools::CBitmapData DecodeReduced(const PdfBuilder& file, uint32_t step) {
    const Win::GdiPlusSession gdiPlus;
    const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(file);
    PDF::CPDFDictionary* const resources = document->GetPageAt(0)->GetResources(false);
    PDF::CPDFStream* const image = resources->GetDictionary("XObject")->GetStream("Im");
    return PDF::DOM::Tools::CBitmapData::LoadFromImage(*image, PDF::DOM::Tools::ImageMasks::Apply, {step, step});
}

std::vector<PDF::DOM::Tools::Argb> Colors(const PDF::DOM::Tools::CBitmapData& pixels) {
    std::vector<PDF::DOM::Tools::Argb> colors(size_t{pixels.GetWidth()} * pixels.GetHeight());
    for (uint32_t y = 0; y < pixels.GetHeight(); ++y)
        pixels.ReadColors(0, y, std::span(colors).subspan(size_t{y} * pixels.GetWidth(), pixels.GetWidth()));
    return colors;
}

TEST(Images, DecodeAtAFractionOfTheirSizeByAveragingBlocks) {
    // Three by three grey samples; the blocks of two by two at the right and bottom edges are cut short.
    PdfBuilder file = PdfBuilder::OnePage("/Im Do", "/XObject << /Im 5 0 R >>");
    file.Stream(5, "/Subtype /Image /Width 3 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8",
                "\x00\x64\xC8"
                "\x32\x96\xFA"
                "\x0A\x14\xFF"s);
    const PDF::DOM::Tools::CBitmapData pixels = DecodeReduced(file, 2);
    ASSERT_EQ(pixels.GetWidth(), 2u);
    ASSERT_EQ(pixels.GetHeight(), 2u);
    const auto grey = [](uint8_t level) { return PDF::DOM::Tools::MakeArgb(level, level, level); };
    // (0 + 100 + 50 + 150) / 4, (200 + 250) / 2, (10 + 20) / 2 and 255.
    EXPECT_EQ(Colors(pixels), (std::vector{grey(75), grey(225), grey(15), grey(255)}));
}

TEST(Images, DecodeMasksAtTheFractionOfTheirImage) {
    struct Case {
        const char* name;
        std::string mask;
        std::vector<uint8_t> alphas;
    };
    const Case cases[] = {
        // Each block of two by two is half covered: (255 + 0 + 255 + 1) / 4, rounded.
        {"soft", "/SMask 6 0 R", {0x80}},
        // Of one bit, the left column hidden: 510 / 4, rounded.
        {"bilevel soft", "/SMask 8 0 R", {0x80}},
        // The left column painted: the level of the block is 510 / 4, rounded, and its coverage 255 less that.
        {"stencil", "/Mask 7 0 R", {0x7F}},
        // Of a palette of red and blue, the left column red: a mask of colours is not reduced, and keeps its size
        // over the smaller image, as any larger mask does.
        {"indexed soft", "/SMask 9 0 R", {0x00, 0xFF, 0x00, 0xFF}},
    };
    for (const Case& test : cases) {
        PdfBuilder file = PdfBuilder::OnePage("/Im Do", "/XObject << /Im 5 0 R >>");
        file.Stream(5, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 " + test.mask,
                    std::string(4, '\0'));
        file.Stream(6, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                    "\xFF\x00\xFF\x01"s);
        // Samples of 0 paint: the left column.
        file.Stream(7, "/Subtype /Image /Width 2 /Height 2 /ImageMask true", "\x40\x40"s);
        file.Stream(8, "/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 1", "\x40\x40"s);
        file.Stream(9,
                    "/Subtype /Image /Width 2 /Height 2 /ColorSpace [/Indexed /DeviceRGB 1 <FF0000 0000FF>] "
                    "/BitsPerComponent 8",
                    "\x00\x01\x00\x01"s);
        const PDF::DOM::Tools::CBitmapData pixels = DecodeReduced(file, 2);
        std::vector<uint8_t> alphas;
        for (const PDF::DOM::Tools::Argb color : Colors(pixels))
            alphas.push_back(PDF::DOM::Tools::AlphaOf(color));
        EXPECT_EQ(alphas, test.alphas) << test.name;
    }
}

TEST(Images, DecodeWhiteImagesSmallInBlocksTooLargeFor32BitSums) {
    // A block of 4,101 by 4,101 samples of 255, with half its count, sums to more than 32 bits hold.
    constexpr uint32_t kSide = 4101;
    PdfBuilder file = PdfBuilder::OnePage("/Im Do", "/XObject << /Im 5 0 R >>");
    file.Stream(5,
                "/Subtype /Image /Width " + std::to_string(kSide) + " /Height " + std::to_string(kSide) +
                    " /ColorSpace /DeviceGray /BitsPerComponent 8",
                std::string(size_t{kSide} * kSide, '\xFF'));
    const PDF::DOM::Tools::CBitmapData pixels = DecodeReduced(file, kSide);
    ASSERT_EQ(pixels.GetWidth(), 1u);
    EXPECT_EQ(Colors(pixels).at(0), PDF::DOM::Tools::MakeArgb(255, 255, 255));
}

TEST(Images, DecodeBilevelAndPaletteImagesSmallByAveragingTheColoursOfEachBlock) {
    using PDF::DOM::Tools::MakeArgb;
    const auto grey = [](uint8_t level) { return MakeArgb(level, level, level); };
    struct Case {
        const char* name;
        std::string entries;
        std::string samples;
        uint32_t step;
        std::vector<PDF::DOM::Tools::Argb> colors;
    };
    const Case cases[] = {
        // Black strokes one sample wide at columns 2 and 9 of 10, in blocks of four columns and three rows, the
        // last block two columns wide: 255 * 9 / 12, 255 and 255 * 3 / 6, rounded.
        {"bilevel, thin strokes",
         "/Width 10 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 1",
         "\xDF\x80\xDF\x80\xDF\x80"s,
         4,
         {grey(191), grey(255), grey(128)}},
        // Strokes at columns 3 and 17 of 24 in blocks of twelve by eight, which span whole bytes and parts of
        // bytes: 255 * 88 / 96, rounded.
        {"bilevel, wide blocks",
         "/Width 24 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 1",
         [] {
             std::string rows;
             for (int y = 0; y < 8; ++y)
                 rows += "\xEF\xFF\xBF"s;
             return rows;
         }(),
         12,
         {grey(234), grey(234)}},
        // Levels 0 and 255, then 85 and 85.
        {"two bits",
         "/Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 2",
         "\x35"s,
         2,
         {grey(128), grey(85)}},
        // Three red samples and one blue.
        {"palette",
         "/Width 2 /Height 2 /ColorSpace [/Indexed /DeviceRGB 3 <FF0000 00FF00 0000FF FFFFFF>] "
         "/BitsPerComponent 8",
         "\x00\x00\x00\x02"s,
         2,
         {MakeArgb(191, 0, 64)}},
        // Of one bit: red, blue / red, red, then blue throughout.
        {"two-colour palette",
         "/Width 4 /Height 2 /ColorSpace [/Indexed /DeviceRGB 1 <FF0000 0000FF>] "
         "/BitsPerComponent 1",
         "\x70\x30"s,
         2,
         {MakeArgb(191, 0, 64), MakeArgb(0, 0, 255)}},
        // Red and three black pixels, of one bit a component: 255 / 4, rounded.
        {"one-bit colour",
         "/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 1",
         "\x80\x00"s,
         2,
         {MakeArgb(64, 0, 0)}},
    };
    for (const Case& test : cases) {
        PdfBuilder file = PdfBuilder::OnePage("/Im Do", "/XObject << /Im 5 0 R >>");
        file.Stream(5, "/Subtype /Image " + test.entries, test.samples);
        const PDF::DOM::Tools::CBitmapData pixels = DecodeReduced(file, test.step);
        EXPECT_EQ(Colors(pixels), test.colors) << test.name;
        // The averages are colours that the palette does not have.
        if (test.entries.find("Indexed") != std::string::npos) {
            EXPECT_FALSE(pixels.IsWrittenIndexed()) << test.name;
        }
    }
}

std::string JpegOf(const std::string& samples, uint32_t width, uint32_t height) {
    PDF::DOM::Tools::CMemoryStream sink;
    {
        PDF::DOM::Tools::CDCTEncoder encoder(sink, width, height, 1, 100);
        encoder.WriteBytes(PDF::AsBytes(samples));
        encoder.Finish();
    }
    return std::string(PDF::AsText(sink.GetBytes()));
}

TEST(Images, DecodeJpegAndJpeg2000SmallWhereTheyAreDrawnSmall) {
    // A smooth grey gradient of 64 by 44 samples, stored plain and through each codec.
    constexpr uint32_t kWidth = 64;
    constexpr uint32_t kHeight = 44;
    std::string samples;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x)
            samples += static_cast<char>(2 * x + 3 * y);
    }
    const std::string entries = "/Subtype /Image /Width 64 /Height 44 /ColorSpace /DeviceGray /BitsPerComponent 8";
    const std::string jpx(
        PDF::AsText(PDF::DOM::Tools::EncodeJpeg2000(PDF::AsBytes(samples), kWidth, kHeight, 1).value()));
    struct Case {
        const char* name;
        std::string filter;
        std::string data;
    };
    const Case cases[] = {{"JPEG", " /Filter /DCTDecode", JpegOf(samples, kWidth, kHeight)},
                          {"JPEG 2000", " /Filter /JPXDecode", jpx}};
    const auto decode = [&](const std::string& filter, const std::string& data, uint32_t step) {
        PdfBuilder file = PdfBuilder::OnePage("/Im Do", "/XObject << /Im 5 0 R >>");
        file.Stream(5, entries + filter, data);
        return Colors(DecodeReduced(file, step));
    };
    // A step of 6 is decoded at a quarter, the largest reduction within it, and is then not averaged further: each
    // pixel still stands for no more samples than the step.
    for (const auto& [step, reference] : {std::pair{4u, 4u}, std::pair{6u, 4u}, std::pair{8u, 8u}}) {
        const std::vector<PDF::DOM::Tools::Argb> plain = decode("", samples, reference);
        for (const Case& test : cases) {
            const std::vector<PDF::DOM::Tools::Argb> reduced = decode(test.filter, test.data, step);
            ASSERT_EQ(reduced.size(), plain.size()) << test.name << ", step " << step;
            // JPEG 2000's coarser levels stand on the first sample of each block rather than on its middle.
            const int tolerance = test.filter.ends_with("JPXDecode") ? 5 * static_cast<int>(reference) / 2 + 2 : 4;
            for (size_t i = 0; i < plain.size(); ++i) {
                ASSERT_NEAR(PDF::DOM::Tools::RedOf(reduced[i]), PDF::DOM::Tools::RedOf(plain[i]), tolerance)
                    << test.name << ", step " << step << ", pixel " << i;
            }
        }
    }
}

TEST(Images, ThumbnailsAverageImagesFarFinerThanTheirPixels) {
    // Images of 600 by 600 samples over the whole letter page: each thumbnail pixel stands for about 7 by 7 of them.
    // A grid of black lines one sample wide, at the second of every six rows and columns, covers 11 / 36 of the
    // page; a block whose first sample is taken passes over it unless its side is prime to six.
    const auto pattern = [](unsigned bits, auto sample) {
        std::string samples;
        for (int y = 0; y < 600; ++y) {
            PDF::Bytes row(600);
            for (int x = 0; x < 600; ++x)
                row[x] = sample(x, y);
            PDF::Bytes packed(PDF::PackedLength(600, bits));
            PDF::PackSamples(row, bits, packed);
            samples += PDF::AsText(packed);
        }
        return samples;
    };
    const auto checkerboard = [](int x, int y) { return static_cast<uint8_t>((x + y) % 2 == 0 ? 0xFF : 0x00); };
    const auto grid = [](int x, int y) { return static_cast<uint8_t>(x % 6 == 1 || y % 6 == 1 ? 0 : 1); };
    struct Case {
        const char* name;
        std::string entries;
        std::string samples;
        int level;
    };
    const Case cases[] = {
        {"checkerboard", "/ColorSpace /DeviceGray /BitsPerComponent 8", pattern(8, checkerboard), 128},
        {"bilevel grid", "/ColorSpace /DeviceGray /BitsPerComponent 1", pattern(1, grid), 255 * 25 / 36},
        {"palette grid", "/ColorSpace [/Indexed /DeviceRGB 1 <000000 FFFFFF>] /BitsPerComponent 8", pattern(8, grid),
         255 * 25 / 36},
    };
    const Win::GdiPlusSession gdiPlus;
    for (const Case& test : cases) {
        PdfBuilder file =
            PdfBuilder::OnePage("q 612 0 0 792 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>", "/MediaBox [0 0 612 792]");
        file.Stream(5, "/Subtype /Image /Width 600 /Height 600 " + test.entries, test.samples);
        const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(file);
        const std::unique_ptr<Gdiplus::Bitmap> thumbnail = PDF::CreateThumbnail(*document->GetPageAt(0));
        ASSERT_TRUE(thumbnail) << test.name;
        for (const auto& [x, y] : {std::pair{20, 20}, std::pair{41, 53}, std::pair{70, 90}}) {
            Gdiplus::Color color;
            thumbnail->GetPixel(x, y, &color);
            EXPECT_NEAR(color.GetRed(), test.level, 12) << test.name << " at " << x << ", " << y;
        }
    }
}

}  // namespace
