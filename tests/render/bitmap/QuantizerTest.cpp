/*
 * Checks how Quantize picks a palette for packed three-byte pixels and assigns an index to each,
 * and how NearestColorTable maps pixels to a palette that is already given. Quantize takes the
 * pixels, the width of a row and the most colours allowed.
 */
#include <gtest/gtest.h>

#include <set>

#include "render/bitmap/Quantizer.h"

namespace PDF::DOM::Tools {
namespace {

/// Pixels of blue, green and red bytes.
Bytes Pixels(std::initializer_list<Argb> colors) {
    Bytes pixels;
    // Alpha is dropped and rows get no padding, so pixel i starts at byte 3 * i.
    for (const Argb color : colors)
        pixels.insert(pixels.end(), {BlueOf(color), GreenOf(color), RedOf(color)});
    return pixels;
}

TEST(Quantizer, TakesTheCellCentresOfTwoColours) {
    const Argb black = MakeArgb(0, 0, 0);
    const Argb white = MakeArgb(255, 255, 255);
    const Bytes pixels = Pixels({black, white, white, black, black, white});
    const QuantizedImage image = Quantize(pixels, 3, 2);
    // Blue and green cells are four values wide, red ones eight.
    ASSERT_EQ(image.palette.size(), 2u);
    // Compared as a set, since the order of the palette is left open. Black falls in the cells 0
    // to 3 and 0 to 7, with centres 2 and 4; white in 252 to 255 and 248 to 255, with centres 254
    // and 252.
    const std::set<Argb> palette(image.palette.begin(), image.palette.end());
    EXPECT_EQ(palette, (std::set<Argb>{MakeArgb(4, 2, 2), MakeArgb(252, 254, 254)}));
    for (size_t i = 0; i < image.indexes.size(); ++i) {
        const Argb shown = image.palette[image.indexes[i]];
        EXPECT_EQ(RedOf(shown) > 128, pixels[3 * i] > 128) << i;
    }
}

// Blue 200 and 201 share the cell 200 to 203, so four colours fill three cells and the limit of 16
// is not reached.
TEST(Quantizer, ChoosesNoMoreColoursThanThereAreCells) {
    const Bytes pixels = Pixels({MakeArgb(200, 0, 0), MakeArgb(0, 200, 0), MakeArgb(0, 0, 200), MakeArgb(0, 0, 201)});
    const QuantizedImage image = Quantize(pixels, 2, 16);
    EXPECT_EQ(image.palette.size(), 3u);
    EXPECT_EQ(image.indexes[2], image.indexes[3]);
}

// Red climbs from 0 to 252 through 32 cells, far more than the four colours allowed, in rows
// without neighbours to either side.
TEST(Quantizer, DithersAColumnAndLimitsTheColours) {
    Bytes pixels;
    for (int i = 0; i < 64; ++i) {
        const Bytes pixel = Pixels({MakeArgb(static_cast<uint8_t>(i * 4), 90, 200)});
        pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    }
    const QuantizedImage image = Quantize(pixels, 1, 4);
    EXPECT_EQ(image.palette.size(), 4u);
    ASSERT_EQ(image.indexes.size(), 64u);
    for (const uint8_t index : image.indexes)
        EXPECT_LT(index, 4);
}

TEST(Quantizer, MapsToAGivenPaletteWithoutDithering) {
    const Argb palette[] = {MakeArgb(255, 0, 0), MakeArgb(0, 0, 255), MakeArgb(128, 128, 128)};
    NearestColorTable table(palette);
    const Bytes pixels = Pixels({MakeArgb(250, 10, 10), MakeArgb(10, 10, 240), MakeArgb(120, 130, 125),
                                 MakeArgb(250, 10, 10), MakeArgb(200, 60, 60)});
    // The caller sizes the output, one index for each three bytes of pixels.
    Bytes indexes(5);
    table.MapToPalette(pixels, indexes);
    // The last pixel is the close one: its squared distance is 10225 to red and 14432 to gray.
    EXPECT_EQ(indexes, (Bytes{0, 1, 2, 0, 0}));
}

}  // namespace
}  // namespace PDF::DOM::Tools
