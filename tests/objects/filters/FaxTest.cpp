#include "objects/filters/Fax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "support/PdfBuilder.h"
#include "support/Pnm.h"
#include "support/ScratchFolder.h"

namespace PDF::DOM::Tools {
namespace {

using namespace Testing;

/// Bytes from a text of 0 and 1, spaces ignored, the last byte filled with 0.
Bytes Bits(std::string_view text) {
    Bytes bytes;
    int count = 0;
    for (const char bit : text) {
        if (bit == ' ') continue;
        if (count % 8 == 0) bytes.push_back(0);
        bytes.back() |= static_cast<uint8_t>((bit == '1') << (7 - count % 8));
        ++count;
    }
    return bytes;
}

struct FaxCase {
    std::string_view name;
    FaxParameters parameters;
    std::string bits;
    Bytes rows;
};

// The codes are those of ITU-T T.4: white runs 4 = 1011, 8 = 10011, black runs 2 = 11, 3 = 10; the end of a line is
// eleven 0 bits and a 1; in two dimensions vertical 0 = 1 and horizontal = 001.
std::vector<FaxCase> FaxCases() {
    constexpr std::string_view kEndOfLine = "000000000001 ";
    const auto withEndOfLines = [&](std::string_view rows) { return std::string(kEndOfLine) + std::string(rows); };
    return {
        {"one white row", {.columns = 8}, "10011", {0xFF}},
        {"black is 1", {.columns = 8, .blackIs1 = true}, "10011", {0x00}},
        {"ten pixels", {.columns = 10}, "1011 11 1011", {0xF3, 0xC0}},
        {"ten pixels, black is 1", {.columns = 10, .blackIs1 = true}, "1011 11 1011", {0x0C, 0x3F}},
        {"an end of line first", {.columns = 8}, withEndOfLines("10011 000000000001 10011"), {0xFF, 0xFF}},
        {"rows counted", {.columns = 8, .rows = 2, .endOfBlock = false}, "10011 10011 10011", {0xFF, 0xFF}},
        {"rows aligned to bytes", {.encodedByteAlign = true, .columns = 8}, "10011000 10011000", {0xFF, 0xFF}},
        {"two dimensions", {.k = -1, .columns = 8, .rows = 2, .endOfBlock = false}, "1 001 0111 10 1", {0xFF, 0xC7}},
        {"two dimensions to the end of the block",
         {.k = -1, .columns = 8},
         "1 001 0111 10 1 000000000001 000000000001 1",
         {0xFF, 0xC7}},
        {"two dimensions, rows aligned to bytes",
         {.k = -1, .encodedByteAlign = true, .columns = 8, .rows = 2, .endOfBlock = false},
         "10000000 00101111 01000000",
         {0xFF, 0xC7}},
        {"rows tagged with their coding, aligned to bytes",
         {.k = 1, .encodedByteAlign = true, .columns = 8},
         "11001100 00010111 10100000 11000100 11100000",
         {0xFF, 0xC7, 0xE3}},
        {"rows tagged with their coding",
         {.k = 1, .columns = 8},
         "1 10011 0 001 0111 10 1 1 1000 10 0111",
         {0xFF, 0xC7, 0xE3}},
    };
}

TEST(Fax, DecodesRowsOfEveryCoding) {
    for (const FaxCase& expected : FaxCases()) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(DecodeFax(Bits(expected.bits), expected.parameters), expected.rows);
    }
}

std::string FaxDecodeParms(const FaxParameters& parameters) {
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    return "<</K " + std::to_string(parameters.k) + "/Columns " + std::to_string(parameters.columns) + "/Rows " +
           std::to_string(parameters.rows) + "/EndOfLine " + flag(parameters.endOfLine) + "/EncodedByteAlign " +
           flag(parameters.encodedByteAlign) + "/EndOfBlock " + flag(parameters.endOfBlock) + "/BlackIs1 " +
           flag(parameters.blackIs1) + ">>";
}

// A 1-bit grey image shows 0 as black whatever BlackIs1 says, so its PBM file holds the complement of the rows.
TEST(Fax, RowsLongerThanAnyScanAreRefused) {
    // Past the end of its data every code of a row is a run of one pixel, so a few bytes could ask for any length.
    EXPECT_THROW(DecodeFax(Bits("10011"), {.columns = (1 << 20) + 1}), DataError);
    const Bytes widest = DecodeFax(Bits("1"), {.k = -1, .columns = 1 << 20, .rows = 1, .endOfBlock = false});
    EXPECT_EQ(widest, Bytes((1 << 20) / 8, 0xFF));
}

TEST(Fax, DecodesAsAnotherReaderDoes) {
    const std::vector<FaxCase> cases = FaxCases();
    const auto objectNumber = [](size_t i) { return std::to_string(i + 5); };
    std::string content;
    std::string resources = "/XObject<<";
    for (size_t i = 0; i < cases.size(); ++i) {
        content += "q 8 0 0 2 0 0 cm/I" + objectNumber(i) + " Do Q\n";
        resources += "/I" + objectNumber(i) + " " + objectNumber(i) + " 0 R";
    }
    PdfBuilder pdf = PdfBuilder::OnePage(content, resources + ">>");
    for (size_t i = 0; i < cases.size(); ++i) {
        const FaxParameters& parameters = cases[i].parameters;
        const size_t rowCount = cases[i].rows.size() / ((static_cast<size_t>(parameters.columns) + 7) / 8);
        pdf.Stream(static_cast<int>(i) + 5,
                   "/Type/XObject/Subtype/Image/ColorSpace/DeviceGray/BitsPerComponent 1/Width " +
                       std::to_string(parameters.columns) + "/Height " + std::to_string(rowCount) +
                       "/Filter/CCITTFaxDecode/DecodeParms" + FaxDecodeParms(parameters),
                   std::string(AsText(Bits(cases[i].bits))));
    }
    ScratchFolder folder;
    folder.Write("fax.pdf", pdf.Build());
    folder.Output("pdfimages fax.pdf image");

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Bytes expected =
            ToBytes(PnmSamples(folder.Read("image-" + FormatInteger(static_cast<int64_t>(i), 3) + ".pbm")));
        ASSERT_EQ(expected.size(), cases[i].rows.size());
        for (uint8_t& byte : expected) {
            byte = static_cast<uint8_t>(~byte);
        }
        EXPECT_EQ(DecodeFax(Bits(cases[i].bits), cases[i].parameters), expected);
    }
}

TEST(Fax, FindsItsWayBackAfterADamagedRow) {
    // Bits that belong to no row follow the second one; the next end of line brings the decoder back in step.
    const Bytes data = Bits("000000000001 10011 000000000001 10011 1101 000000000001 1011 11 0111");
    EXPECT_EQ(DecodeFax(data, {.endOfLine = true, .columns = 8}), Bytes({0xFF, 0xFF, 0xF3}));
}

}  // namespace
}  // namespace PDF::DOM::Tools
