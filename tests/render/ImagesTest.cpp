#include <gtest/gtest.h>

#include "render/RenderFixture.h"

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

TEST(Images, PaintMasksWithAPattern) {
    PdfBuilder file = PdfBuilder::OnePage("/Pattern cs /P scn q 200 0 0 200 0 0 cm /Im Do Q",
                                          "/XObject << /Im 5 0 R >> /Pattern << /P 6 0 R >>");
    file.Stream(5, "/Subtype /Image /Width 2 /Height 2 /ImageMask true", std::string("\x40\x40", 2));
    file.Stream(6, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10",
                "0 1 0 rg 0 0 10 10 re f");
    RenderedPage page(file);
    EXPECT_EQ(page.At(50, 150), kGreen);
    EXPECT_EQ(page.At(150, 150), kWhite);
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

TEST(Images, ShowInlineImagesToo) {
    RenderedPage page(
        PdfBuilder::OnePage("q 200 0 0 200 0 0 cm BI /W 2 /H 1 /CS /RGB /BPC 8 ID \xFF\x00\x00\x00\x00\xFF EI Q"sv));
    EXPECT_EQ(page.At(50, 100), kRed);
    EXPECT_EQ(page.At(150, 100), kBlue);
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

TEST(Images, KeepSmallImagesSharpUnlessTheyAskForInterpolation) {
    // Red beside blue: sharp, the middle is one or the other; interpolated, a blend.
    const auto middle = [](std::string_view entries) {
        const std::string content = "q 200 0 0 200 0 0 cm BI /W 2 /H 2 /CS /RGB /BPC 8 " + std::string(entries) +
                                    std::string(" ID \xFF\x00\x00\x00\x00\xFF\xFF\x00\x00\x00\x00\xFF EI Q"sv);
        const PDF::DOM::Tools::Argb color = RenderedPage(PdfBuilder::OnePage(content)).At(95, 100);
        return color == kRed || color == kBlue;
    };
    EXPECT_TRUE(middle(""));
    EXPECT_FALSE(middle("/I true"));
}

}  // namespace
