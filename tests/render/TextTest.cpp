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
