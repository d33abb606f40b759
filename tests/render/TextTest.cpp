#include <gtest/gtest.h>

#include "render/RenderFixture.h"

namespace {

using namespace Testing;

constexpr std::string_view kHelvetica = "/Font << /F 5 0 R >>";
constexpr std::string_view kHelveticaFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

TEST(Text, FillsTheGlyphsOfAStandardFont) {
    RenderedPage page(PdfBuilder::OnePage("BT /F 100 Tf 20 50 Td (H) Tj ET", kHelvetica).Object(5, kHelveticaFont));
    EXPECT_GT(page.CountPainted({20, 50, 110, 125}), 1000);
    EXPECT_EQ(page.CountPainted({0, 0, 200, 45}), 0);
}

}  // namespace

namespace {

using namespace Testing;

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

TEST(Text, FillsGlyphsThatOverlapByTheNonZeroRule) {
    // The second I, moved back by its width of 278, lies on the first: the even-odd rule would leave a hole.
    RenderedPage page(
        PdfBuilder::OnePage("BT /F 200 Tf 0 20 Td [(I) 278 (I)] TJ ET", kHelvetica).Object(5, kHelveticaFont));
    EXPECT_EQ(page.At(28, 100), kBlack);
}

}  // namespace
