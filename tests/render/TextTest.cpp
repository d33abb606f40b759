#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <winspool.h>

#include "render/RenderFixture.h"
#include "support/ScratchFolder.h"
#include "support/TestPrinter.h"

namespace {

using namespace Testing;

constexpr std::string_view kHelvetica = "/Font << /F 5 0 R >>";
constexpr std::string_view kHelveticaFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

TEST(Text, FillsTheGlyphsOfAStandardFont) {
    RenderedPage page(PdfBuilder::OnePage("BT /F 100 Tf 20 50 Td (H) Tj ET", kHelvetica).Object(5, kHelveticaFont));
    EXPECT_GT(page.CountPainted({20, 50, 110, 125}), 1000);
    EXPECT_EQ(page.CountPainted({0, 0, 200, 45}), 0);
}

/// The thumbnail of a letter-sized page: 82 by 106 pixels, about 0.134 of them to a point.
class Thumbnail {
public:
    explicit Thumbnail(std::string_view content, std::string_view resources = kHelvetica) {
        PdfBuilder file = PdfBuilder::OnePage(content, resources, "/MediaBox [0 0 612 792]");
        file.Object(5, kHelveticaFont);
        file.Stream(6, "/Subtype /Form /BBox [0 0 306 792] /Resources << /Font << /F 5 0 R >> >>",
                    "BT /F 80 Tf 20 300 Td (IIIIIIIIIIIIIIIIIIIIIIIIIIIIII) Tj ET");
        m_document = OpenDocument(file);
        m_bitmap = PDF::CreateThumbnail(*m_document->GetPageAt(0));
    }

    bool IsMade() const { return m_bitmap && m_bitmap->GetWidth() == 82 && m_bitmap->GetHeight() == 106; }
    PDF::DOM::Tools::Argb At(int x, int y) const {
        Gdiplus::Color color;
        m_bitmap->GetPixel(x, y, &color);
        return color.GetValue();
    }
    /// Pixels that are not white in the columns and rows from the first up to the last, which are not counted.
    int CountPainted(int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                count += At(x, y) != 0xFFFFFFFF;
        }
        return count;
    }

private:
    Win::GdiPlusSession m_gdiPlus;
    std::unique_ptr<PDF::CPDFDocument> m_document;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
};

TEST(Text, FillsSmallTextOfThumbnailsByItsCoverage) {
    // Another renderer fills the stem of this I at this size over a fifth of column 14 and all of column 15, and
    // from row 42, partly, to row 52, partly.
    const Thumbnail thumbnail("0 0 1 rg BT /F 100 Tf 100 400 Td (I) Tj ET");
    ASSERT_TRUE(thumbnail.IsMade());
    const auto ink = [&](int x, int y) { return 1 - PDF::DOM::Tools::RedOf(thumbnail.At(x, y)) / 255.0; };
    EXPECT_EQ(PDF::DOM::Tools::BlueOf(thumbnail.At(15, 47)), 255);
    EXPECT_GT(ink(15, 47), 0.85);
    EXPECT_NEAR(ink(14, 47), 0.2, 0.15);
    EXPECT_LT(ink(16, 47), 0.15);
    EXPECT_GT(ink(15, 43), 0.85);
    EXPECT_GT(ink(15, 51), 0.85);
    EXPECT_EQ(thumbnail.CountPainted(0, 0, 82, 106), thumbnail.CountPainted(13, 41, 17, 54));
}

TEST(Text, ClipsSmallTextOfThumbnailsAsTheClipStandsForEachString) {
    // A line of I's at 80 points from x = 20 to 1100 points, between rows 55 and 65 of the thumbnail.
    const std::string line = "BT /F 80 Tf 20 300 Td (IIIIIIIIIIIIIIIIIIIIIIIIIIIIII) Tj ET ";
    struct Case {
        const char* name;
        std::string content;
        /// The first column that is to stay white, and where the ink must reach to.
        int whiteFrom;
        int inkTo;
    };
    const Case cases[] = {
        {"rectangle", "0 0 306 792 re W n " + line, 42, 40},
        {"restored", "q 0 0 153 792 re W n " + line + "Q " + line, 82, 75},
        {"triangle", "0 0 m 612 0 l 0 792 l h W n " + line, 62, 50},
        {"form box", "/Fm Do 0 1 0 rg " + line, 82, 75},
    };
    for (const Case& test : cases) {
        const Thumbnail thumbnail(test.content, "/Font << /F 5 0 R >> /XObject << /Fm 6 0 R >>");
        ASSERT_TRUE(thumbnail.IsMade()) << test.name;
        EXPECT_EQ(thumbnail.CountPainted(test.whiteFrom, 0, 82, 106), 0) << test.name;
        EXPECT_GT(thumbnail.CountPainted(test.inkTo - 4, 55, test.inkTo, 66), 0) << test.name;
        EXPECT_EQ(thumbnail.CountPainted(0, 0, 82, 54), 0) << test.name;
    }
}

}  // namespace

namespace {

using namespace Testing;
using namespace std::literals;

/// A Type 3 font whose glyph "a" is a filled square of the current colour and whose "b" shows "a" with itself.
PdfBuilder Type3Page(std::string_view content) {
    PdfBuilder file = PdfBuilder::OnePage(content, "/Font << /T 5 0 R >>");
    file.Object(5,
                "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                "/CharProcs << /a 6 0 R /b 7 0 R >> /Encoding << /Differences [97 /a /b] >> /FirstChar 97 "
                "/LastChar 98 /Widths [1000 1000] /Resources << /Font << /T 5 0 R >> >> >>");
    file.Stream(6, "", "1000 0 0 0 1000 1000 d1 1 0 0 rg 0 0 1000 1000 re f");
    file.Stream(7, "", "1000 0 d0 BT /T 1 Tf (b) Tj ET");
    return file;
}

TEST(Text, DrawsUncolouredType3GlyphsInTheFillColourAndAdvances) {
    RenderedPage page(Type3Page("0 0 1 rg BT /T 50 Tf 20 20 Td (aa) Tj ET"));
    EXPECT_EQ(page.At(45, 45), kBlue);
    EXPECT_EQ(page.At(95, 45), kBlue);
    EXPECT_EQ(page.At(145, 45), kWhite);
}

TEST(Text, DrawsType3GlyphsOfMasksInTheColourSizeAndClipOfEachPlace) {
    // The glyph is a mask that paints its whole square: blue, then red half outside a clip, then green once the clip
    // is taken back, all at one size, and blue again larger.
    PdfBuilder file = PdfBuilder::OnePage(
        "BT /M 40 Tf 0 0 1 rg 10 10 Td (m) Tj ET "
        "q 0 0 100 200 re W n BT /M 40 Tf 1 0 0 rg 80 10 Td (m) Tj ET Q "
        "BT /M 40 Tf 0 1 0 rg 140 10 Td (m) Tj /M 60 Tf 0 0 1 rg -130 80 Td (m) Tj ET",
        "/Font << /M 5 0 R >>");
    file.Object(5,
                "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                "/CharProcs << /m 6 0 R >> /Encoding << /Differences [109 /m] >> /FirstChar 109 /LastChar 109 "
                "/Widths [1000] >>");
    file.Stream(6, "", "1000 0 0 0 1000 1000 d1 q 1000 0 0 1000 0 0 cm BI /W 2 /H 2 /IM true ID \0\0 EI Q"sv);
    RenderedPage page(file);
    EXPECT_EQ(page.At(30, 30), kBlue);
    EXPECT_EQ(page.At(90, 30), kRed);
    EXPECT_EQ(page.At(110, 30), kWhite);
    EXPECT_EQ(page.At(160, 30), kGreen);
    EXPECT_EQ(page.At(175, 45), kGreen);
    EXPECT_EQ(page.At(40, 120), kBlue);
    EXPECT_EQ(page.At(65, 145), kBlue);
    EXPECT_EQ(page.At(80, 160), kWhite);
}

TEST(Text, StopsAtType3GlyphsThatShowThemselves) {
    RenderedPage page(Type3Page("BT /T 50 Tf 20 20 Td (b) Tj ET"));
    EXPECT_EQ(page.CountPainted({0, 0, 200, 200}), 0);
}

TEST(Text, ClipsToTheGlyphsAtTheEndOfTheTextObject) {
    // The stem of Helvetica's I runs from 0.094 to 0.184 em.
    RenderedPage page(PdfBuilder::OnePage("BT 7 Tr /F 200 Tf 0 20 Td (I) Tj ET 1 0 0 rg 0 0 200 200 re f", kHelvetica)
                          .Object(5, kHelveticaFont));
    EXPECT_EQ(page.At(28, 100), kRed);
    EXPECT_EQ(page.At(10, 100), kWhite);
    EXPECT_EQ(page.At(150, 100), kWhite);
}

TEST(Text, DrawsTheGlyphsThatReachIntoTheClipAndSkipsTheRest) {
    // The clip is the lower half. A line above it and one far below it show nothing; a glyph whose foot
    // reaches into it, one that leans in from the left, and one turned so that only its top reaches in still
    // show their parts within it.
    RenderedPage page(PdfBuilder::OnePage("0 0 200 100 re W n BT /F 100 Tf 20 300 Td (HHHH) Tj 20 -1000 Td (HHHH) Tj "
                                          "1 0 0 1 20 90 Tm (H) Tj 1 0 1.5 1 -80 20 Tm (I) Tj "
                                          "0 -1 1 0 150 160 Tm (H) Tj ET",
                                          kHelvetica)
                          .Object(5, kHelveticaFont));
    EXPECT_GT(page.CountPainted({20, 90, 100, 100}), 50);
    EXPECT_GT(page.CountPainted({0, 20, 20, 100}), 20);
    EXPECT_GT(page.CountPainted({150, 85, 200, 100}), 50);
    EXPECT_EQ(page.CountPainted({0, 100, 200, 200}), 0);
}

TEST(Text, FillsSmallGlyphsWhereTheirCurvesLie) {
    // Small text is filled from lines; its clip, which keeps the curves, shows where the glyphs lie.
    constexpr std::string_view kText = "/F 16 Tf 10 90 Td (OSB@ego) Tj ET";
    RenderedPage filled(PdfBuilder::OnePage("BT " + std::string(kText), kHelvetica).Object(5, kHelveticaFont));
    RenderedPage clipped(PdfBuilder::OnePage("BT 7 Tr " + std::string(kText) + " 0 0 200 200 re f", kHelvetica)
                             .Object(5, kHelveticaFont));
    int painted = 0;
    int differing = 0;
    for (int y = 80; y < 110; ++y) {
        for (int x = 0; x < 200; ++x) {
            painted += clipped.At(x + 0.5, y + 0.5) != kWhite;
            differing += (filled.At(x + 0.5, y + 0.5) != kWhite) != (clipped.At(x + 0.5, y + 0.5) != kWhite);
        }
    }
    // Edge pixels may go either way: the system rounds the points of either path to whole pixels.
    EXPECT_GT(painted, 300);
    EXPECT_LE(differing, painted / 3);
    EXPECT_EQ(filled.CountPainted({0, 0, 200, 80}), 0);
    // The counter of the O, half an em wide, stays open.
    EXPECT_EQ(filled.At(16, 96), kWhite);
    EXPECT_NE(filled.At(11.5, 96), kWhite);
}

TEST(Text, FillsGlyphsThatOverlapByTheNonZeroRule) {
    // The second I, moved back by its width of 278, lies on the first: the even-odd rule would leave a hole.
    RenderedPage page(
        PdfBuilder::OnePage("BT /F 200 Tf 0 20 Td [(I) 278 (I)] TJ ET", kHelvetica).Object(5, kHelveticaFont));
    EXPECT_EQ(page.At(28, 100), kBlack);
}

}  // namespace

namespace {

using namespace Testing;

constexpr uint32_t kGdiText = 0x1000;
constexpr uint32_t kStencilText = 0x2000;
constexpr uint32_t kDriverStrings = 0x4000;
constexpr uint32_t kStencilRegions = 0x10000;
constexpr DWORD kPaintThroughBlack = 0xB8074A;

/// What drawing a page of text in a Windows font with the flags records in a metafile: the count of each record type,
/// and for stretched bits the raster operations.
struct Recording {
    std::map<DWORD, int> counts;
    std::vector<DWORD> rasterOperations;

    int Count(DWORD type) const {
        const auto found = counts.find(type);
        return found == counts.end() ? 0 : found->second;
    }
};

int CALLBACK CountRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    auto& seen = *reinterpret_cast<Recording*>(data);
    ++seen.counts[record->iType];
    if (record->iType == EMR_STRETCHDIBITS) {
        seen.rasterOperations.push_back(reinterpret_cast<const EMRSTRETCHDIBITS*>(record)->dwRop);
    }
    return 1;
}

/// `reference` is the device the metafile is made for; null for the screen.
Recording Record(std::string_view content, uint32_t flags, HDC reference = nullptr) {
    const Win::GdiPlusSession gdiPlus;
    const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(
        PdfBuilder::OnePage(content,
                            "/Font << /F 5 0 R >> /XObject << /M 6 0 R >> /ExtGState << /Half << /ca 0.5 >> "
                            "/SM << /SMask << /S /Alpha /G 7 0 R >> >> >>")
            .Object(5, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>")
            // Painted on its left half.
            .Stream(6, "/Subtype /Image /ImageMask true /Width 8 /Height 8", std::string(8, '\x0F'))
            .Stream(7, "/Subtype /Form /BBox [100 100 180 180] /Group << /S /Transparency >>", "0 g 0 0 200 200 re f"));
    const HDC recorder = CreateEnhMetaFileW(reference, nullptr, nullptr, nullptr);
    {
        Gdiplus::Graphics graphics(recorder);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const Gdiplus::Matrix flip(1, 0, 0, -1, 0, 200);
        graphics.SetTransform(&flip);
        PDF::DrawPage(*document->GetPageAt(0), &graphics, 0, flags, 0, 1, nullptr);
    }
    const HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
    Recording recording;
    EnumEnhMetaFile(nullptr, metafile, &CountRecord, &recording, nullptr);
    DeleteEnhMetaFile(metafile);
    return recording;
}

// A string of thousands of glyphs, as a damaged file leaves one that is never closed, is filled in parts, and every
// part is drawn: it comes out as the same string shown a hundred glyphs at a time.
TEST(Text, LongStringsAreFilledWhole) {
    std::string glyphs;
    for (int i = 0; i < 2000; ++i) {
        glyphs += "HIO"[i % 3];
    }
    std::string pieces;
    for (size_t start = 0; start < glyphs.size(); start += 100) {
        pieces += "(" + glyphs.substr(start, 100) + ") Tj ";
    }
    const std::string setup = "BT /F 40 Tf 0.3 Tz 10 80 Td ";
    const RenderedPage whole(
        PdfBuilder::OnePage(setup + "(" + glyphs + ") Tj ET", kHelvetica).Object(5, kHelveticaFont));
    const RenderedPage parts(PdfBuilder::OnePage(setup + pieces + "ET", kHelvetica).Object(5, kHelveticaFont));
    EXPECT_GT(whole.CountPainted({120, 70, 150, 130}), 100);
    EXPECT_EQ(whole.CountPainted({0, 0, 200, 200}), parts.CountPainted({0, 0, 200, 200}));
}

TEST(Text, GdiTextOutputDrawsEachUprightOpaqueStringAtOnce) {
    const std::string twoStrings = "BT /F 24 Tf 10 100 Td (Hello) Tj 0 -40 Td [(Wor) -200 (ld)] TJ ET";
    EXPECT_EQ(Record(twoStrings, kGdiText).Count(EMR_EXTTEXTOUTW), 2);
    EXPECT_EQ(Record(twoStrings, 0).Count(EMR_EXTTEXTOUTW), 0);
    // Turned, translucent or stroked text keeps its outlines.
    EXPECT_EQ(Record("0.7 0.7 -0.7 0.7 100 0 cm " + twoStrings, kGdiText).Count(EMR_EXTTEXTOUTW), 0);
    EXPECT_EQ(Record("/Half gs " + twoStrings, kGdiText).Count(EMR_EXTTEXTOUTW), 0);
    EXPECT_EQ(Record("1 Tr " + twoStrings, kGdiText).Count(EMR_EXTTEXTOUTW), 0);
    // Thin solid lines switch it off.
    EXPECT_EQ(Record(twoStrings, kGdiText | 0x8000).Count(EMR_EXTTEXTOUTW), 0);

    // On a bitmap the text sits on its baseline at its size.
    RenderedPage page(PdfBuilder::OnePage("BT /F 100 Tf 20 50 Td (H) Tj ET", "/Font << /F 5 0 R >>")
                          .Object(5, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>"),
                      kGdiText | 0x1);
    EXPECT_GT(page.CountPainted({20, 50, 100, 122}), 1000);
    EXPECT_EQ(page.CountPainted({0, 0, 200, 48}), 0);
    EXPECT_EQ(page.CountPainted({0, 130, 200, 200}), 0);
}

TEST(Text, DriverStringsDrawEachGlyphInTheWindowsFont) {
    const std::string hello = "BT /F 24 Tf 10 100 Td (Hello) Tj ET";
    EXPECT_EQ(Record(hello, kDriverStrings).Count(EMR_EXTTEXTOUTW), 5);
    EXPECT_EQ(Record("3 Tr " + hello, kDriverStrings).Count(EMR_EXTTEXTOUTW), 0);
}

TEST(Text, StencilTextPaintsEachStringThroughOneStencilOrRegion) {
    const std::string red = "1 0 0 rg BT /F 40 Tf 10 100 Td (Hi) Tj ET";
    const Recording stencil = Record(red, kStencilText);
    EXPECT_THAT(stencil.rasterOperations, testing::ElementsAre(kPaintThroughBlack));
    const Recording regions = Record(red, kStencilText | kStencilRegions);
    EXPECT_EQ(regions.Count(EMR_STRETCHDIBITS), 0);
    EXPECT_EQ(regions.Count(EMR_FILLRGN), 1);
    EXPECT_EQ(Record("/Half gs " + red, kStencilText).Count(EMR_STRETCHDIBITS), 0);

    // On a bitmap the string comes out in its colour.
    RenderedPage page(
        PdfBuilder::OnePage("1 0 0 rg BT /F 100 Tf 20 50 Td (H) Tj ET", kHelvetica).Object(5, kHelveticaFont),
        kStencilText | 0x1);
    EXPECT_GT(page.CountPainted({20, 50, 110, 125}), 1000);
    EXPECT_EQ(page.At(30, 80), kRed);
    EXPECT_EQ(page.CountPainted({0, 0, 200, 45}), 0);
}

}  // namespace

namespace {

using namespace Testing;

TEST(Text, PrintersTakeImageMasksThroughGdi) {
    const TestPrinter printer;
    const HDC dc = printer.GetDC();
    ASSERT_TRUE(dc);
    const std::string upright = "1 0 0 rg q 100 0 0 100 50 50 cm /M Do Q";
    EXPECT_THAT(Record(upright, 0, dc).rasterOperations, testing::ElementsAre(kPaintThroughBlack));
    EXPECT_THAT(Record(upright, 0).rasterOperations, testing::Not(testing::Contains(kPaintThroughBlack)));
    const Recording regions = Record(upright, kStencilRegions, dc);
    EXPECT_EQ(regions.Count(EMR_STRETCHDIBITS), 0);
    EXPECT_EQ(regions.Count(EMR_FILLRGN), 1);
    // A turned mask is resampled to the device first.
    EXPECT_THAT(Record("1 0 0 rg q 70 70 -70 70 100 20 cm /M Do Q", 0, dc).rasterOperations,
                testing::ElementsAre(kPaintThroughBlack));
    // A translucent mask is no stencil.
    EXPECT_THAT(Record("/Half gs " + upright, 0, dc).rasterOperations,
                testing::Not(testing::Contains(kPaintThroughBlack)));
    // Under a soft mask a stencil is drawn on a bitmap of the drawing's own; the page's still goes to the printer,
    // whichever comes first.
    const std::string underMask = "q /SM gs 80 0 0 80 100 100 cm /M Do Q ";
    EXPECT_THAT(Record(upright + " " + underMask, 0, dc).rasterOperations, testing::ElementsAre(kPaintThroughBlack));
    EXPECT_THAT(Record(underMask + upright, 0, dc).rasterOperations, testing::ElementsAre(kPaintThroughBlack));
}

}  // namespace

namespace {

using namespace Testing;

/// The ink of the whole thumbnail, in pixels of full black.
double ThumbnailInk(std::string_view content) {
    const Win::GdiPlusSession gdiPlus;
    PdfBuilder file = PdfBuilder::OnePage(content, "/Font << /F 5 0 R >>", "/MediaBox [0 0 612 792]");
    file.Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const std::unique_ptr<PDF::CPDFDocument> document = OpenDocument(file);
    const std::unique_ptr<Gdiplus::Bitmap> thumbnail = PDF::CreateThumbnail(*document->GetPageAt(0));
    double ink = 0;
    for (UINT y = 0; y < thumbnail->GetHeight(); ++y) {
        for (UINT x = 0; x < thumbnail->GetWidth(); ++x) {
            Gdiplus::Color color;
            thumbnail->GetPixel(static_cast<INT>(x), static_cast<INT>(y), &color);
            ink += 1 - color.GetGreen() / 255.0;
        }
    }
    return ink;
}

TEST(Text, KeepsTheInkOfGlyphsTooSmallForTheirShapeInThumbnails) {
    // At 12 points an em covers 1.6 pixels of the thumbnail, too few for a shape; at 24 points the glyphs are
    // filled by their outlines. Half the size covers a quarter of the area.
    const std::string text = "(Hamburgefonstiv quick brown fox) Tj ET";
    const double small = ThumbnailInk("BT /F 12 Tf 20 400 Td " + text);
    const double large = ThumbnailInk("BT /F 24 Tf 20 400 Td " + text);
    ASSERT_GT(large, 10);
    EXPECT_NEAR(small / large, 0.25, 0.03);
}

}  // namespace
