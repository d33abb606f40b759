/*
 * Checks the colours that colour space objects give for their components, against poppler's
 * rendering and against values worked out by hand. The first test builds a page of swatches, lets
 * pdftoppm draw it, and compares the pixel in the middle of each swatch with what GetColor returns
 * for the same space object and components. The others cover short or stray components, broken
 * definitions, fallbacks by name and spaces that contain themselves; there a fallback colour is
 * expected, often opaque black, and never a failure.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/colour/ColorSpace.h"
#include "document/Library.h"
#include "resources/EngineResources.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"

namespace PDF::DOM::Tools {
namespace {

using Testing::LoadObject;
using Testing::PdfBuilder;
using Testing::StreamText;

// Embeds one of the engine's own ICC profiles, so both programs convert through the same data.
// `components` goes into /N and has to agree with the channels of the profile.
std::string ProfileStream(std::wstring_view name, int components) {
    const ByteSpan profile = CPDFLibrary::GetEngineResources().GetColorProfile(name);
    return StreamText("/N " + std::to_string(components), AsText(profile));
}

/// One swatch: a colour space object of the fixture, the operands of scn, and how far poppler may differ.
struct Swatch {
    std::string_view what;
    // The number of the object in the PDF below that defines the space.
    int space;
    std::vector<double> components;
    // The largest difference allowed in any one channel, in steps of 0 to 255.
    int tolerance = 3;
    /// Where poppler is not the judge, the colour worked out by hand.
    std::optional<Argb> byHand = std::nullopt;
};

// Ten swatches of 20 points fill the 200 points of the page's width. The drawing and the reading
// of pixels both rely on this grid.
constexpr int kSwatchSize = 20;
constexpr int kSwatchesARow = 10;

// Every colour family, and every function type as a tint transform, compared with poppler's picture of the same
// colours: its Little CMS takes the same profiles, and its functions follow the same standard.
TEST(Colour, EveryFamilyAndFunctionShowsAsPopplerShowsIt) {
    const std::string sRGB = ProfileStream(L"rgb4.icm", 3);
    const std::string press = ProfileStream(L"cmyk.icm", 4);
    // Objects 3 and 4, the page and its content, are set further down, once the swatches have
    // produced the resources and the drawing operators.
    PdfBuilder pdf = PdfBuilder::OnePage("", "", "/MediaBox [0 0 200 200]");
    pdf.Object(5, "/DeviceGray")
        .Object(6, "/DeviceRGB")
        .Object(7, "/DeviceCMYK")
        .Object(8, "[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>]")
        .Object(9,
                "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [1.8 1.8 1.8] "
                "/Matrix [0.4497 0.2446 0.0252 0.3163 0.672 0.1412 0.1845 0.0833 0.9227] >>]")
        .Object(10, "[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-100 100 -100 100] >>]")
        .Object(11, "[/ICCBased 30 0 R]")
        .Object(30, sRGB)
        .Object(12, "[/ICCBased 31 0 R]")
        .Object(31, press)
        .Object(13, "[/Indexed /DeviceRGB 2 <FF0000 00FF00 3366CC>]")
        .Object(14,
                "[/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.2 0.4 0.6] "
                "/N 1.5 >>]")
        .Object(15, "[/Separation /Spot /DeviceRGB 32 0 R]")
        .Object(32, StreamText("/FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [3] /BitsPerSample 8",
                               std::string("\xFF\xFF\xFF\x00\x80\xFF\x40\x00\x00", 9)))
        .Object(16,
                "[/Separation /Spot /DeviceRGB << /FunctionType 3 /Domain [0 1] /Bounds [0.4] /Encode [0 1 1 0] "
                "/Functions [<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> "
                "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 1] /C1 [1 1 0] /N 2 >>] >>]")
        .Object(17, "[/DeviceN [/A /B] /DeviceRGB 33 0 R]")
        .Object(33, StreamText("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                               "{ 2 copy gt { exch pop dup 0.5 mul } { add 2 div 0.25 } ifelse 0.75 }"))
        .Object(18, "[/Indexed 12 0 R 1 <00000000 FF80 0000>]")
        .Object(19, "[/Pattern /DeviceRGB]")
        .Object(34, StreamText("/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                               "/Resources << >>",
                               "0 0 10 10 re f"))
        .Object(20, "[/CalCMYK << >>]")
        .Object(21,
                "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [0.5 1.2 1.9] "
                "/Matrix [0.4497 0.2446 0.0252 0.3163 0.492 0.1412 0.3845 0.0833 0.9227] >>]");
    // The tints can be traced by hand. Sampled at 0.7, position 1.4 lies 0.4 of the way from the
    // second sample to the third. Stitched at 0.8, the input is two thirds into the second part,
    // and the reversed encoding makes it 1/3; squared, this gives (0.11, 0.11, 0.89). The
    // calculator turns 0.8 and 0.2 into (0.2, 0.1, 0.75) by its first branch, and 0.2 and 0.4 into
    // (0.3, 0.25, 0.75) by its second.
    const Swatch swatches[] = {
        {"gray", 5, {0.3}},
        {"rgb", 6, {0.1, 0.6, 0.9}},
        // Gray is neutral under any white point: Y = 0.5^2.2 = 0.218 is 0.503 in sRGB. Poppler tints it.
        {"cal gray", 8, {0.5}, 1, 0xFF808080},
        {"cal rgb", 9, {0.2, 0.5, 0.8}},
        // Columns that do not add up to the white point are taken as they are.
        {"cal rgb of any matrix", 21, {1, 1, 0}},
        {"cal rgb of any matrix", 21, {0, 0, 1}},
        // Little CMS takes Lab as relative to its own white, which is adapting by scaling XYZ; poppler converts with
        // the white point given. Out of gamut, the two clip differently.
        {"lab", 10, {50, 20, -30}, 7},
        {"lab beyond its range", 10, {70, 250, 20}, 14},
        {"icc rgb", 11, {0.8, 0.3, 0.1}},
        {"icc cmyk", 12, {0.1, 0.7, 0.2, 0.1}},
        {"indexed", 13, {2}},
        {"indexed beyond hival", 13, {1}},
        {"exponential tint", 14, {0.6}},
        {"sampled tint", 15, {0.7}},
        {"sampled tint at a sample", 15, {0.5}},
        {"stitched tint", 16, {0.3}},
        {"stitched tint", 16, {0.8}},
        {"calculator tint", 17, {0.8, 0.2}},
        {"calculator tint", 17, {0.2, 0.4}},
        {"indexed over icc cmyk", 18, {1}},
        {"uncoloured pattern", 19, {0.9, 0.2, 0.4}},
    };
    std::string content, resources = "/ColorSpace <<";
    for (size_t i = 0; i < std::size(swatches); ++i) {
        const Swatch& swatch = swatches[i];
        // The index makes the resource name, so two swatches may use the same space object under
        // names of their own.
        const std::string name = "/C" + std::to_string(i);
        resources += " " + name + " " + std::to_string(swatch.space) + " 0 R";
        content += name + " cs";
        for (const double component : swatch.components)
            content += " " + std::to_string(component);
        // Object 19 is the pattern space, whose operands end with a pattern name and therefore
        // need scn. The pattern's cell is filled completely, so the swatch shows as one flat
        // colour.
        content += swatch.space == 19 ? " /P0 scn " : " sc ";
        // PDF counts y from the bottom, while the swatches run from the top: number 13 gets x = 60
        // and y = 200 - 2 * 20 = 160.
        content += std::to_string(i % kSwatchesARow * kSwatchSize) + " " +
                   std::to_string(200 - (i / kSwatchesARow + 1) * kSwatchSize) + " 20 20 re f\n";
    }
    resources += " >> /Pattern << /P0 34 0 R >>";
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << " + resources +
                      " >> >>")
        .Object(4, StreamText("", content));

    const Testing::ScratchFolder folder;
    folder.Write("swatches.pdf", pdf.Build());
    // At 72 dots per inch one point is one pixel, which the grid depends on. Smoothing is off so
    // that edges do not mix colours.
    folder.Output("pdftoppm -r 72 -singlefile -aa no -aaVector no swatches.pdf picture");
    const std::string picture = folder.Read("picture.ppm");
    unsigned width = 0, height = 0, maximum = 0;
    int header = 0;
    // %n stores how many characters were read and does not count in the result, hence 3 for four
    // arguments.
    ASSERT_EQ(std::sscanf(picture.c_str(), "P6 %u %u %u%n", &width, &height, &maximum, &header), 3);
    ASSERT_EQ(width, 200U);
    // A single white space character follows the maximum value, and the pixels begin right behind
    // it.
    const auto* pixels = reinterpret_cast<const uint8_t*>(picture.data()) + header + 1;

    const auto document = Testing::OpenDocument(pdf.Build());
    for (size_t i = 0; i < std::size(swatches); ++i) {
        const Swatch& swatch = swatches[i];
        // The middle of the swatch, with y counted from the top as in the picture: number 13 is
        // read at (70, 30).
        const size_t x = i % kSwatchesARow * kSwatchSize + kSwatchSize / 2, y = (i / kSwatchesARow) * kSwatchSize + 10;
        const uint8_t* expected = pixels + (y * width + x) * 3;
        // Declared beside `expected`, which may point into it until the comparisons of this swatch
        // are done.
        const uint8_t hand[] = {RedOf(swatch.byHand.value_or(0)), GreenOf(swatch.byHand.value_or(0)),
                                BlueOf(swatch.byHand.value_or(0))};
        if (swatch.byHand) expected = hand;
        const ColorSpacePtr space = CreateColorSpace(LoadObject(*document, swatch.space));
        // Asks the space directly, without rendering a page. The pattern space gets its components
        // without a pattern and has to answer with the colour of its base.
        const Argb ours = space->GetColor(swatch.components);
        const int differences[] = {RedOf(ours) - expected[0], GreenOf(ours) - expected[1], BlueOf(ours) - expected[2]};
        for (const int difference : differences)
            EXPECT_LE(std::abs(difference), swatch.tolerance)
                << swatch.what << ": ours " << std::hex << ours << ", expected " << int{expected[0]} << " "
                << int{expected[1]} << " " << int{expected[2]};
    }
}

// Colours that follow from the definitions alone, worked out by hand.
TEST(Colour, SpacesAnswerForShortAndStrayComponents) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage()
            .Object(5, "[/Indexed /DeviceRGB 1 <FF0000 00FF00>]")
            .Object(6, "[/Indexed /DeviceRGB 300 <FF0000>]")
            .Object(7, "[/Lab << /WhitePoint [0.9505 1 1.089] >>]")
            .Object(8,
                    "[/Separation /None /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 1 1] "
                    "/N 1 >>]")
            .Object(9, "[/ICCBased 10 0 R]")
            .Stream(10, "/N 3", "no profile")
            .Object(11, "[/DeviceCMYK]")
            .Object(12, "[/Indexed /DeviceGray 15 <00>]")
            .Object(13, "[/Separation /Spot /DeviceRGB 14 0 R]")
            .Object(14, "<< /FunctionType 7 >>"));
    // Loads the object and builds its space anew at each call.
    const auto space = [&](int object) { return CreateColorSpace(LoadObject(*document, object)); };
    const std::vector<double> none, one{1}, two{0.5, 0.5}, stray{-1};
    EXPECT_EQ(space(5)->GetColor(std::vector{0.0}), 0xFFFF0000U);
    EXPECT_EQ(space(5)->GetColor(one), 0xFF00FF00U);
    // An index above hival gives black and is not clamped to the last entry, which would be green.
    // The stray -1 below counts as 255, and that is above hival as well.
    EXPECT_EQ(space(5)->GetColor(std::vector{2.0}), 0xFF000000U) << "above hival";
    EXPECT_EQ(space(5)->GetColor(stray), 0xFF000000U) << "entry 255";
    EXPECT_EQ(space(6)->GetColorCount(8), 256U) << "hival 300 is 255";
    // The count follows hival, 15 + 1, although the table holds a single entry.
    EXPECT_EQ(space(12)->GetColorCount(8), 16U);
    EXPECT_EQ(CreateDeviceColorSpace(ColorFamily::DeviceRGB)->GetColorCount(8), uint64_t{1} << 24);
    // Lab answers black when a component is missing. Device RGB, further down, takes the missing
    // ones as 0 instead and keeps the red it was given.
    EXPECT_EQ(space(7)->GetColor(two), 0xFF000000U) << "Lab takes three";
    EXPECT_EQ(space(8)->GetColor(one), 0xFFFFFFFFU) << "None goes through its tint transform";
    // With /N 3 the components are taken as device RGB, and 0.5 becomes 127.5, rounded up to 0x80.
    EXPECT_EQ(space(9)->GetColor(std::vector{1.0, 0.5, 0.0}), 0xFFFF8000U) << "a broken profile falls back on N";
    EXPECT_EQ(space(11)->GetFamily(), ColorFamily::DeviceCMYK);
    // Function type 7 does not exist, so the space is left without a transform, and full tint
    // comes out black.
    EXPECT_EQ(space(13)->GetColor(one), 0xFF000000U) << "no tint transform";
    EXPECT_EQ(CreateDeviceColorSpace(ColorFamily::DeviceRGB)->GetColor(std::vector{0.5}), 0xFF800000U);
    EXPECT_EQ(CreateDeviceColorSpace(ColorFamily::DeviceGray)->GetColor(none), 0xFF000000U);

    EXPECT_EQ(GetRenderingIntent("Perceptual"), RenderingIntent::Perceptual);
    // Names are compared with their case, and one that is not known gives the relative
    // colorimetric intent.
    EXPECT_EQ(GetRenderingIntent("perceptual"), RenderingIntent::RelativeColorimetric);
    EXPECT_EQ(GetRenderingIntent(""), RenderingIntent::RelativeColorimetric);

    DefaultColorSpaces defaults;
    defaults.rgb = space(5);
    // A default space stands in for the device space of that name; the very same object comes
    // back, not a copy.
    EXPECT_EQ(CreateColorSpaceFromName("DeviceRGB", nullptr, defaults), defaults.rgb);
    // An unknown name still gives a space to call, one of family None, and not a null pointer.
    EXPECT_EQ(CreateColorSpaceFromName("Missing", nullptr)->GetFamily(), ColorFamily::None);
}

// Spaces whose base leads back to themselves are cut, not followed without end.
TEST(Colour, SpacesThatContainThemselvesEnd) {
    // Object 5 is its own base, while 6 and 7 lead to each other, so the cycle must be noticed
    // over more than one step.
    const auto document =
        Testing::OpenDocument(PdfBuilder::OnePage()
                                  .Object(5, "[/Indexed 5 0 R 1 <00>]")
                                  .Object(6, "[/Separation /A 7 0 R << /FunctionType 2 /Domain [0 1] /N 1 >>]")
                                  .Object(7, "[/Indexed 6 0 R 1 <00>]"));
    EXPECT_EQ(CreateColorSpace(LoadObject(*document, 5))->GetColor(std::vector{0.0}), 0xFF000000U);
    EXPECT_EQ(CreateColorSpace(LoadObject(*document, 6))->GetColor(std::vector{0.0}), 0xFF000000U);
    // The search through base spaces must end on a cycle too. Object 5 leads to nothing but itself
    // and never to RGB; object 6 reaches the Indexed space 7 before the cycle closes.
    EXPECT_FALSE(ColorSpaceUsesFamily(LoadObject(*document, 5), ColorFamily::DeviceRGB));
    EXPECT_TRUE(ColorSpaceUsesFamily(LoadObject(*document, 6), ColorFamily::Indexed));
}

}  // namespace
}  // namespace PDF::DOM::Tools
