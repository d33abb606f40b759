#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "objects/StreamObject.h"
#include "objects/TestStore.h"
#include "objects/filters/DecodeFilter.h"
#include "objects/filters/Encoders.h"
#include "objects/filters/Flate.h"
#include "objects/filters/Jbig2.h"
#include "objects/filters/Jpeg2000.h"
#include "objects/streams/MemoryStream.h"
#include "support/FilterEncoders.h"
#include "support/PdfBuilder.h"
#include "support/Pnm.h"
#include "support/ScratchFolder.h"

namespace PDF {
namespace {

using namespace Testing;
using namespace std::string_literals;
using namespace std::string_view_literals;

/// Bytes with runs and repeats in them, as images and text have, so that every code path of a coder is taken.
std::string SampleBytes(size_t size, uint32_t seed) {
    std::string bytes;
    while (bytes.size() < size) {
        seed = seed * 1103515245 + 12345;
        const auto byte = static_cast<char>(seed >> 16);
        bytes.append((seed >> 28) % 4 == 0 ? (seed >> 24) % 9 + 1 : 1, byte);
    }
    bytes.resize(size);
    return bytes;
}

std::string Deflate(std::string_view data) {
    return std::string(AsText(*DOM::Tools::FlateCompress(AsBytes(data))));
}

/// Rows of samples whose pad bits are 0, so that no reader has to settle what they become.
std::string SampleRows(const RowLayout& layout, int rows, uint32_t seed) {
    std::string data = SampleBytes(layout.RowSize() * static_cast<size_t>(rows), seed);
    const int padBits =
        static_cast<int>(layout.RowSize() * 8) - layout.colors * layout.bitsPerComponent * layout.columns;
    for (size_t end = layout.RowSize(); end <= data.size(); end += layout.RowSize()) {
        data[end - 1] = static_cast<char>(data[end - 1] & (0xFF << padBits));
    }
    return data;
}

/// Horizontal differencing of samples of any of the depths 1, 2, 4, 8 and 16.
std::string EncodeTiff(std::string data, const RowLayout& layout) {
    const auto bits = static_cast<size_t>(layout.bitsPerComponent);
    const uint32_t mask = (1u << bits) - 1;
    const auto samples = static_cast<size_t>(layout.colors * layout.columns);
    const auto get = [&](size_t row, size_t i) {
        uint32_t value = 0;
        for (size_t bit = i * bits; bit < (i + 1) * bits; ++bit) {
            value = value << 1 | (static_cast<uint8_t>(data[row + bit / 8]) >> (7 - bit % 8) & 1);
        }
        return value;
    };
    const auto set = [&](size_t row, size_t i, uint32_t value) {
        for (size_t bit = (i + 1) * bits; bit-- > i * bits; value >>= 1) {
            auto& byte = reinterpret_cast<uint8_t&>(data[row + bit / 8]);
            byte = static_cast<uint8_t>((byte & ~(0x80 >> bit % 8)) | (value & 1) << (7 - bit % 8));
        }
    };
    for (size_t row = 0; row < data.size(); row += layout.RowSize()) {
        for (size_t i = samples; i-- > static_cast<size_t>(layout.colors);) {
            set(row, i, (get(row, i) - get(row, i - static_cast<size_t>(layout.colors))) & mask);
        }
    }
    return data;
}

struct FilterCase {
    std::string name;
    std::string entries;
    std::string encoded;
};

std::vector<FilterCase> FilterCases() {
    const std::string text = SampleBytes(70'000, 7);
    std::vector<FilterCase> cases = {
        {"eight megabytes of white", "/Filter/FlateDecode", Deflate(std::string(8 << 20, '\xFF'))},
        {"deflated", "/Filter/Fl", Deflate(text)},
        {"LZW, widening early", "/Filter/LZWDecode", EncodeLzw(text, 1)},
        {"LZW, widening on time", "/Filter/LZW/DecodeParms<</EarlyChange 0>>", EncodeLzw(text, 0)},
        {"LZW, the standard's example", "/Filter/LZWDecode", "\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01"},
        {"ASCII85", "/Filter/ASCII85Decode", "9jqo^BlbD-\nBleB1 z z9jqo~>ignored"},
        {"ASCII85, a short final group", "/Filter/A85", "9jqo"},
        {"hexadecimal", "/Filter/ASCIIHexDecode", "48 65 6c6C\n6F 2\n>"},
        {"run lengths", "/Filter/RunLengthDecode",
         "\x02"
         "abc"
         "\xFE"
         "x"
         "\x7F" +
             text.substr(0, 128) + "\x80"},
        {"two filters with an array of parameters", "/Filter[/AHx/Fl]/DecodeParms[null<</Predictor 12/Columns 4>>]",
         ""},
    };
    std::string hex;
    for (const char byte : Deflate(EncodePng(text.substr(0, 4000), {1, 8, 4}))) {
        constexpr std::string_view kDigits = "0123456789ABCDEF";
        hex += kDigits[static_cast<uint8_t>(byte) >> 4];
        hex += kDigits[static_cast<uint8_t>(byte) & 0xF];
    }
    cases.back().encoded = hex + ">";

    const RowLayout layouts[] = {{3, 8, 5}, {1, 1, 13}, {2, 16, 3}, {1, 4, 7}, {4, 2, 9}, {1, 2, 300}};
    for (const RowLayout& layout : layouts) {
        const std::string rows = SampleRows(layout, 40, static_cast<uint32_t>(layout.columns));
        const std::string label = layout.Parameters(0);
        cases.push_back({"PNG " + label, "/Filter/FlateDecode/DecodeParms" + layout.Parameters(15),
                         Deflate(EncodePng(rows, layout))});
        cases.push_back({"TIFF " + label, "/Filter/LZWDecode/DecodeParms" + layout.Parameters(2),
                         EncodeLzw(EncodeTiff(rows, layout), 1)});
    }
    return cases;
}

TEST(Filters, DecodeAsAnotherReaderDoes) {
    const std::vector<FilterCase> cases = FilterCases();
    PdfBuilder pdf = PdfBuilder::OnePage();
    for (size_t i = 0; i < cases.size(); ++i) {
        pdf.Stream(static_cast<int>(i) + 5, cases[i].entries, cases[i].encoded);
    }
    ScratchFolder folder;
    folder.Write("filters.pdf", pdf.Build());

    TestStore store;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string expected =
            folder.Output("qpdf --show-object=" + FormatInteger(i + 5) + " --filtered-stream-data filters.pdf");
        ASSERT_FALSE(expected.empty());
        auto* const stream = store.New<CPDFStream>();
        stream->GetDictionary().Merge(*store.Make("<<" + cases[i].entries + ">>"));
        stream->SetEncodedData(ToBytes(cases[i].encoded));
        const std::optional<DecodedData> decoded = stream->GetDecodedData();
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(AsText(decoded->GetBytes()) == expected)
            << decoded->GetBytes().size() << " bytes, where " << expected.size() << " are expected";
    }
}

// Each filter's own rules for where its data ends, what a short last group gives, and which names it answers to.
TEST(Filters, EndWhereTheirDataEnds) {
    TestStore store;
    const struct {
        std::string_view filter;
        std::string_view parameters;
        std::string_view encoded;
        std::optional<std::string_view> decoded;
    } cases[] = {
        {"ASCII85Decode", "", "9jqo^", "Man "},
        {"ASCII85Decode", "", "9jqo", "Man"},
        {"ASCII85Decode", "", "zz", "\0\0\0\0\0\0\0\0"sv},
        {"ASCII85Decode", "", "9jqo^~>9jqo^", "Man "},
        {"ASCII85Decode", "", "9jqo^9jz9jqo^", "Man M"},
        {"ASCII85Decode", "", "9j\v", "M"},
        {"ASCII85Decode", "", "9", ""},
        {"ASCIIHexDecode", "", "41 42 4", "AB@"},
        {"ASCIIHexDecode", "", "4G41", "@"},
        {"RunLengthDecode", "",
         "\x02"
         "abc\xFEx\x80"
         "ignored",
         "abcxxx"},
        {"RunLengthDecode", "", "\x80", ""},
        {"RunLengthDecode", "",
         "\x03"
         "ab",
         "ab\0\0"sv},
        // A first code that is no clear code, then the end code: 0x41 and 257 in nine bits each.
        {"LZWDecode", "", "\x20\xC0\x40", "A"},
        // A PNG row tag above 4 copies its row; every row is tagged afresh.
        {"LZWDecode", "<</Predictor 15/Columns 3>>", "", "abcbdf"},
        {"FlateDecode", "", "not deflated", std::nullopt},
        {"flatedecode", "",
         "x\x9c"
         "KLJ\6\0\x02M\x01'"sv,
         std::nullopt},
        {"Fl", "",
         "x\x9c"
         "KLJ\6\0\x02M\x01'"sv,
         "abc"},
    };
    for (const auto& [filter, parameters, encoded, decoded] : cases) {
        SCOPED_TRACE(std::string(filter) + " " + std::string(encoded));
        std::string data(encoded);
        // The predicted rows go through LZW, whose codes are easiest made by the coder.
        if (!parameters.empty())
            data = EncodeLzw(
                "\x07"
                "abc\x02\x01\x02\x03",
                1);
        const std::optional<Bytes> result =
            DOM::Tools::DecodeFilter(AsBytes(data), filter, parameters.empty() ? nullptr : store.Make(parameters));
        ASSERT_EQ(result.has_value(), decoded.has_value());
        if (decoded) {
            EXPECT_EQ(AsText(*result), *decoded);
        }
    }
}

TEST(Filters, GiveTheDataBeforeTheDamage) {
    const std::string text = SampleBytes(20'000, 3);
    const std::string deflated = Deflate(text);
    for (const size_t kept : {deflated.size() / 2, deflated.size() - 4}) {
        const std::optional<Bytes> decoded = DOM::Tools::DecodeFlate(AsBytes(deflated).first(kept));
        ASSERT_TRUE(decoded);
        EXPECT_GT(decoded->size(), kept);
        EXPECT_TRUE(AsText(*decoded) == std::string_view(text).substr(0, decoded->size()));
    }
    // What follows the end of the data is not looked at.
    const std::optional<Bytes> whole = DOM::Tools::DecodeFlate(AsBytes(deflated + "trailing"));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(AsText(*whole) == text);
}

TEST(Filters, TakeNoSizeFromParametersUnchecked) {
    const std::string deflated = Deflate("\2abcd\2abcd"sv);
    TestStore store;
    const std::string_view parameters[] = {
        "<</Predictor 12/Columns 0>>",
        "<</Predictor 12/Columns -4>>",
        "<</Predictor 2/Colors -1>>",
        "<</Predictor 15/BitsPerComponent 0>>",
        "<</Predictor 12/Columns 2147483647/Colors 255/BitsPerComponent 16>>",
        "<</Predictor 2/Columns 2147483647/Colors 255/BitsPerComponent 16>>",
    };
    for (const std::string_view entries : parameters) {
        SCOPED_TRACE(entries);
        const std::optional<Bytes> decoded =
            DOM::Tools::DecodeFilter(AsBytes(deflated), "FlateDecode", store.Make(entries));
        EXPECT_TRUE(!decoded || decoded->empty());
    }
    EXPECT_FALSE(DOM::Tools::DecodeFilter(AsBytes("\x00\x10\xFF\xFF"sv), "CCITTFaxDecode",
                                          store.Make("<</Columns 2147483647>>")));
    // Columns below 1 are taken as 1, and each row then gives a byte.
    EXPECT_EQ(DOM::Tools::DecodeFilter(AsBytes("\xFF\xFF"sv), "CCITTFaxDecode",
                                       store.Make("<</Columns -5/K -1/EndOfBlock false/Rows 3>>"))
                  ->size(),
              3u);
}

// The images are made by our encoders; what counts is that both readers see the same samples in them.
TEST(Filters, ImagesDecodeAsAnotherReaderDoes) {
    constexpr uint32_t kWidth = 24;
    constexpr uint32_t kHeight = 16;
    std::string samples(kWidth * kHeight * 3, '\0');
    for (size_t i = 0; i < samples.size(); ++i) {
        // Smooth ramps, which JPEG keeps closely.
        samples[i] = static_cast<char>(i % 3 * 60 + i / 3 % kWidth * 4 + i / 3 / kWidth * 2);
    }
    const std::string jpx(AsText(DOM::Tools::EncodeJpeg2000(AsBytes(samples), kWidth, kHeight, 3).value()));
    DOM::Tools::CMemoryStream jpeg;
    {
        DOM::Tools::CDCTEncoder encoder(jpeg, kWidth, kHeight, 3, 95);
        encoder.WriteBytes(AsBytes(samples));
        encoder.Finish();
    }
    const struct {
        std::string_view filter;
        std::string encoded;
    } cases[] = {
        {"JPXDecode", jpx},
        {"DCTDecode", std::string(AsText(jpeg.GetBytes()))},
    };

    PdfBuilder pdf =
        PdfBuilder::OnePage("q 24 0 0 16 0 0 cm/I5 Do Q q 24 0 0 16 0 20 cm/I6 Do Q", "/XObject<</I5 5 0 R/I6 6 0 R>>");
    for (size_t i = 0; i < std::size(cases); ++i) {
        pdf.Stream(static_cast<int>(i) + 5,
                   "/Type/XObject/Subtype/Image/Width 24/Height 16/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/" +
                       std::string(cases[i].filter),
                   cases[i].encoded);
    }
    ScratchFolder folder;
    folder.Write("images.pdf", pdf.Build());
    folder.Output("pdfimages images.pdf image");

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].filter);
        const std::string expected =
            PnmSamples(folder.Read("image-" + FormatInteger(static_cast<int64_t>(i), 3) + ".ppm"));
        const std::optional<Bytes> decoded = DOM::Tools::DecodeFilter(AsBytes(cases[i].encoded), cases[i].filter);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(AsText(*decoded) == expected);
    }
}

#if MVPDF_WITH_JBIG2
// A halftone region whose two patterns, one white and one black, live in the globals. Both bitmaps are coded as fax
// rows (horizontal mode; vertical modes -2, -1, 0), each followed by the end of block.
TEST(Filters, Jbig2TakesThePatternsOfItsGlobals) {
    // Segment 0, a pattern dictionary: two patterns of 8 by 1, coded as one bitmap of 16 by 1.
    constexpr std::string_view kGlobals =
        "\0\0\0\0\x10\x00\x00\0\0\0\x0C"
        "\x01\x08\x01\0\0\0\x01\x33\x14\x00\x40\x04"sv;
    // Segment 1, the page (16 by 1); segment 2, a halftone region of two cells 8 pixels apart that refers to
    // segment 0 and takes pattern 1, then pattern 0.
    constexpr std::string_view kPage =
        "\0\0\0\x01\x30\x00\x01\0\0\0\x13"
        "\0\0\0\x10\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0"
        "\0\0\0\x02\x16\x20\x00\x01\0\0\0\x2B"
        "\0\0\0\x10\0\0\0\x01\0\0\0\0\0\0\0\0\0"
        "\x01\0\0\0\x02\0\0\0\x01\0\0\0\0\0\0\0\0\x08\x00\x00\x00"
        "\x09\x40\x04\x00\x40"sv;

    PdfBuilder pdf = PdfBuilder::OnePage("q 16 0 0 1 0 0 cm/I Do Q", "/XObject<</I 5 0 R>>");
    pdf.Stream(5,
               "/Type/XObject/Subtype/Image/Width 16/Height 1/ColorSpace/DeviceGray/BitsPerComponent 1"
               "/Filter/JBIG2Decode/DecodeParms<</JBIG2Globals 6 0 R>>",
               kPage);
    pdf.Stream(6, "", kGlobals);
    ScratchFolder folder;
    folder.Write("jbig2.pdf", pdf.Build());
    folder.Output("pdfimages jbig2.pdf image");
    // In a PBM file, 1 is black.
    std::string expected = PnmSamples(folder.Read("image-000.pbm"));
    ASSERT_EQ(expected, "\xFF\x00"sv);
    for (char& byte : expected) {
        byte = static_cast<char>(~byte);
    }

    TestStore store;
    auto* const parameters = store.New<CPDFDictionary>();
    parameters->SetReference("JBIG2Globals", store.New<CPDFStream>(ToBytes(AsBytes(kGlobals))));
    const std::optional<Bytes> decoded = DOM::Tools::DecodeFilter(AsBytes(kPage), "JBIG2Decode", parameters);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(AsText(*decoded), expected);
    // Without them the region has no patterns, and the page stays white.
    const std::optional<Bytes> alone = DOM::Tools::DecodeFilter(AsBytes(kPage), "JBIG2Decode", nullptr);
    EXPECT_TRUE(!alone || AsText(*alone) != expected);
}

std::string BigEndian(std::initializer_list<uint32_t> values) {
    std::string bytes;
    for (const uint32_t value : values) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>(value >> shift & 0xFF);
    }
    return bytes;
}

/// A segment as a PDF stream holds it: number, type, no referred segments, page 1, length, then its data.
std::string Jbig2Segment(uint32_t number, char type, std::string_view data) {
    return BigEndian({number}) + type + "\0\x01"s + BigEndian({static_cast<uint32_t>(data.size())}) + std::string(data);
}

/// A page of this size, and an arithmetically coded generic region that covers it.
std::string Jbig2Page(uint32_t width, uint32_t height) {
    const std::string page = BigEndian({width, height, 0, 0}) + std::string(3, '\0');
    const std::string region = BigEndian({width, height, 0, 0}) + std::string(1, '\0') +
                               "\0\x03\xFF\xFD\xFF\x02\xFE\xFE\xFE\x00\x12\x34\x56\xFF\xAC"s;
    return Jbig2Segment(0, 48, page) + Jbig2Segment(1, 38, region) + Jbig2Segment(2, 49, "");
}

// A few bytes can ask jbig2dec for bitmaps of billions of pixels and keep it busy for minutes; such streams are
// refused before it starts, while a page of the image's own size decodes.
TEST(Filters, Jbig2RefusesWhatOutgrowsItsImage) {
    using DOM::Tools::DecodeEmbeddedJbig2;
    const std::string manySymbols = Jbig2Segment(0, 0, "\x00\x01"s + BigEndian({1, 1 << 24}));
    const std::string manyInstances =
        Jbig2Page(64, 64) + Jbig2Segment(3, 6, BigEndian({64, 64, 0, 0}) + "\0\0\0"s + BigEndian({1 << 24}));
    EXPECT_TRUE(DecodeEmbeddedJbig2(AsBytes(Jbig2Page(64, 64)), {}, 64 * 64));
    EXPECT_TRUE(DecodeEmbeddedJbig2(AsBytes(Jbig2Page(64, 64))));
    EXPECT_FALSE(DecodeEmbeddedJbig2(AsBytes(Jbig2Page(20000, 20000)), {}, 64 * 64));
    EXPECT_FALSE(DecodeEmbeddedJbig2(AsBytes(Jbig2Page(64, 64)), AsBytes(Jbig2Page(20000, 20000)), 64 * 64));
    EXPECT_FALSE(DecodeEmbeddedJbig2(AsBytes(Jbig2Page(40000, 40000))));
    EXPECT_FALSE(DecodeEmbeddedJbig2(AsBytes(manySymbols + Jbig2Page(64, 64))));
    EXPECT_FALSE(DecodeEmbeddedJbig2(AsBytes(manyInstances)));

    // A stream measures its data against its own dictionary's size.
    TestStore store;
    for (const int side : {64, 2000}) {
        auto* const image = store.New<CPDFStream>(ToBytes(AsBytes(Jbig2Page(2000, 2000))));
        image->GetDictionary().SetName("Filter", "JBIG2Decode");
        image->GetDictionary().SetNumber("Width", side);
        image->GetDictionary().SetNumber("Height", side);
        EXPECT_EQ(image->GetDecodedData().has_value(), side == 2000) << side;
    }
}
#endif

}  // namespace
}  // namespace PDF
