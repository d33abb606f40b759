/*
 * Writes small one-page PDFs in memory, decodes the image in object 5 with
 * CBitmapData::LoadFromImage and checks the format, palette, colours and alpha that come out. A
 * mask, where a case has one, is object 6, and the image's own entries have to name it with
 * /SMask. Most cases go through the Decoded helper; the palette-only test builds its documents
 * itself because it decodes each image twice, and the last test hands bitmaps straight to
 * ApplyMask so that it can choose the size limits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/Image.h"
#include "render/bitmap/BitmapMasking.h"
#include "support/Documents.h"

namespace {

using namespace PDF;
using namespace PDF::DOM::Tools;
using namespace std::literals;
using Testing::PdfBuilder;

/// The pixels of object 5, an image whose mask, if any, is object 6.
class Decoded {
public:
    // The mask stream is written only when its entries are given. Passing a mask does not link it:
    // without "/SMask 6 0 R" in the image's entries, object 6 is just an unreferenced stream.
    Decoded(std::string_view entries, std::string_view samples, std::string_view mask = "",
            std::string_view maskSamples = "") {
        PdfBuilder file = PdfBuilder::OnePage();
        file.Stream(5, "/Subtype /Image " + std::string(entries), samples);
        if (!mask.empty()) file.Stream(6, "/Subtype /Image " + std::string(mask), maskSamples);
        m_document = Testing::OpenDocument(file);
        m_pixels = CBitmapData::LoadFromImage(*Testing::LoadAs<CPDFImage>(*m_document, 5));
    }

    const CBitmapData& operator*() const { return m_pixels; }
    const CBitmapData* operator->() const { return &m_pixels; }

    // The buffer takes the decoded width, which can exceed the /Width in the entries: a 2 x 2
    // image under a 4 x 4 soft mask yields rows of four.
    std::vector<Argb> Row(uint32_t y) const {
        std::vector<Argb> colors(m_pixels.GetWidth());
        m_pixels.ReadColors(0, y, colors);
        return colors;
    }
    // Gives the palette positions rather than their colours, so that a test can tell a wrong
    // repacking from a wrong palette.
    std::vector<uint8_t> Indexes(uint32_t y) const {
        std::vector<uint8_t> indexes(m_pixels.GetWidth());
        m_pixels.ReadIndexes(0, y, indexes);
        return indexes;
    }

private:
    std::unique_ptr<CPDFDocument> m_document;
    CBitmapData m_pixels;
};

TEST(ImageDecoding, OneComponentImagesBecomePalettesOfTheFewestBits) {
    const struct {
        std::string entries;
        // The sv literals carry their length, so samples such as 00 FF survive their leading zero
        // byte; a view made from a plain literal would end before it.
        std::string_view samples;
        BitmapFormat format;
        size_t entryCount;
        bool gray;
    } cases[] = {
        {"/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x00\xFF"sv, BitmapFormat::Indexed8, 256,
         true},
        {"/Width 8 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1", "\x0F"sv, BitmapFormat::Indexed1, 2, true},
        {"/Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 2", "\x1B"sv, BitmapFormat::Indexed4, 4, true},
        {"/Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 15 <" + std::string(96, 'F') +
             "0000FF>] /BitsPerComponent 8",
         "\x0F\x03"sv, BitmapFormat::Indexed4, 16, false},
    };
    // The two-bit case lands in four-bit indexes but keeps its four entries, and the eight-bit
    // /Indexed case drops to four bits because indexes up to 15 fit there.
    for (const auto& [entries, samples, format, entryCount, gray] : cases) {
        SCOPED_TRACE(entries);
        const Decoded pixels(entries, samples);
        EXPECT_EQ(pixels->GetFormat(), format);
        EXPECT_EQ(pixels->GetPalette().size(), entryCount);
        EXPECT_EQ(pixels->IsGray(), gray);
        EXPECT_FALSE(pixels->HasTransparentEntry());
    }
    // Repacked from their own width into the palette's.
    EXPECT_EQ(Decoded(cases[2].entries, cases[2].samples).Indexes(0), (std::vector<uint8_t>{0, 1, 2, 3}));
    // Here the repacking narrows: the bytes 0F and 03 become four-bit indexes with the same
    // values. In the case before it widens: 1B is 00 01 10 11 in two-bit samples, hence 0 to 3.
    EXPECT_EQ(Decoded(cases[3].entries, cases[3].samples).Indexes(0), (std::vector<uint8_t>{15, 3}));
    EXPECT_EQ(Decoded(cases[0].entries, cases[0].samples).Row(0), (std::vector<Argb>{kOpaqueBlack, kOpaqueWhite}));
}

TEST(ImageDecoding, ImageMasksHideTheSamplesThatTheirDecodeLeavesUnpainted) {
    // By default a sample of 0 paints and a sample of 1 leaves the page alone, so entry 1 is the
    // hidden one; /Decode [1 0] swaps the two.
    for (const auto& [decode, hidden] : {std::pair("", 1), std::pair("/Decode [1 0]", 0)}) {
        SCOPED_TRACE(decode);
        const Decoded mask("/Width 8 /Height 1 /ImageMask true " + std::string(decode), "\x0F"sv);
        ASSERT_EQ(mask->GetFormat(), BitmapFormat::Indexed1);
        const std::vector<Argb>& palette = mask->GetPalette();
        EXPECT_EQ(AlphaOf(palette[hidden]), 0);
        EXPECT_EQ(AlphaOf(palette[1 - hidden]), 255);
        EXPECT_EQ(palette[1 - hidden] & kColorMask, 0u) << "painted samples are black";
    }
}

// A key lists a lowest and a highest value for each component, both inclusive. Direct colours need
// an alpha channel to hide a pixel, whereas an indexed image can stay indexed and hide the palette
// entries within the range.
TEST(ImageDecoding, ColourKeysHideTheSamplesInTheirRanges) {
    const Decoded rgb("/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 0 0 0 0 0]",
                      "\x00\x00\x00\xFF\x00\x00"sv);
    EXPECT_EQ(rgb->GetFormat(), BitmapFormat::Argb32);
    EXPECT_EQ(rgb.Row(0), (std::vector<Argb>{0x00000000, 0xFFFF0000}));

    // The key 5 to 6 covers the first two samples; 7 lies just past its upper end and has to stay
    // opaque.
    const Decoded gray("/Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [5 6]", "\x05\x06\x07"sv);
    ASSERT_TRUE(IsIndexed(gray->GetFormat()));
    EXPECT_EQ(AlphaOf(gray->GetPalette()[5]), 0);
    EXPECT_EQ(AlphaOf(gray->GetPalette()[6]), 0);
    EXPECT_EQ(AlphaOf(gray->GetPalette()[7]), 255);
}

// The mask byte 50 starts with the bits 0 1 0 1, which hide pixels 0 and 2, the two with sample 7.
// One transparent entry can therefore stand for the whole mask and the image stays indexed; were a
// 7 also shown somewhere, its single entry could not serve both.
TEST(ImageDecoding, AOneBitSoftMaskOverOneValueBecomesATransparentEntry) {
    // The hidden pixels, and only they, have the sample 7.
    const Decoded pixels("/Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 6 0 R",
                         "\x07\x01\x07\x02"sv, "/Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1",
                         "\x50"sv);
    EXPECT_EQ(pixels->GetFormat(), BitmapFormat::Indexed8);
    EXPECT_EQ(AlphaOf(pixels->GetPalette()[7]), 0);
    EXPECT_EQ(AlphaOf(pixels->GetPalette()[1]), 255);
}

TEST(ImageDecoding, SoftMasksOfAnotherSizeGiveTheirGrayAsAlpha) {
    // A uniform mask keeps its level whatever resampling does to it.
    const std::string red(4 * 4 * 3, '\0');
    // The image and its mask are brought to the larger of the two sizes: here the mask grows to 4
    // x 4, and in the second case the image does.
    const Decoded smaller("/Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R", red,
                          "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x80\x80\x80\x80"sv);
    EXPECT_EQ(smaller->GetFormat(), BitmapFormat::Argb32);
    EXPECT_EQ(smaller->GetSize(), (PixelSize{4, 4}));
    EXPECT_EQ(AlphaOf(smaller.Row(2)[1]), 0x80);

    const Decoded larger("/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R",
                         std::string(2 * 2 * 3, '\0'), "/Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8",
                         std::string(16, '\x40'));
    EXPECT_EQ(larger->GetSize(), (PixelSize{4, 4}));
    EXPECT_EQ(AlphaOf(larger.Row(3)[3]), 0x40);
}

// Compares against a full decoding of the same image instead of fixed values, with masks applied
// and ignored. Two cases are the demanding ones: the larger soft mask changes the size and format,
// and the one-bit soft mask makes entry 7 transparent, which depends on the samples themselves.
TEST(ImageDecoding, APaletteOnlyDecodingDescribesTheRecordWithoutItsPixels) {
    const struct {
        std::string entries;
        std::string samples;
        std::string_view mask;
        std::string maskSamples;
    } cases[] = {
        {"/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "\x00\xFF"s},
        {"/Width 2 /Height 1 /ColorSpace [/Indexed /DeviceRGB 15 <" + std::string(96, 'F') +
             "0000FF>] "
             "/BitsPerComponent 8",
         "\x0F\x03"},
        {"/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8", std::string(6, '\x40')},
        {"/Width 3 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [5 6]", "\x05\x06\x07"},
        {"/Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 6 0 R", "\x07\x01\x07\x02",
         "/Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1", "\x50"},
        {"/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R", std::string(12, '\0'),
         "/Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8", std::string(16, '\x40')},
    };
    for (const auto& [entries, samples, mask, maskSamples] : cases) {
        for (const ImageMasks masks : {ImageMasks::Apply, ImageMasks::Ignore}) {
            SCOPED_TRACE(std::string(entries) + (masks == ImageMasks::Apply ? ", masks applied" : ", masks ignored"));
            PdfBuilder file = PdfBuilder::OnePage();
            file.Stream(5, "/Subtype /Image " + std::string(entries), samples);
            if (!mask.empty()) file.Stream(6, "/Subtype /Image " + std::string(mask), maskSamples);
            const auto document = Testing::OpenDocument(file);
            CPDFImage& image = *Testing::LoadAs<CPDFImage>(*document, 5);
            const CBitmapData pixels = CBitmapData::LoadFromImage(image, masks);
            const CBitmapData described = CBitmapData::LoadFromImage(image, masks, {}, ImageContent::PaletteOnly);
            // Without this, two decodings that both came out empty would agree on everything
            // below.
            ASSERT_TRUE(pixels.HasPixels());
            EXPECT_FALSE(described.HasPixels());
            EXPECT_EQ(described.GetSize(), pixels.GetSize());
            EXPECT_EQ(described.GetFormat(), pixels.GetFormat());
            EXPECT_EQ(described.GetPalette(), pixels.GetPalette());
            EXPECT_EQ(described.IsGray(), pixels.IsGray());
        }
    }
}

TEST(ImageDecoding, AMaskTooLargeToHoldIsShrunkInItsOwnProportionsAndKeepsItsShapes) {
    // A two-pixel image under a 64 x 8 mask that shows one band of two rows: beyond half the mask's pixels, it is
    // shrunk to a quarter of them.
    CBitmapData image({2, 1}, BitmapFormat::Indexed8);
    image.SetPalette({kOpaqueBlack, kOpaqueWhite});
    image.AppendIndexes(std::vector<uint8_t>{0, 0});
    CBitmapData mask({64, 8}, BitmapFormat::Indexed8);
    mask.SetPalette({0xFF000000, 0xFFFFFFFF});
    for (uint32_t y = 0; y < 8; ++y)
        mask.AppendIndexes(std::vector<uint8_t>(64, y == 2 || y == 3 ? 1 : 0));

    // The mask has 512 pixels, over the limit of 256, so it is brought to 128. Halving both sides
    // gives 32 x 4, which keeps its proportion of eight to one, and the two-pixel image is
    // stretched to that size.
    const CBitmapData masked = ApplyMask(std::move(image), std::move(mask), MaskKind::Soft, 256, 128);
    ASSERT_EQ(masked.GetSize(), (PixelSize{32, 4}));
    std::vector<Argb> row(32);
    std::vector<uint8_t> alphas;
    for (uint32_t y = 0; y < 4; ++y) {
        masked.ReadColors(0, y, row);
        // Each mask row has a single value, so one column from the middle speaks for the whole
        // row.
        alphas.push_back(AlphaOf(row[16]));
    }
    // Shrunken row 1 stands for mask rows 2 and 3, the band, and row 3 for rows 6 and 7. Rows 0
    // and 2 border the band, where a filter may mix the two levels, so they are not checked; the
    // bounds are loose for the same reason.
    EXPECT_GT(alphas[1], 0x80) << "the band shows";
    EXPECT_LT(alphas[3], 0x40) << "what lies outside it does not";
}

}  // namespace
