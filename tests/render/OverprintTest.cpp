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

int GreenAt(const RenderedPage& page, double x, double y) {
    return static_cast<int>(page.At(x, y) >> 8 & 0xFF);
}

/// Cyan and magenta together make blue: less red than magenta alone has, and less green than cyan alone.
bool IsCyanAndMagenta(const RenderedPage& page, double x, double y) {
    return RedAt(page, x, y) < 180 && GreenAt(page, x, y) < 100;
}

TEST(Overprint, KeepsTheInksThatAColourLeavesOut) {
    RenderedPage page(MagentaOverCyan("1"), kOverprint);
    EXPECT_TRUE(IsCyanAndMagenta(page, 100, 100));
    // Around it the cyan stays as it was.
    EXPECT_LT(RedAt(page, 20, 20), 100);
    EXPECT_GT(GreenAt(page, 20, 20), 150);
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

TEST(Overprint, SimulatesSeparationsOfProcessColorantsWhateverTheMode) {
    // Magenta over cyan under /OPM 0: a separation names its one ink, so cyan stays and the area turns blue.
    const auto over = [](std::string_view colorant) {
        PdfBuilder file = PdfBuilder::OnePage("1 0 0 0 k 0 0 200 200 re f /Op gs /Sep cs 1 scn 50 50 100 100 re f",
                                              "/ExtGState << /Op 5 0 R >> /ColorSpace << /Sep 6 0 R >>");
        file.Object(5, "<< /op true /OPM 0 >>");
        file.Object(6, "[/Separation /" + std::string(colorant) + " /DeviceCMYK 7 0 R]");
        file.Object(7, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>");
        return RenderedPage(file, kOverprint);
    };
    EXPECT_TRUE(IsCyanAndMagenta(over("Magenta"), 100, 100));
    // Any other colorant is painted as it is: magenta alone has much red.
    EXPECT_GT(RedAt(over("Spot"), 100, 100), 180);
}

TEST(Overprint, PaintsPlainlyAColourOfAllFourInks) {
    PdfBuilder file = PdfBuilder::OnePage("1 0 0 0 k 0 0 200 200 re f /Op gs 0.2 0.3 0.4 0.5 k 50 50 100 100 re f",
                                          "/ExtGState << /Op 5 0 R >>");
    file.Object(5, "<< /op true /OPM 1 >>");
    PdfBuilder plain = PdfBuilder::OnePage("1 0 0 0 k 0 0 200 200 re f 0.2 0.3 0.4 0.5 k 50 50 100 100 re f");
    EXPECT_EQ(RenderedPage(file, kOverprint).At(100, 100), RenderedPage(plain, kOverprint).At(100, 100));
}

TEST(Overprint, KeepsTheBlackOfTheBackdrop) {
    // Yellow printed over black leaves black: the backdrop's black ink is kept as the conversion gives it.
    PdfBuilder file =
        PdfBuilder::OnePage("0 g 0 0 200 200 re f /Op gs 0 0 1 0 k 50 50 100 100 re f", "/ExtGState << /Op 5 0 R >>");
    file.Object(5, "<< /op true /OPM 1 >>");
    const PDF::DOM::Tools::Argb color = RenderedPage(file, kOverprint).At(100, 100);
    EXPECT_LT(color >> 16 & 0xFF, 64u);
    EXPECT_LT(color >> 8 & 0xFF, 64u);
}

TEST(Overprint, SimulatesStrokesOnTheirOwnFlag) {
    // A thick magenta stroke over cyan with /OP: blue where it lies; the fill flag alone would leave it magenta.
    const auto stroked = [](std::string_view flags) {
        PdfBuilder file = PdfBuilder::OnePage("1 0 0 0 k 0 0 200 200 re f /Op gs 0 1 0 0 K 40 w 20 100 m 180 100 l S",
                                              "/ExtGState << /Op 5 0 R >>");
        file.Object(5, "<< " + std::string(flags) + " /OPM 1 >>");
        return RenderedPage(file, kOverprint);
    };
    EXPECT_TRUE(IsCyanAndMagenta(stroked("/OP true /op false"), 100, 100));
    EXPECT_GT(RedAt(stroked("/OP false /op true"), 100, 100), 180);
}

}  // namespace
