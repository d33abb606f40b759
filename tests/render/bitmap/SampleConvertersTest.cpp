/*
 * Feeds a few hand-made samples to two converters and to a bitmap's hard mask conversion, then
 * checks what comes out. The converters write to a BufferOutput that the tests read back. The mask
 * is read back as palette indexes.
 */
#include <gtest/gtest.h>

#include "objects/Output.h"
#include "render/bitmap/BitmapData.h"
#include "render/bitmap/SampleConverters.h"

namespace {

using namespace PDF;
using namespace PDF::DOM::Tools;

TEST(SampleConverters, RgbBecomesCmykPixelByPixel) {
    BufferOutput sink;
    CRGB2CMYKConverter converter(sink);
    // A seventh byte is no pixel. Black is mostly black ink, whichever transform the engine has.
    const uint8_t rgb[] = {255, 0, 0, 0, 0, 0, 9};
    converter.WriteBytes(rgb);
    const ByteSpan cmyk = sink.GetBytes();
    // Six bytes make two pixels of four inks each: red in 0 to 3, black in 4 to 7.
    ASSERT_EQ(cmyk.size(), 8u);
    EXPECT_EQ(cmyk[0], 0);
    EXPECT_GT(cmyk[1], 240);
    EXPECT_GT(cmyk[7], 200);
    EXPECT_GT(cmyk[7], cmyk[4]);
}

TEST(SampleConverters, GraysBelowHalfBecomeMaskedBitsOnceTheirRowIsWhole) {
    BufferOutput sink;
    CSMaskConverter converter(8, sink, 10);
    const uint8_t row[] = {0, 127, 128, 255, 0, 0, 0, 0, 0, 0};
    converter.WriteBytes(ByteSpan(row).first(3));
    EXPECT_EQ(sink.GetSize(), 0u);
    converter.WriteBytes(ByteSpan(row).subspan(3));
    // 0 and 127 give 1, 128 and 255 give 0: 11001111 is 0xCF, and the last two ones are padded to
    // 0xC0.
    EXPECT_EQ(Bytes(sink.GetBytes().begin(), sink.GetBytes().end()), (Bytes{0xCF, 0xC0}));
}

TEST(SampleConverters, AHardMaskMarksTheDarkHalfOfASoftMask) {
    CBitmapData softMask({3, 1}, BitmapFormat::Indexed8);
    std::vector<Argb> levels;
    for (uint32_t level = 0; level < 256; ++level)
        levels.push_back(0xFF000000 | level * 0x010101);
    softMask.SetPalette(levels);
    softMask.SetGray(true);
    softMask.AppendIndexes(Bytes{10, 200, 127});

    const CBitmapData hard = softMask.CreateHardMask();
    EXPECT_EQ(hard.GetFormat(), BitmapFormat::Indexed1);
    // Index 1 is white, so the dark levels 10 and 127 read back as 1.
    EXPECT_EQ(hard.GetPalette(), (std::vector<Argb>{kOpaqueBlack, kOpaqueWhite}));
    EXPECT_FALSE(hard.IsGray());
    Bytes indexes(3);
    hard.ReadIndexes(0, 0, indexes);
    EXPECT_EQ(indexes, (Bytes{1, 0, 1}));
}

}  // namespace
