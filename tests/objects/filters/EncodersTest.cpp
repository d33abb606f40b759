/*
 * Runs image and data encoders against known bytes, against zlib, or against the project's own
 * decoders. Most tests push data through an encoder into a memory stream and look at what arrives
 * there. The image tests also decode at reduced sizes and compare the result with block values
 * computed from the original samples. Streams over borrowed bytes refuse writing and serve to test
 * failure.
 */
#include "objects/filters/Encoders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <string>

#include "objects/filters/Flate.h"
#include "objects/filters/Jpeg.h"
#include "objects/filters/Jpeg2000.h"
#include "objects/filters/SaveJpeg2000.h"
#include "objects/streams/MemoryStream.h"
#include "platform/GdiPlus.h"

namespace PDF::DOM::Tools {
namespace {

using namespace std::string_view_literals;

// Returns what the encoder sends to its sink for the given data. The arguments are taken by value,
// so an object that is to be shared, such as a deflater, has to come in as std::ref.
template <class Encoder, class... Arguments>
std::string Encoded(std::string_view data, Arguments... arguments) {
    CMemoryStream sink;
    {
        Encoder encoder(sink, arguments...);
        // In pieces, so that runs and rows are carried from one write to the next.
        for (size_t start = 0; start < data.size(); start += 3) {
            encoder.WriteBytes(AsBytes(data.substr(start, 3)));
        }
        // Writes out what is still held back, such as an open run or the end mark. The encoder is
        // gone before the sink is read.
        encoder.Finish();
    }
    return std::string(AsText(sink.GetBytes()));
}

// A length byte n below 80 announces n + 1 literal bytes, one above 80 repeats the next byte 257 -
// n times, and 80 ends the data. So FE stands for 257 - 254 = 3 times a, and 81 for 128 times x,
// the longest run. The 129th x follows as a literal of one byte.
TEST(Encoders, RunLengthsCutLiteralsBeforeEveryPair) {
    const std::string x128(128, 'x');
    const std::string x129(129, 'x');
    const struct {
        std::string_view data, encoded;
    } cases[] = {
        {"", "\x80"},
        {"aaab",
         "\xFE"
         "a"
         "\x00"
         "b"
         "\x80"sv},
        {"abb",
         "\x00"
         "a"
         "\xFF"
         "b"
         "\x80"sv},
        {x128, "\x81x\x80"},
        {x129, "\x81x\x00x\x80"sv},
        {"abcdefg",
         "\x06"
         "abcdefg"
         "\x80"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.data);
        EXPECT_EQ(Encoded<CRunLengthEncoder>(expected.data), expected.encoded);
    }
    std::string literal;
    for (int i = 0; i < 300; ++i) {
        // Neighbours always differ, so no run forms and the text is cut into literals of 128, 128
        // and 44 bytes.
        literal += static_cast<char>(i % 7 + 'a');
    }
    const std::string encoded = Encoded<CRunLengthEncoder>(literal);
    EXPECT_EQ(encoded.substr(0, 1), "\x7F");
    // One length byte and 128 literals come before the second length byte, at index 129. With the
    // third and the end mark the total is 300 + 3 + 1 = 304.
    EXPECT_EQ(encoded.substr(129, 1), "\x7F");
    EXPECT_EQ(encoded.size(), 300 + 3 + 1u);
}

TEST(Encoders, FlateGivesAWholeZlibStream) {
    // Empty data must still give a complete stream that decodes to nothing.
    for (const std::string_view data : {""sv, "abc"sv, "a longer text, which is a longer text, and longer still"sv}) {
        const std::string encoded = Encoded<CFlateEncoder>(data);
        EXPECT_EQ(AsText(DecodeFlate(AsBytes(encoded)).value()), data);
    }
}

TEST(Encoders, FlateEncodersThatShareADeflaterWriteWhatZlibWritesForEachText) {
    std::string repeated;
    for (int i = 0; i < 2000; ++i)
        repeated += "row " + std::to_string(i % 37) + " of samples; ";
    const std::string other(repeated.rbegin(), repeated.rend());
    FlateDeflater deflater;
    // An encoder whose sink refuses leaves the stream in the middle of a text.
    {
        // A stream over bytes it doesn't own can be read but not written, so the encoder's output
        // is refused.
        CMemoryStream readOnly(AsBytes("borrowed"sv));
        CFlateEncoder refused(readOnly, deflater);
        EXPECT_THROW(
            {
                refused.WriteBytes(AsBytes(std::string_view(repeated)));
                refused.Finish();
            },
            StreamError);
    }
    // Long, empty and short texts take turns on one deflater, so any window content, checksum or
    // pending output left from the text before would change the bytes.
    for (const std::string_view data : {std::string_view(repeated), ""sv, "abc"sv, std::string_view(other)}) {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        Bytes expected(size);
        // A single call on a fresh zlib stream gives the reference, at the default level and not
        // the highest.
        ASSERT_EQ(compress2(expected.data(), &size, reinterpret_cast<const Bytef*>(data.data()),
                            static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION),
                  Z_OK);
        expected.resize(size);
        EXPECT_EQ(Encoded<CFlateEncoder>(data, std::ref(deflater)), AsText(expected)) << data.size() << " bytes";
    }
}

TEST(Encoders, DctTakesTheRowsItWasToldOf) {
    // Two pixels in one row with three components take 6 bytes; the 7 that follow must not reach
    // the image.
    const std::string encoded = Encoded<CDCTEncoder>(
        "\xFF\x00\x00\x00\x00\xFF"
        "ignored"sv,
        2u, 1u, 3, 100);
    const std::optional<JpegHeader> header = ReadJpegHeader(AsBytes(encoded));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 2u);
    EXPECT_EQ(header->height, 1u);
    EXPECT_EQ(header->componentCount, 3);
    EXPECT_EQ(DecodeJpeg(AsBytes(encoded))->size(), 6u);
}

/// Grey samples of `width` by `height` that rise smoothly to the right and down.
Bytes Gradient(uint32_t width, uint32_t height) {
    Bytes samples;
    for (uint32_t y = 0; y < height; ++y) {
        // For 64 by 44 the last sample is 2 * 63 + 3 * 43 = 255, so the values just fit into a
        // byte. A larger image would wrap and no longer be smooth.
        for (uint32_t x = 0; x < width; ++x)
            samples.push_back(static_cast<uint8_t>(2 * x + 3 * y));
    }
    return samples;
}

/// The mean of each `block` by `block` square of `samples`, the last ones cut short by the edges.
Bytes BlockMeans(const Bytes& samples, uint32_t width, uint32_t height, uint32_t block) {
    Bytes means;
    for (uint32_t top = 0; top < height; top += block) {
        for (uint32_t left = 0; left < width; left += block) {
            unsigned sum = 0;
            unsigned count = 0;
            // Squares at the lower and right edges hold fewer samples, so they are counted. With
            // 44 rows and a block of 8, the last squares cover rows 40 to 43.
            for (uint32_t y = top; y < std::min(top + block, height); ++y) {
                for (uint32_t x = left; x < std::min(left + block, width); ++x, ++count)
                    sum += samples[y * width + x];
            }
            // Adding half the count rounds to the nearest whole number: a sum of 10 over 4 samples
            // gives 12 / 4 = 3.
            means.push_back(static_cast<uint8_t>((sum + count / 2) / count));
        }
    }
    return means;
}

/// The first sample of each `block` by `block` square of `samples`.
Bytes BlockOrigins(const Bytes& samples, uint32_t width, uint32_t height, uint32_t block) {
    Bytes origins;
    for (uint32_t top = 0; top < height; top += block) {
        for (uint32_t left = 0; left < width; left += block)
            origins.push_back(samples[top * width + left]);
    }
    return origins;
}

void ExpectClose(const Bytes& actual, const Bytes& expected, int tolerance, const std::string& name) {
    // A failed assertion leaves this function only, which keeps the loop from reading past the
    // shorter list; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], tolerance) << name << ", sample " << i;
}

TEST(Encoders, JpegAndJpeg2000DecodeSmallerToTheMeansOfTheirBlocks) {
    constexpr uint32_t kWidth = 64;
    constexpr uint32_t kHeight = 44;
    const Bytes samples = Gradient(kWidth, kHeight);
    const std::string jpeg = Encoded<CDCTEncoder>(AsText(samples), kWidth, kHeight, 1, 100);
    const Bytes jpeg2000 = EncodeJpeg2000(samples, kWidth, kHeight, 1).value();
    // Both decoders get the same request, but each is measured against block values of its own,
    // because they place their reduced samples differently.
    for (const uint32_t reduction : {2u, 4u, 8u}) {
        const std::string name = "1/" + std::to_string(reduction);
        const Bytes means = BlockMeans(samples, kWidth, kHeight, reduction);
        // Rounded up: 44 rows are 6 at an eighth.
        ASSERT_EQ(means.size(), size_t{(kWidth + reduction - 1) / reduction} * ((kHeight + reduction - 1) / reduction));
        ExpectClose(DecodeJpeg(AsBytes(jpeg), reduction).value(), means, 4, "JPEG " + name);
        // In a full block of 8 the mean lies 3.5 * 2 + 3.5 * 3 = 17.5 above the first sample, so a
        // tolerance of 6 tells the two apart.
        SampleFormat format;
        // The coarser levels of JPEG 2000 stand on the first sample of each block, not on its middle.
        ExpectClose(DecodeJpeg2000(jpeg2000, &format, Jpeg2000Palette::Apply, reduction).value(),
                    BlockOrigins(samples, kWidth, kHeight, reduction), 6, "JPEG 2000 " + name);
        EXPECT_EQ(format.reduction, reduction) << name;
        EXPECT_EQ(format.width, (kWidth + reduction - 1) / reduction) << name;
    }
    // A JPEG decoder reduces by 2, 4 and 8 only; JPEG 2000 by the powers of 2 up to the request.
    EXPECT_EQ(DecodeJpeg(AsBytes(jpeg), 3).value().size(), samples.size());
    SampleFormat format;
    // The largest power of 2 up to 7 is 4, so 64 by 44 becomes 16 by 11.
    EXPECT_EQ(DecodeJpeg2000(jpeg2000, &format, Jpeg2000Palette::Apply, 7).value().size(), 16u * 11);
    EXPECT_EQ(format.reduction, 4u);
}

TEST(Encoders, Jpeg2000DecodesNoSmallerThanItsCoarsestLevel) {
    // Two by two samples have two resolution levels: the image and a quarter of it.
    const Bytes samples = {0, 100, 200, 40};
    const Bytes encoded = EncodeJpeg2000(samples, 2, 2, 1).value();
    // Asks for an eighth, but the coarsest level is a half in each direction, so one sample
    // remains.
    const std::optional<Jpeg2000Image> image = ReadJpeg2000(encoded, Jpeg2000Palette::Apply, 8);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->reduction, 2u);
    ASSERT_EQ(image->components.front().width, 1u);
    // The mean of the four samples is (0 + 100 + 200 + 40) / 4 = 85.
    EXPECT_NEAR(image->components.front().samples[0], 85, 2);
}

TEST(Encoders, ReportASinkThatRefuses) {
    const std::string_view readOnly = "borrowed";
    CMemoryStream sink(AsBytes(readOnly));
    CFlateEncoder encoder(sink);
    // The refusal may show on the write or only on finishing, since the encoder can hold output
    // back. The block therefore covers both.
    EXPECT_THROW(
        {
            encoder.WriteBytes(AsBytes("abc"sv));
            encoder.Finish();
        },
        StreamError);
    // Starts at 1 so that the check below can see it being set to zero. Write reports the failure
    // in its result and does not throw.
    ULONG written = 1;
    EXPECT_TRUE(FAILED(encoder.Write("d", 1, &written)));
    EXPECT_EQ(written, 0u);
}

TEST(Encoders, Jpeg2000TakesATilePartLongerThanTheDataUpToTheEnd) {
    Bytes samples(24 * 16 * 3);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The values wrap at 256, which gives sharp jumps between neighbours.
        samples[i] = static_cast<uint8_t>(i * 7);
    }
    const Bytes encoded = EncodeJpeg2000(samples, 24, 16, 3).value();
    // The encoding loses nothing, so the samples are compared exactly and without a tolerance.
    EXPECT_EQ(DecodeJpeg2000(encoded).value(), samples);

    // The length of the only tile part, which a hostile file may set to nearly 4 GB.
    constexpr std::string_view kStartOfTilePart = "\xFF\x90\x00\x0A";
    const size_t tilePart = AsText(encoded).find(kStartOfTilePart);
    ASSERT_NE(tilePart, std::string_view::npos);
    Bytes overlong = encoded;
    // From the start of the marker, two bytes of marker, two of segment length and two of tile
    // index come before the four bytes of this length, hence the offset of 6. The decoder must
    // then take the tile part as ending with the data.
    std::fill_n(overlong.begin() + static_cast<ptrdiff_t>(tilePart + 6), 4, 0xF0);
    EXPECT_EQ(DecodeJpeg2000(overlong).value(), samples);
}

TEST(Encoders, Jpeg2000FilesOfABitmapKeepItsColoursOrItsBlue) {
    // Declared before the bitmap so that it is destroyed after it; GDI+ objects must not outlive
    // the session.
    const Win::GdiPlusSession gdiPlus;
    Gdiplus::Bitmap bitmap(3, 2, PixelFormat32bppARGB);
    // The order is alpha, red, green, blue. The fifth pixel is half transparent, and its colours
    // must come through unchanged.
    const Gdiplus::Color colours[] = {
        {255, 10, 20, 30}, {255, 200, 100, 50}, {255, 0, 0, 255}, {255, 1, 2, 3}, {128, 90, 80, 70}, {255, 255, 255, 0},
    };
    for (INT i = 0; i < 6; ++i) {
        // Fills row by row, i % 3 being the column and i / 3 the row, which is the order of the
        // decoded samples.
        ASSERT_EQ(bitmap.SetPixel(i % 3, i / 3, colours[i]), Gdiplus::Ok);
    }
    Bytes rgb;
    Bytes blue;
    for (const Gdiplus::Color& colour : colours) {
        rgb.insert(rgb.end(), {colour.GetR(), colour.GetG(), colour.GetB()});
        blue.push_back(colour.GetB());
    }

    for (const bool grey : {false, true}) {
        SCOPED_TRACE(grey);
        CMemoryStream file;
        ASSERT_TRUE(SaveJPEG2000(bitmap, file, grey));
        // The signature box of a JP2 file, which a bare code stream lacks.
        EXPECT_TRUE(AsText(file.GetBytes()).starts_with("\0\0\0\x0CjP  \r\n\x87\n"sv));
        // A grey file holds the blue channel alone, not a weighted brightness: the first pixel
        // gives 30. Both forms are compared exactly.
        EXPECT_EQ(DecodeJpeg2000(file.GetBytes()).value(), grey ? blue : rgb);
    }
}

}  // namespace
}  // namespace PDF::DOM::Tools
