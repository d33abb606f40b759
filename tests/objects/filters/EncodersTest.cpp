#include "objects/filters/Encoders.h"

#include <gtest/gtest.h>

#include "objects/filters/Flate.h"
#include "objects/filters/Jpeg.h"
#include "objects/filters/Jpeg2000.h"
#include "objects/filters/SaveJpeg2000.h"
#include "objects/streams/MemoryStream.h"
#include "platform/GdiPlus.h"

namespace PDF::DOM::Tools {
namespace {

using namespace std::string_view_literals;

template <class Encoder, class... Arguments>
std::string Encoded(std::string_view data, Arguments... arguments) {
    CMemoryStream sink;
    {
        Encoder encoder(sink, arguments...);
        // In pieces, so that runs and rows are carried from one write to the next.
        for (size_t start = 0; start < data.size(); start += 3) {
            encoder.WriteBytes(AsBytes(data.substr(start, 3)));
        }
        encoder.Finish();
    }
    return std::string(AsText(sink.GetBytes()));
}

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
        literal += static_cast<char>(i % 7 + 'a');
    }
    const std::string encoded = Encoded<CRunLengthEncoder>(literal);
    EXPECT_EQ(encoded.substr(0, 1), "\x7F");
    EXPECT_EQ(encoded.substr(129, 1), "\x7F");
    EXPECT_EQ(encoded.size(), 300 + 3 + 1u);
}

TEST(Encoders, FlateGivesAWholeZlibStream) {
    for (const std::string_view data : {""sv, "abc"sv, "a longer text, which is a longer text, and longer still"sv}) {
        const std::string encoded = Encoded<CFlateEncoder>(data);
        EXPECT_EQ(AsText(DecodeFlate(AsBytes(encoded)).value()), data);
    }
}

TEST(Encoders, DctTakesTheRowsItWasToldOf) {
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

TEST(Encoders, ReportASinkThatRefuses) {
    const std::string_view readOnly = "borrowed";
    CMemoryStream sink(AsBytes(readOnly));
    CFlateEncoder encoder(sink);
    EXPECT_THROW(
        {
            encoder.WriteBytes(AsBytes("abc"sv));
            encoder.Finish();
        },
        StreamError);
    ULONG written = 1;
    EXPECT_TRUE(FAILED(encoder.Write("d", 1, &written)));
    EXPECT_EQ(written, 0u);
}

TEST(Encoders, Jpeg2000TakesATilePartLongerThanTheDataUpToTheEnd) {
    Bytes samples(24 * 16 * 3);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint8_t>(i * 7);
    }
    const Bytes encoded = EncodeJpeg2000(samples, 24, 16, 3).value();
    EXPECT_EQ(DecodeJpeg2000(encoded).value(), samples);

    // The length of the only tile part, which a hostile file may set to nearly 4 GB.
    constexpr std::string_view kStartOfTilePart = "\xFF\x90\x00\x0A";
    const size_t tilePart = AsText(encoded).find(kStartOfTilePart);
    ASSERT_NE(tilePart, std::string_view::npos);
    Bytes overlong = encoded;
    std::fill_n(overlong.begin() + static_cast<ptrdiff_t>(tilePart + 6), 4, 0xF0);
    EXPECT_EQ(DecodeJpeg2000(overlong).value(), samples);
}

TEST(Encoders, Jpeg2000FilesOfABitmapKeepItsColoursOrItsBlue) {
    const Win::GdiPlusSession gdiPlus;
    Gdiplus::Bitmap bitmap(3, 2, PixelFormat32bppARGB);
    const Gdiplus::Color colours[] = {
        {255, 10, 20, 30}, {255, 200, 100, 50}, {255, 0, 0, 255}, {255, 1, 2, 3}, {128, 90, 80, 70}, {255, 255, 255, 0},
    };
    for (INT i = 0; i < 6; ++i) {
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
        EXPECT_EQ(DecodeJpeg2000(file.GetBytes()).value(), grey ? blue : rgb);
    }
}

}  // namespace
}  // namespace PDF::DOM::Tools
