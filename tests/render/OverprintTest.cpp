#include <gtest/gtest.h>

#include "render/RenderContext.h"
#include "render/RenderFixture.h"

namespace {

using namespace Testing;

constexpr uint32_t kOverprint = static_cast<uint32_t>(PDF::Content::RenderOption::Overprint);

PdfBuilder MagentaOverCyan(std::string_view mode) {
    PdfBuilder file = PdfBuilder::OnePage("1 0 0 0 k 0 0 200 200 re f /Op gs 0 1 0 0 k 50 50 100 100 re f",
                                          "/ExtGState << /Op 5 0 R >>");
    file.Object(5, "<< /op true /OP true /OPM " + std::string(mode) + " >>");
    return file;
}

int RedAt(const RenderedPage& page, double x, double y) {
    return static_cast<int>(page.At(x, y) >> 16 & 0xFF);
}

TEST(Overprint, KeepsTheInksThatAColourLeavesOut) {
    // Cyan and magenta together make blue: little red is left.
    RenderedPage page(MagentaOverCyan("1"), kOverprint);
    EXPECT_LT(RedAt(page, 100, 100), 100);
    EXPECT_LT(RedAt(page, 20, 20), 100);
}

TEST(Overprint, PaintsPlainlyWithoutTheOptionOrTheNonZeroMode) {
    EXPECT_GT(RedAt(RenderedPage(MagentaOverCyan("1")), 100, 100), 180);
    EXPECT_GT(RedAt(RenderedPage(MagentaOverCyan("0"), kOverprint), 100, 100), 180);
}

TEST(Overprint, PaintsNothingForAColourOfNoInk) {
    PdfBuilder file = PdfBuilder::OnePage("0 0 1 rg 0 0 200 200 re f /Op gs 0 0 0 0 k 50 50 100 100 re f",
                                          "/ExtGState << /Op 5 0 R >>");
    file.Object(5, "<< /op true /OPM 1 >>");
    EXPECT_EQ(RenderedPage(file, kOverprint).At(100, 100), kBlue);
}

}  // namespace
