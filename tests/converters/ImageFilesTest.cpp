/*
 * Runs the image readers and writers over memory streams and compares the GDI+ bitmaps they give
 * with colours worked out by hand or by the library's own CMYK conversion. Input comes from byte
 * arrays, or from files that command-line tools and a test helper put into a ScratchFolder;
 * StreamOf wraps both. Writers fill an EmptyStream, which the matching reader then takes back. A
 * reader answers input it cannot decode with no bitmap, so a result is asserted before its pixels
 * are touched.
 */
#include <gtest/gtest.h>

#include <shlwapi.h>

#include "base/Bytes.h"
#include "content/colour/DeviceColorTransforms.h"
#include "converters/images/ImageFiles.h"
#include "platform/Com.h"
#include "platform/Text.h"
#include "support/JpegXr.h"
#include "support/ScratchFolder.h"

namespace PDF::Converters {
namespace {

// SHCreateMemStream copies the bytes, so the stream does not depend on the array afterwards. It
// returns one reference that belongs to the caller, which is why the pointer is adopted.
Win::ComPtr<IStream> StreamOf(ByteSpan bytes) {
    return Win::ComPtr<IStream>::Adopt(SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
}

// A stream of no bytes that grows as a writer fills it.
Win::ComPtr<IStream> EmptyStream() {
    return Win::ComPtr<IStream>::Adopt(SHCreateMemStream(nullptr, 0));
}

// Gives the whole stream wherever its position was, and leaves the position at the end. The length
// comes from Stat; STATFLAG_NONAME keeps it from allocating a name that would have to be freed.
Bytes Contents(IStream& stream) {
    STATSTG stat{};
    stream.Stat(&stat, STATFLAG_NONAME);
    Bytes bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    // A writer leaves the position behind its last byte. Without the rewind Read would deliver
    // nothing and the vector would stay all zeros.
    stream.Seek({}, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream.Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    return bytes;
}

// GetPixel answers in ARGB whatever the bitmap's format, so indexed, 24-bit and 32-bit images
// compare alike as 0xAARRGGBB. Formats without alpha read as 0xFF there.
Gdiplus::ARGB PixelOf(Gdiplus::Bitmap& bitmap, int x, int y) {
    Gdiplus::Color color;
    bitmap.GetPixel(x, y, &color);
    return color.GetValue();
}

// Two grey samples of 12 bits, 4095 and 2048, as opj_compress wrote them.
const uint8_t kGrey12Jp2[] = {
    0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A, 0x00, 0x00, 0x00, 0x14, 0x66, 0x74,
    0x79, 0x70, 0x6A, 0x70, 0x32, 0x20, 0x00, 0x00, 0x00, 0x00, 0x6A, 0x70, 0x32, 0x20, 0x00, 0x00, 0x00, 0x2D,
    0x6A, 0x70, 0x32, 0x68, 0x00, 0x00, 0x00, 0x16, 0x69, 0x68, 0x64, 0x72, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x01, 0x0B, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x63, 0x6F, 0x6C, 0x72, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x85, 0x6A, 0x70, 0x32, 0x63, 0xFF, 0x4F, 0xFF, 0x51, 0x00,
    0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x0B, 0x01, 0x01, 0xFF, 0x52, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04, 0x04, 0x00, 0x01,
    0xFF, 0x5C, 0x00, 0x04, 0x40, 0x60, 0xFF, 0x64, 0x00, 0x25, 0x00, 0x01, 0x43, 0x72, 0x65, 0x61, 0x74, 0x65,
    0x64, 0x20, 0x62, 0x79, 0x20, 0x4F, 0x70, 0x65, 0x6E, 0x4A, 0x50, 0x45, 0x47, 0x20, 0x76, 0x65, 0x72, 0x73,
    0x69, 0x6F, 0x6E, 0x20, 0x32, 0x2E, 0x35, 0x2E, 0x30, 0xFF, 0x90, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x13, 0x00, 0x01, 0xFF, 0x93, 0xCF, 0xE4, 0x08, 0x04, 0x27, 0xFF, 0xD9,
};

// Two grey samples of 4 bits, 15 and 5, as opj_compress wrote them from raw samples.
const uint8_t kGrey4Jp2[] = {
    0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A, 0x00, 0x00, 0x00, 0x14, 0x66, 0x74,
    0x79, 0x70, 0x6A, 0x70, 0x32, 0x20, 0x00, 0x00, 0x00, 0x00, 0x6A, 0x70, 0x32, 0x20, 0x00, 0x00, 0x00, 0x2D,
    0x6A, 0x70, 0x32, 0x68, 0x00, 0x00, 0x00, 0x16, 0x69, 0x68, 0x64, 0x72, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x01, 0x03, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x63, 0x6F, 0x6C, 0x72, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x85, 0x6A, 0x70, 0x32, 0x63, 0xFF, 0x4F, 0xFF, 0x51, 0x00,
    0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x03, 0x01, 0x01, 0xFF, 0x52, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04, 0x04, 0x00, 0x01,
    0xFF, 0x5C, 0x00, 0x04, 0x40, 0x20, 0xFF, 0x64, 0x00, 0x25, 0x00, 0x01, 0x43, 0x72, 0x65, 0x61, 0x74, 0x65,
    0x64, 0x20, 0x62, 0x79, 0x20, 0x4F, 0x70, 0x65, 0x6E, 0x4A, 0x50, 0x45, 0x47, 0x20, 0x76, 0x65, 0x72, 0x73,
    0x69, 0x6F, 0x6E, 0x20, 0x32, 0x2E, 0x35, 0x2E, 0x30, 0xFF, 0x90, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x13, 0x00, 0x01, 0xFF, 0x93, 0xCF, 0x84, 0x20, 0x02, 0xBF, 0xFF, 0xD9,
};

// An 8 by 8 page whose pixels default to black, with a white 4 by 4 region put in its top-left corner, as
// jbig2dec's own tool shows it.
const uint8_t kCornerJbig2[] = {
    0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x30, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x26, 0x00, 0x01, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0xF0,
};

TEST(ImageFiles, Jbig2PagesAreOneBitWithBlackForSetPixels) {
    // The stream's pointer is a temporary that is released at the end of this statement, so the
    // bitmap has to remain usable without it.
    const auto bitmap = ReadJBIG2(*StreamOf(kCornerJbig2));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat1bppIndexed);
    EXPECT_EQ(bitmap->GetWidth(), 8u);
    EXPECT_EQ(bitmap->GetHeight(), 8u);
    // The white region covers 0 to 3 on both axes: (3, 3) is its last pixel, and (4, 0) and (0, 4)
    // are the first ones outside it, so a region shifted or sized wrongly by one shows up.
    EXPECT_EQ(PixelOf(*bitmap, 3, 3), 0xFFFFFFFFU);
    EXPECT_EQ(PixelOf(*bitmap, 4, 0), 0xFF000000U);
    EXPECT_EQ(PixelOf(*bitmap, 0, 4), 0xFF000000U);
    // A file cut short has to give no bitmap, not a page that is partly filled.
    EXPECT_FALSE(ReadJBIG2(*StreamOf(ByteSpan(kCornerJbig2).first(40))));
}

TEST(ImageFiles, TgaReadsFromTheStreamsStartIntoArgb) {
    const uint8_t file[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0, 10, 20, 30, 40, 1, 2, 3, 255};
    const auto stream = StreamOf(file);
    for (int pass = 0; pass < 2; ++pass) {
        // Starts each pass away from the beginning, so a reader that trusted the current position
        // would take the wrong bytes for the header. The second pass shows that the first left the
        // stream usable.
        stream->Seek({.QuadPart = 7}, STREAM_SEEK_SET, nullptr);
        const auto bitmap = ReadTGA(*stream);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetWidth(), 2u);
        // Pixels are stored blue, green, red, alpha: 10, 20, 30, 40 becomes 0x28 (40), 0x1E (30),
        // 0x14 (20), 0x0A (10).
        EXPECT_EQ(PixelOf(*bitmap, 0, 0), 0x281E140AU);
        EXPECT_EQ(PixelOf(*bitmap, 1, 0), 0xFF030201U);
    }
}

TEST(ImageFiles, UnreadableFilesGiveNoBitmap) {
    const uint8_t cut[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0, 200, 0, 24, 0, 1, 2};
    // The list compiles only while the six readers share one signature. Each call gets a stream of
    // its own, so no reader starts where another stopped.
    for (auto read : {ReadTGA, ReadPCX, ReadPhotoCD, ReadJBIG2, ReadJPEG2000, ReadJPEGXR})
        EXPECT_FALSE(read(*StreamOf(cut)));
    // These bytes begin as a readable file and then stop, so the reader has to notice the missing
    // data and not merely a wrong signature.
    EXPECT_FALSE(ReadJPEG2000(*StreamOf(ByteSpan(kGrey12Jp2).first(100))));
}

// Samples scale by 255 over their highest value, so that full scale becomes 255. For 12 bits 2048
// × 255 / 4095 is 127.5, which gives 128 or 0x80; for 4 bits 5 × 255 / 15 = 85 or 0x55, where a
// plain shift by four would give 0x50.
TEST(ImageFiles, Jpeg2000SamplesOfEveryPrecisionScaleToBytes) {
    struct Case {
        ByteSpan file;
        Gdiplus::ARGB first;
        Gdiplus::ARGB second;
    };
    const Case cases[] = {{kGrey12Jp2, 0xFFFFFFFF, 0xFF808080}, {kGrey4Jp2, 0xFFFFFFFF, 0xFF555555}};
    for (const Case& c : cases) {
        const auto bitmap = ReadJPEG2000(*StreamOf(c.file));
        ASSERT_TRUE(bitmap);
        // One grey component still becomes a 24-bit bitmap, its value repeated in all three
        // channels.
        EXPECT_EQ(bitmap->GetPixelFormat(), PixelFormat24bppRGB);
        EXPECT_EQ(PixelOf(*bitmap, 0, 0), c.first);
        EXPECT_EQ(PixelOf(*bitmap, 1, 0), c.second);
    }
}

// Many writers give a colour image a fourth component for its alpha; the picture keeps its colours.
TEST(ImageFiles, Jpeg2000WithAlphaKeepsItsColours) {
    const Testing::ScratchFolder folder;
    // Needs the convert tool on the machine that runs the tests. The file is written and read back
    // by its bare name, in the scratch folder.
    folder.Output("convert -size 2x1 'xc:rgba(200,10,20,0.5)' rgba.jp2");
    const std::string file = folder.Read("rgba.jp2");
    const auto bitmap = ReadJPEG2000(*StreamOf(AsBytes(file)));
    ASSERT_TRUE(bitmap);
    // The colour comes back as 200, 10, 20 and opaque: the half alpha is left out, neither kept in
    // the bitmap nor blended into the colour.
    EXPECT_EQ(PixelOf(*bitmap, 1, 0), 0xFFC80A14U);
}

// A JP2 file whose header names CMYK holds inks, which become colours as DeviceCMYK's do, not red with alpha.
TEST(ImageFiles, Jpeg2000InCmykIsConvertedFromItsInks) {
    const Testing::ScratchFolder folder;
    // Two pixels of four inks in the order cyan, magenta, yellow, black: the first is full cyan,
    // the second full black.
    const uint8_t inks[] = {255, 0, 0, 0, 0, 0, 0, 255};
    folder.Write("cmyk.raw", {reinterpret_cast<const char*>(inks), sizeof inks});
    // Raw samples carry no header, so -F has to describe them: 2 wide, 1 high, 4 components of 8
    // bits, unsigned. One resolution level is enough for an image this small.
    folder.Output("opj_compress -i cmyk.raw -o cmyk.jp2 -F 2,1,4,8,u -n 1");
    std::string file = folder.Read("cmyk.jp2");
    // The encoder can only name sRGB: the colour box's enumerated space becomes 12, CMYK.
    const size_t box = file.find("colr");
    ASSERT_NE(box, std::string::npos);
    // After the four letters of the box type come three single bytes, then the enumerated space as
    // a big-endian 32-bit number, so it starts at 4 + 3 = 7 and its low byte is at 10. Checking
    // for 16, sRGB, first makes sure that the patch hits the right byte. The length is given
    // because the literal contains zeros.
    ASSERT_EQ(file.substr(box + 7, 4), std::string("\0\0\0\x10", 4));
    file[box + 10] = 12;

    const auto bitmap = ReadJPEG2000(*StreamOf(AsBytes(file)));
    ASSERT_TRUE(bitmap);
    DOM::Tools::Argb expected[2];
    // The expected colours come from the conversion itself, so this test follows any change of its
    // formula and checks only that the reader uses it.
    DOM::Tools::ConvertCMYKPixelsToArgb(inks, expected);
    EXPECT_EQ(PixelOf(*bitmap, 0, 0), expected[0]);
    EXPECT_EQ(PixelOf(*bitmap, 1, 0), expected[1]);
    // Guards the computed expectation: cyan has to hold little red and black little green, so a
    // conversion that ignored the inks would not pass unnoticed.
    EXPECT_LT(DOM::Tools::RedOf(expected[0]), 64);
    EXPECT_LT(DOM::Tools::GreenOf(expected[1]), 64);
}

TEST(ImageFiles, WrittenTgaHoldsThirtyTwoBitPixelsBottomRowFirst) {
    Gdiplus::Bitmap image(2, 1, PixelFormat32bppARGB);
    image.SetPixel(0, 0, Gdiplus::Color(0x80, 10, 20, 30));
    image.SetPixel(1, 0, Gdiplus::Color(0xFF, 1, 2, 3));
    const auto output = EmptyStream();
    ASSERT_TRUE(WriteTGA(image, *output));
    const Bytes file = Contents(*output);
    // A header of 18 bytes and two pixels of four bytes, with nothing after them.
    ASSERT_EQ(file.size(), 18u + 8);
    EXPECT_EQ(file[16], 32);
    EXPECT_EQ(Bytes(file.begin() + 18, file.end()), (Bytes{30, 20, 10, 0x80, 3, 2, 1, 0xFF}));
    // Contents left the position at the end of the stream; this works without a rewind because
    // ReadTGA goes back to the start.
    const auto back = ReadTGA(*output);
    ASSERT_TRUE(back);
    // Alpha 0x80 with 10, 20, 30 unchanged: the colours are not multiplied by alpha on the way out
    // or back.
    EXPECT_EQ(PixelOf(*back, 0, 0), 0x800A141EU);
}

TEST(ImageFiles, JpegXrKeepsPixelsAlphaAndResolution) {
    for (const Gdiplus::PixelFormat format : {PixelFormat24bppRGB, PixelFormat32bppARGB}) {
        Gdiplus::Bitmap image(3, 2, format);
        // The two resolutions differ so that swapped axes would show.
        image.SetResolution(150, 75);
        // Pixels are compared exactly, so the encoding has to be lossless. 0x80102030 would change
        // if colours were multiplied by alpha.
        const Gdiplus::ARGB colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80102030, 0xFFFFFFFF, 0x00000000};
        for (int i = 0; i < 6; ++i)
            image.SetPixel(i % 3, i / 3, Gdiplus::Color(colours[i]));
        const auto output = EmptyStream();
        ASSERT_TRUE(WriteJPEGXR(image, *output));
        const auto back = ReadJPEGXR(*output);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetPixelFormat(), format);
        EXPECT_EQ(back->GetHorizontalResolution(), 150);
        EXPECT_EQ(back->GetVerticalResolution(), 75);
        for (int i = 0; i < 6; ++i) {
            Gdiplus::ARGB expected = colours[i];
            // A 24-bit image has no room for alpha, so its pixels read back opaque: 0x80102030 is
            // expected as 0xFF102030.
            if (format == PixelFormat24bppRGB) expected |= 0xFF000000;
            EXPECT_EQ(PixelOf(*back, i % 3, i / 3), expected) << i;
        }
    }
}

TEST(ImageFiles, JpegXrStoredRedFirstKeepsItsColours) {
    const Testing::ScratchFolder folder;
    const std::wstring path = folder.Path("red-first.jxr");
    // Writes two pixels in the order red, green, blue, whereas GDI+ keeps blue first in memory. A
    // reader that copied the bytes as they are would swap red and blue: 200, 10, 20 has to read as
    // 0xC80A14, not 0x140AC8.
    ASSERT_TRUE(Testing::WriteRgbJpegXr(Win::ToAnsi(path), {200, 10, 20, 30, 40, 250}, 2, 1));
    const std::string file = folder.Read("red-first.jxr");
    const auto bitmap = ReadJPEGXR(*StreamOf(AsBytes(file)));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(PixelOf(*bitmap, 0, 0), 0xFFC80A14U);
    EXPECT_EQ(PixelOf(*bitmap, 1, 0), 0xFF1E28FAU);
    EXPECT_FALSE(ReadJPEGXR(*StreamOf(AsBytes(file).first(file.size() / 2))));
}

}  // namespace
}  // namespace PDF::Converters
