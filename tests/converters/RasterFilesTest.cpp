/*
 * Builds small TGA, PCX and Photo CD files byte by byte in memory and checks the pixels that the
 * decoders deliver, along with the files they must refuse. Header helpers fill just the fields
 * that the tests need and leave the rest zero. The finished bytes go to Decoded, which runs one
 * decoder into a fresh Picture, and Picture gathers the rows pushed to it. Expected pixels are
 * red, green, blue, alpha, counted from the top left corner whatever order the file stores them
 * in.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "converters/images/RasterFiles.h"

namespace PDF::Converters {
namespace {

struct Picture : RgbaSink {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes pixels;

    void Start(uint32_t w, uint32_t h) override {
        width = w;
        height = h;
    }
    // Rows must come in order from the top, without gaps or repeats: row y is due when y rows of
    // width * 4 bytes are held. A bottom-up file must therefore be turned over by the decoder, not
    // here.
    void Row(uint32_t y, ByteSpan rgba) override {
        EXPECT_EQ(pixels.size(), size_t{y} * width * 4);
        Append(pixels, rgba);
    }
    Bytes At(uint32_t x, uint32_t y) const {
        const auto from = pixels.begin() + (size_t{y} * width + x) * 4;
        return Bytes(from, from + 4);
    }
};

void Put16(Bytes& bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Types used below: 1 is colour-mapped, 2 true colour, 3 grey, and 10 and 11 are the run-length
// forms of 2 and 3. Bit 0x20 of the descriptor means that the top row is stored first.
Bytes TgaHeader(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor = 0) {
    Bytes header(18);
    header[2] = type;
    Put16(header, 12, width);
    Put16(header, 14, height);
    header[16] = bits;
    header[17] = descriptor;
    return header;
}

Bytes Tga(Bytes header, std::initializer_list<uint8_t> body) {
    header.insert(header.end(), body);
    return header;
}

Picture Decoded(void (*decode)(ByteSpan, RgbaSink&), const Bytes& file) {
    Picture picture;
    decode(file, picture);
    return picture;
}

TEST(Tga, StoresRowsBottomUpUnlessTheDescriptorSaysTopDown) {
    const std::initializer_list<uint8_t> rows = {1, 2, 3, 4, 5, 6};  // the first row stored, then the second
    const Picture bottomUp = Decoded(DecodeTga, Tga(TgaHeader(2, 1, 2, 24), rows));
    const Picture topDown = Decoded(DecodeTga, Tga(TgaHeader(2, 1, 2, 24, 0x20), rows));
    EXPECT_EQ(bottomUp.At(0, 1), (Bytes{3, 2, 1, 255}));
    EXPECT_EQ(bottomUp.At(0, 0), (Bytes{6, 5, 4, 255}));
    EXPECT_EQ(topDown.At(0, 0), (Bytes{3, 2, 1, 255}));
}

TEST(Tga, ReadsEveryPixelDepth) {
    struct Case {
        uint8_t type;
        uint8_t bits;
        Bytes pixel;
        Bytes rgba;
    };
    // Sixteen bits hold five for each colour with blue lowest: 0x7FFF has 31 in all three, and 31
    // * 8 = 248. The spare top bit is 0 here and alpha still reads 255.
    const Case cases[] = {
        {2, 16, {0xFF, 0x7F}, {248, 248, 248, 255}},
        {2, 15, {0x1F, 0x00}, {0, 0, 248, 255}},
        {2, 32, {10, 20, 30, 40}, {30, 20, 10, 40}},
        {3, 8, {77}, {77, 77, 77, 255}},
    };
    for (const Case& c : cases) {
        Bytes file = TgaHeader(c.type, 1, 1, c.bits);
        Append(file, c.pixel);
        EXPECT_EQ(Decoded(DecodeTga, file).At(0, 0), c.rgba) << int(c.bits);
    }
}

TEST(Tga, ReadsAColourMapFromItsFirstIndex) {
    Bytes file = TgaHeader(1, 2, 1, 8, 0x20);
    file[0] = 2;  // an ID field to skip
    file[1] = 1;
    Put16(file, 3, 5);  // entries 5 and 6
    Put16(file, 5, 2);
    file[7] = 24;
    // Two ID bytes, two map entries of three bytes, then the pixels 6 and 5. Index 6 is entry 6 -
    // 5 = 1 of the stored map: 4, 5, 6 in blue, green, red order.
    Append(file, Bytes{'i', 'd', 1, 2, 3, 4, 5, 6, 6, 5});
    const Picture picture = Decoded(DecodeTga, file);
    EXPECT_EQ(picture.At(0, 0), (Bytes{6, 5, 4, 255}));
    EXPECT_EQ(picture.At(1, 0), (Bytes{3, 2, 1, 255}));
}

TEST(Tga, ExpandsRunAndRawPackets) {
    // The high bit of a packet's first byte marks a run and the low seven bits hold the count less
    // one: 0x83 repeats one pixel four times, 0x03 is followed by four pixels of their own.
    const Bytes file =
        Tga(TgaHeader(10, 8, 1, 24), {0x83, 1, 2, 3, 0x03, 10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42});
    const Picture picture = Decoded(DecodeTga, file);
    for (uint32_t x = 0; x < 4; ++x)
        EXPECT_EQ(picture.At(x, 0), (Bytes{3, 2, 1, 255}));
    EXPECT_EQ(picture.At(4, 0), (Bytes{12, 11, 10, 255}));
    EXPECT_EQ(picture.At(7, 0), (Bytes{42, 41, 40, 255}));
}

TEST(Tga, RunsCarryIntoTheNextRowAndStopAtThePicturesEnd) {
    // One run of 128 pixels for a 3 by 2 picture: it fills both rows and no byte beyond.
    const Picture picture = Decoded(DecodeTga, Tga(TgaHeader(11, 3, 2, 8, 0x20), {0xFF, 9}));
    EXPECT_EQ(picture.pixels.size(), 3u * 2 * 4);
    EXPECT_EQ(picture.At(2, 1), (Bytes{9, 9, 9, 255}));
}

TEST(Tga, RefusesFilesItCannotRead) {
    Bytes hugeRun = TgaHeader(10, 60000, 60000, 24);
    Append(hugeRun, Bytes{0xFF, 1, 2, 3});
    const Bytes cases[] = {
        Bytes(17),                                  // cut inside the header
        Tga(TgaHeader(2, 2, 1, 24), {1, 2, 3, 4}),  // cut inside the pixels
        Tga(TgaHeader(10, 4, 1, 24), {0x83}),       // a run without its pixel
        Tga(TgaHeader(5, 1, 1, 24), {1, 2, 3}),     // an unknown type
        Tga(TgaHeader(2, 1, 1, 12), {1, 2}),        // an unknown depth
        Tga(TgaHeader(1, 1, 1, 8), {0}),            // colour-mapped without a map
        Tga(TgaHeader(2, 0, 1, 24), {}),            // no pixels
        hugeRun,                                    // far more pixels than the data can hold
        TgaHeader(2, 65535, 65535, 32),             // larger than the limits
    };
    for (const Bytes& file : cases) {
        Picture picture;
        EXPECT_THROW(DecodeTga(file, picture), DataError) << file.size();
        // A refused file must not have delivered a row, not even the part that could be read.
        EXPECT_TRUE(picture.pixels.empty());
    }
}

TEST(Tga, WritesA32BitFileThatReadsBack) {
    const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Bytes file = EncodeTga(2, 2, rgba);
    ASSERT_EQ(file.size(), 18u + 16);
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[16], 32);
    EXPECT_EQ(file[17], 0);
    // The bottom row comes first, as blue, green, red, alpha.
    EXPECT_EQ(Bytes(file.begin() + 18, file.begin() + 22), (Bytes{11, 10, 9, 12}));
    EXPECT_EQ(Decoded(DecodeTga, file).pixels, rgba);
    // The header has 16 bits for the width, so 65535 is the largest that fits.
    EXPECT_THROW(EncodeTga(65536, 1, Bytes(65536 * 4)), DataError);
    EXPECT_THROW(EncodeTga(2, 2, Bytes(15)), DataError);
}

// The header stores the last column and row rather than the size, with the first ones left at 0. A
// width or height of 0 would wrap to 65535.
Bytes PcxHeader(uint8_t bits, uint8_t planes, uint16_t width, uint16_t height, uint16_t bytesPerLine) {
    Bytes header(128);
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = bits;
    Put16(header, 8, static_cast<uint16_t>(width - 1));
    Put16(header, 10, static_cast<uint16_t>(height - 1));
    header[65] = planes;
    Put16(header, 66, bytesPerLine);
    return header;
}

TEST(Pcx, ReadsTrueColourPlanesWithAPaddedLine) {
    Bytes file = PcxHeader(8, 3, 2, 1, 3);
    // 0xC3 has its two top bits set and so is a run of 3: the green plane is 30, 30, 30, padding
    // included. The third byte of each plane lies beyond the width of 2 and must not show.
    Append(file, Bytes{10, 20, 0, 0xC3, 30, 40, 50, 0});  // the red, green and blue planes, each 3 bytes
    const Picture picture = Decoded(DecodePcx, file);
    EXPECT_EQ(picture.At(0, 0), (Bytes{10, 30, 40, 255}));
    EXPECT_EQ(picture.At(1, 0), (Bytes{20, 30, 50, 255}));
}

TEST(Pcx, ReadsTheVgaPaletteAfterThePixels) {
    Bytes file = PcxHeader(8, 1, 2, 1, 2);
    // Two pixels of index 1, then the byte 12 that announces the 768 palette bytes. Entry 1 is at
    // bytes 3 to 5 of them.
    Append(file, Bytes{0xC2, 1, 12});
    Bytes palette(768);
    palette[3] = 7;
    palette[4] = 8;
    palette[5] = 9;
    Append(file, palette);
    EXPECT_EQ(Decoded(DecodePcx, file).At(1, 0), (Bytes{7, 8, 9, 255}));
    file[128 + 2] = 11;
    Picture picture;
    EXPECT_THROW(DecodePcx(file, picture), DataError);
}

TEST(Pcx, BuildsIndexesFromBitPlanes) {
    Bytes file = PcxHeader(1, 4, 8, 1, 1);
    for (uint8_t i = 0; i < 16; ++i) {
        file[16 + 3 * i] = static_cast<uint8_t>(i * 16);
        file[17 + 3 * i] = 0;
        file[18 + 3 * i] = 255;
    }
    // Plane k gives bit k of each index: pixel 0 has bits from planes 0 and 3, pixel 7 from plane 1.
    Append(file, Bytes{0x80, 0x01, 0x00, 0x80});
    // The leftmost pixel is the highest bit: pixel 0 gets 1 + 8 = 9, pixel 7 gets 2, and pixel 3
    // has no bit set. Red is 16 times the index and so tells which index was built.
    const Picture picture = Decoded(DecodePcx, file);
    EXPECT_EQ(picture.At(0, 0)[0], 9 * 16);
    EXPECT_EQ(picture.At(7, 0)[0], 2 * 16);
    EXPECT_EQ(picture.At(3, 0)[0], 0);
}

// Runs of 63 bytes are eight times as many pixels at one bit: a blank page of a fax-like scan is a few bytes a line.
TEST(Pcx, ReadsOneBitPicturesThatCompressWell) {
    constexpr uint16_t kWidth = 800;
    constexpr uint16_t kHeight = 600;
    // A line of 100 bytes is stored in 4, so 2400 bytes stand for 480000 pixels, 200 to a byte. A
    // bound that took a run for 63 pixels would refuse this file.
    Bytes file = PcxHeader(1, 1, kWidth, kHeight, kWidth / 8);
    file[16 + 3] = file[16 + 4] = file[16 + 5] = 255;  // index 1 is white
    for (int line = 0; line < kHeight; ++line)
        Append(file, Bytes{0xFF, 0xFF, 0xC0 | 37, 0xFF});  // 63 + 37 bytes of eight white pixels
    const Picture picture = Decoded(DecodePcx, file);
    ASSERT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.At(0, 0), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(picture.At(kWidth - 1, kHeight - 1), (Bytes{255, 255, 255, 255}));
}

TEST(Pcx, RefusesFilesItCannotRead) {
    auto with = [](Bytes header, std::initializer_list<uint8_t> body) {
        header.insert(header.end(), body);
        return header;
    };
    Bytes wrongMaker = with(PcxHeader(8, 3, 1, 1, 1), {1, 2, 3});
    wrongMaker[0] = 11;
    const Bytes cases[] = {
        Bytes(100),
        wrongMaker,
        with(PcxHeader(8, 2, 1, 1, 1), {1, 2}),              // no such depth
        with(PcxHeader(8, 3, 4, 1, 2), {1, 2, 3, 4, 5, 6}),  // lines shorter than the width
        with(PcxHeader(8, 3, 1, 1, 1), {0xC4, 1}),           // a run past the pixels
        with(PcxHeader(8, 3, 2, 2, 2), {1, 2, 3}),           // cut short
        with(PcxHeader(8, 1, 1, 1, 1), {5, 12, 1, 2}),       // palette cut short
        PcxHeader(8, 3, 65535, 65535, 65535),                // larger than its data
    };
    for (const Bytes& file : cases) {
        Picture picture;
        EXPECT_THROW(DecodePcx(file, picture), DataError) << file.size();
    }
}

constexpr size_t kBase = 0x30000;
// One pair of rows: 2 * 768 bytes of luma, then 384 of each chroma, 2304 in total. 256 pairs make
// 512 rows.
constexpr size_t kPairBytes = 768 * 3;

Bytes PhotoCd(uint8_t luma, uint8_t chroma1, uint8_t chroma2, bool topFirst) {
    Bytes file(kBase + kPairBytes * 256);
    // Byte 72 decides the row order: 8 puts the first stored row at the top, 0 at the bottom.
    file[72] = topFirst ? 8 : 0;
    for (size_t pair = 0; pair < 256; ++pair) {
        uint8_t* at = file.data() + kBase + pair * kPairBytes;
        std::memset(at, luma, 1536);
        std::memset(at + 1536, chroma1, 384);
        std::memset(at + 1920, chroma2, 384);
    }
    return file;
}

TEST(PhotoCd, ConvertsLumaAndChromaAndClamps) {
    // 156 and 137 are the chroma values without colour, so the three channels come out equal. Luma
    // is scaled by 1.3584: 188 gives 255.4, which ends at 255.
    EXPECT_EQ(Decoded(DecodePhotoCd, PhotoCd(0, 156, 137, true)).At(5, 5), (Bytes{0, 0, 0, 255}));
    EXPECT_EQ(Decoded(DecodePhotoCd, PhotoCd(188, 156, 137, true)).At(5, 5), (Bytes{255, 255, 255, 255}));
    // Y 100, C1 +10, C2 -10: 135.84 - 18.215, 135.84 - 4.303 + 9.271, 135.84 + 22.179.
    EXPECT_EQ(Decoded(DecodePhotoCd, PhotoCd(100, 166, 127, true)).At(0, 0), (Bytes{117, 140, 158, 255}));
}

TEST(PhotoCd, ChoosesTheRowOrderAndRefusesACutImage) {
    Bytes file = PhotoCd(0, 156, 137, true);
    file[kBase] = 100;  // the first stored row, first pixel
    EXPECT_EQ(Decoded(DecodePhotoCd, file).At(0, 0)[0], 135);
    file[72] = 0;
    const Picture bottomUp = Decoded(DecodePhotoCd, file);
    EXPECT_EQ(bottomUp.height, 512u);
    EXPECT_EQ(bottomUp.At(0, 511)[0], 135);
    file.pop_back();
    Picture picture;
    EXPECT_THROW(DecodePhotoCd(file, picture), DataError);
}

}  // namespace
}  // namespace PDF::Converters
