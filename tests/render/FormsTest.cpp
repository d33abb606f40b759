#include <gtest/gtest.h>

#include "render/RenderFixture.h"

namespace {

using namespace Testing;

TEST(Forms, ArePlacedByTheirMatrixAndClippedToTheirBox) {
    PdfBuilder file = PdfBuilder::OnePage("1 0 0 rg /Fm Do", "/XObject << /Fm 5 0 R >>");
    file.Stream(5, "/Subtype /Form /BBox [0 0 50 50] /Matrix [1 0 0 1 100 100]", "0 0 200 200 re f");
    RenderedPage page(file);
    EXPECT_EQ(page.At(125, 125), kRed);
    EXPECT_EQ(page.At(175, 175), kWhite);
    EXPECT_EQ(page.At(50, 50), kWhite);
}

TEST(Forms, StopAtFormsThatDrawThemselves) {
    // The form draws itself under two names, which without a bound would double the work at every level.
    PdfBuilder file = PdfBuilder::OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>");
    file.Stream(5, "/Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << /A 5 0 R /B 6 0 R >> >>",
                "0 0 1 rg 0 0 20 20 re f /A Do /B Do");
    file.Stream(6, "/Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << /A 5 0 R /B 6 0 R >> >>",
                "/A Do /B Do /A Do /B Do");
    RenderedPage page(file);
    EXPECT_EQ(page.At(10, 10), kBlue);
}

TEST(Forms, ThatEachDrawTheNextTwiceAreDrawnOnlyUpToTheBudgetOfThePage) {
    // Forty forms, each painting the next twice: nesting cuts them at its depth, but the forms above it would still
    // be drawn millions of times. The page goes on after them.
    constexpr int kFirst = 5;
    constexpr int kForms = 40;
    PdfBuilder file = PdfBuilder::OnePage("/F Do 1 0 0 rg 100 100 20 20 re f", "/XObject << /F 5 0 R >>");
    for (int form = kFirst; form < kFirst + kForms; ++form) {
        const std::string next = std::to_string(form + 1);
        const bool last = form + 1 == kFirst + kForms;
        file.Stream(form, "/Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << /F " + next + " 0 R >> >>",
                    last ? "0 0 1 rg 0 0 20 20 re f" : "0 0 1 rg 0 0 20 20 re f /F Do /F Do");
    }
    RenderedPage page(file);
    EXPECT_EQ(page.At(10, 10), kBlue);
    EXPECT_EQ(page.At(110, 110), kRed);
}

struct AlphaCase {
    const char* content;
    PDF::DOM::Tools::Argb expected;
};

class Transparency : public testing::TestWithParam<AlphaCase> {};

TEST_P(Transparency, MultipliesTheAlphasOfGroups) {
    PdfBuilder file = PdfBuilder::OnePage(GetParam().content,
                                          "/ExtGState << /Half 5 0 R /Big 7 0 R >> "
                                          "/XObject << /Group 6 0 R /Plain 8 0 R >>");
    file.Object(5, "<< /Type /ExtGState /ca 0.5 /CA 0.5 >>").Object(7, "<< /ca 1.5 >>");
    file.Stream(6,
                "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency >> /Resources << /ExtGState << /Half 5 "
                "0 R >> >>",
                "/Half gs 0 0 0 rg 0 0 100 100 re f");
    file.Stream(8, "/Subtype /Form /BBox [0 0 200 200] /Resources << /ExtGState << /Half 5 0 R >> >>",
                "/Half gs 0 0 0 rg 0 0 100 100 re f");
    const PDF::DOM::Tools::Argb seen = RenderedPage(file).At(50, 50);
    // Black over white at alpha a leaves 255 (1 - a) in each channel, give or take the rounding of GDI+.
    EXPECT_NEAR(static_cast<int>(seen & 0xFF), static_cast<int>(GetParam().expected & 0xFF), 2) << GetParam().content;
}

INSTANTIATE_TEST_SUITE_P(Forms, Transparency,
                         testing::Values(AlphaCase{"/Half gs 0 0 0 rg 0 0 100 100 re f", 0x808080},
                                         AlphaCase{"/Half gs /Group Do", 0xC0C0C0},
                                         AlphaCase{"/Half gs /Plain Do", 0x808080},
                                         // Alphas beyond 1 are taken as 1, not by their low bits.
                                         AlphaCase{"/Big gs 0 0 0 rg 0 0 100 100 re f", 0x000000}));

TEST(Forms, ShowOnlyWhereTheLuminosityMaskIsLight) {
    PdfBuilder file = PdfBuilder::OnePage("/Mask gs /Fm Do", "/ExtGState << /Mask 5 0 R >> /XObject << /Fm 7 0 R >>");
    file.Object(5, "<< /SMask << /S /Luminosity /G 6 0 R >> >>");
    file.Stream(6, "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency /CS /DeviceGray >>",
                "1 g 0 0 100 200 re f");
    file.Stream(7, "/Subtype /Form /BBox [0 0 200 200]", "1 0 0 rg 0 0 200 200 re f");
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 100), kRed);
    EXPECT_EQ(page.At(150, 100), kWhite);
}

TEST(Forms, ShowOutsideTheBoxOfALuminosityMaskByItsBackdrop) {
    // The group covers the left half and paints it black; beyond its box the mask is the luminosity of /BC, taken
    // through the transfer function.
    struct Case {
        const char* entries;
        PDF::DOM::Tools::Argb outside;
    };
    const Case cases[] = {
        {"", kWhite},
        {"/BC [1]", kRed},
        {"/BC [1] /TR << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >>", kWhite},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.entries);
        PdfBuilder file =
            PdfBuilder::OnePage("/Mask gs /Fm Do", "/ExtGState << /Mask 5 0 R >> /XObject << /Fm 7 0 R >>");
        file.Object(5, std::string("<< /SMask << /S /Luminosity /G 6 0 R ") + test.entries + " >> >>");
        file.Stream(6, "/Subtype /Form /BBox [0 0 100 200] /Group << /S /Transparency /CS /DeviceGray >>",
                    "0 g 0 0 100 200 re f");
        file.Stream(7, "/Subtype /Form /BBox [0 0 200 200]", "1 0 0 rg 0 0 200 200 re f");
        RenderedPage page(file);
        EXPECT_EQ(page.At(50, 100), kWhite);
        EXPECT_EQ(page.At(150, 100), test.outside);
    }
}

TEST(Forms, ShowWhereTheAlphaMaskPaintsAtAll) {
    PdfBuilder file = PdfBuilder::OnePage("/Mask gs /Fm Do", "/ExtGState << /Mask 5 0 R >> /XObject << /Fm 7 0 R >>");
    file.Object(5, "<< /SMask << /S /Alpha /G 6 0 R >> >>");
    file.Stream(6, "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency >>", "0 g 100 0 100 200 re f");
    file.Stream(7, "/Subtype /Form /BBox [0 0 200 200]", "0 0 1 rg 0 0 200 200 re f");
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 100), kWhite);
    EXPECT_EQ(page.At(150, 100), kBlue);
}

}  // namespace

namespace {

using namespace Testing;

TEST(Forms, MasksPathsImagesAndShadingsToo) {
    PdfBuilder file = PdfBuilder::OnePage("/Mask gs 1 0 0 rg 0 0 200 100 re f q 200 0 0 100 0 100 cm /Im Do Q",
                                          "/ExtGState << /Mask 5 0 R >> /XObject << /Im 7 0 R >>");
    file.Object(5, "<< /SMask << /S /Luminosity /G 6 0 R >> >>");
    file.Stream(6, "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency /CS /DeviceGray >>",
                "1 g 0 0 100 200 re f");
    file.Stream(7, "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                std::string("\x00\x00\xFF", 3));
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 50), kRed);
    EXPECT_EQ(page.At(150, 50), kWhite);
    EXPECT_EQ(page.At(50, 150), kBlue);
    EXPECT_EQ(page.At(150, 150), kWhite);
}

TEST(Forms, PaintsUnderOneMaskEachShowAsIfPaintedAlone) {
    // Each paint goes into the bitmap that the mask's group was drawn on, which must then hold nothing of the group.
    // The group is dark on the left and light on the right. Each paint fills a band of the page; one is clipped to the
    // left half, so that the mask covers fewer pixels.
    struct Paint {
        const char* content;
        double bottom;
    };
    const Paint paints[] = {
        {"1 0 0 rg 0 0 200 45 re f ", 0},
        {"0 0 1 rg 0 50 200 45 re f ", 50},
        {"q 0 0 100 200 re W n 1 0 0 rg 0 100 200 45 re f Q ", 100},
    };
    const auto render = [](const std::string& content) {
        PdfBuilder file = PdfBuilder::OnePage(content, "/ExtGState << /Mask 5 0 R >>");
        file.Object(5, "<< /SMask << /S /Luminosity /G 6 0 R >> >>");
        file.Stream(6, "/Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency /CS /DeviceGray >>",
                    "0.2 g 0 0 100 200 re f 0.8 g 100 0 100 200 re f");
        return RenderedPage(file);
    };
    std::string all = "/Mask gs ";
    for (const Paint& paint : paints)
        all += paint.content;
    const RenderedPage together = render(all);
    for (const Paint& paint : paints) {
        SCOPED_TRACE(paint.content);
        const RenderedPage alone = render(std::string("/Mask gs ") + paint.content);
        int differing = 0;
        for (double y = paint.bottom; y < paint.bottom + 45; ++y) {
            for (double x = 0; x < 200; ++x)
                differing += together.At(x + 0.5, y + 0.5) != alone.At(x + 0.5, y + 0.5);
        }
        EXPECT_EQ(differing, 0);
    }
    // Red at a fifth of its alpha, then at four fifths; then clipped away.
    EXPECT_EQ(together.At(50, 20), 0xFFCCCCu);
    EXPECT_EQ(together.At(150, 20), 0xFF3333u);
    EXPECT_EQ(together.At(150, 120), kWhite);
}

}  // namespace
