// What the build of jbig2dec decodes with the patches that the dependencies are built with. Each stream is small
// and written here by hand, and each is checked against another stream that draws the same page by other segments.

#include <gmock/gmock.h>

#include <initializer_list>
#include <string>

#include "objects/filters/DecodeFilter.h"

#if MVPDF_WITH_JBIG2

namespace PDF {
namespace {

using DOM::Tools::DecodeFilter;

std::string Hex(uint32_t value, int bytes) {
    std::string hex;
    for (int shift = 8 * bytes - 4; shift >= 0; shift -= 4)
        hex += "0123456789abcdef"[value >> shift & 0xF];
    return hex;
}

/// Fields of bits written as '0' and '1' between spaces; the last byte is filled with zeros.
std::string BitsToHex(std::string_view fields) {
    std::string bits;
    for (const char bit : fields) {
        if (bit != ' ') bits += bit;
    }
    bits.resize((bits.size() + 7) / 8 * 8, '0');
    std::string hex;
    for (size_t index = 0; index < bits.size(); index += 4)
        hex += "0123456789abcdef"[std::stoi(bits.substr(index, 4), nullptr, 2)];
    return hex;
}

Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (size_t index = 0; index + 1 < hex.size(); index += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(index, 2)), nullptr, 16)));
    return bytes;
}

/// A segment on page 1 of a stream whose segment numbers are below 256; five or more referred-to segments take the
/// long form of their count, with a byte of retention bits for each eight of them and the segment itself.
std::string Segment(uint8_t number, uint8_t type, std::initializer_list<uint8_t> referred, const std::string& data) {
    constexpr size_t kLongForm = 5;
    std::string header = Hex(number, 4) + Hex(type, 1);
    if (referred.size() < kLongForm) {
        header += Hex(static_cast<uint32_t>(referred.size() << 5), 1);
    } else {
        header += Hex(0xE0000000 | static_cast<uint32_t>(referred.size()), 4);
        header += std::string((referred.size() + 8) / 8 * 2, '0');
    }
    for (const uint8_t segment : referred)
        header += Hex(segment, 1);
    return header + "01" + Hex(static_cast<uint32_t>(data.size() / 2), 4) + data;
}

enum Type : uint8_t {
    kSymbolDictionary = 0,
    kImmediateTextRegion = 6,
    kIntermediateGenericRegion = 36,
    kImmediateGenericRegion = 38,
    kIntermediateRefinementRegion = 40,
    kImmediateRefinementRegion = 42,
    kPageInformation = 48,
};

enum Combination : uint8_t { kOr = 0, kXor = 2, kReplace = 4 };

/// A page of 16 by 8 pixels, white by default.
const std::string kPage = Segment(0, kPageInformation, {},
                                  "00000010"
                                  "00000008"
                                  "00000000"
                                  "00000000"
                                  "00"
                                  "0000");

std::string RegionInformation(uint32_t width, uint32_t height, uint32_t x, uint32_t y, Combination combination) {
    return Hex(width, 4) + Hex(height, 4) + Hex(x, 4) + Hex(y, 4) + Hex(combination, 1);
}

/// A generic region of 4 by 4 pixels with template 0 and the nominal adaptive pixels, whose arithmetic data are any
/// bytes: what they decode to is the same wherever the region lies.
std::string Generic(uint32_t x, uint32_t y, Combination combination) {
    return RegionInformation(4, 4, x, y, combination) + "00" + "03fffdff02fefefe" + "B07670EB940BD533";
}

/// A refinement of 4 by 4 pixels with template 0 and the nominal adaptive pixels, its data any bytes too.
const std::string kRefinementData = "5A3C9E17B2D4068F";
std::string Refinement(uint32_t x, uint32_t y, Combination combination) {
    return RegionInformation(4, 4, x, y, combination) + "00" + "ffffffff" + kRefinementData;
}

/// The 16 by 8 page as rows of '#' (black) and '.', from PDF's polarity, in which 0 is black.
std::string Picture(const std::string& segments) {
    const std::optional<Bytes> page = DecodeFilter(FromHex(segments), "JBIG2Decode");
    if (!page || page->size() != 16) return "nothing";
    std::string picture;
    for (size_t row = 0; row < 8; ++row) {
        for (size_t column = 0; column < 16; ++column)
            picture += ((*page)[row * 2 + column / 8] >> (7 - column % 8) & 1) ? '.' : '#';
        picture += '\n';
    }
    return picture;
}

/// The same picture moved right and down, white coming in.
std::string Moved(const std::string& picture, size_t right, size_t down) {
    constexpr size_t kLine = 17;
    std::string moved = picture;
    for (size_t row = 0; row < 8; ++row) {
        for (size_t column = 0; column < 16; ++column) {
            const bool inside = row >= down && column >= right;
            moved[row * kLine + column] = inside ? picture[(row - down) * kLine + column - right] : '.';
        }
    }
    return moved;
}

const std::string kWhite = Picture(kPage);

TEST(Jbig2dec, RefinesThePageWhereTheRefinementLies) {
    const std::string generic = Picture(kPage + Segment(1, kImmediateGenericRegion, {}, Generic(0, 0, kOr)));
    const std::string atCorner = Picture(kPage + Segment(1, kImmediateGenericRegion, {}, Generic(0, 0, kOr)) +
                                         Segment(2, kImmediateRefinementRegion, {}, Refinement(0, 0, kReplace)));
    const std::string moved = Picture(kPage + Segment(1, kImmediateGenericRegion, {}, Generic(5, 3, kOr)) +
                                      Segment(2, kImmediateRefinementRegion, {}, Refinement(5, 3, kReplace)));
    ASSERT_NE(generic, kWhite);
    ASSERT_NE(atCorner, generic) << "the refinement changes nothing";
    EXPECT_EQ(moved, Moved(atCorner, 5, 3));

    // Far beyond the page's edge, where the page's pixels under it lie beyond the reach of an int, it refines a blank
    // reference and changes nothing that the page shows.
    for (const uint32_t x : {0x7FFFFFFFu, 0x80000000u}) {
        EXPECT_EQ(Picture(kPage + Segment(1, kImmediateGenericRegion, {}, Generic(0, 0, kOr)) +
                          Segment(2, kImmediateRefinementRegion, {}, Refinement(x, 0, kReplace))),
                  generic);
    }
}

TEST(Jbig2dec, DecodesIntermediateGenericRegionsForTheirRefinements) {
    const std::string refinedOnThePage =
        Picture(kPage + Segment(1, kImmediateGenericRegion, {}, Generic(5, 3, kOr)) +
                Segment(2, kImmediateRefinementRegion, {}, Refinement(5, 3, kReplace)));
    const std::string refinedRegion = Picture(kPage + Segment(1, kIntermediateGenericRegion, {}, Generic(5, 3, kOr)) +
                                              Segment(2, kImmediateRefinementRegion, {1}, Refinement(5, 3, kOr)));
    EXPECT_EQ(refinedRegion, refinedOnThePage);

    // Drawn twice by exclusive or over what another region drew, each leaves that as it was; the second through a
    // chain of two refinements.
    const std::string under = kPage + Segment(1, kImmediateGenericRegion, {}, Generic(4, 2, kOr));
    const auto once = [](uint8_t first) {
        return Segment(first, kIntermediateGenericRegion, {}, Generic(5, 3, kOr)) +
               Segment(first + 1, kImmediateRefinementRegion, {first}, Refinement(5, 3, kXor));
    };
    const auto chained = [](uint8_t first) {
        return Segment(first, kIntermediateGenericRegion, {}, Generic(5, 3, kOr)) +
               Segment(first + 1, kIntermediateRefinementRegion, {first}, Refinement(5, 3, kOr)) +
               Segment(first + 2, kImmediateRefinementRegion, {static_cast<uint8_t>(first + 1)},
                       Refinement(5, 3, kXor));
    };
    ASSERT_NE(Picture(under + once(2)), Picture(under));
    ASSERT_NE(Picture(under + chained(2)), Picture(under));
    EXPECT_EQ(Picture(under + once(2) + once(4)), Picture(under));
    EXPECT_EQ(Picture(under + chained(2) + chained(5)), Picture(under));
}

TEST(Jbig2dec, ReadsSegmentsThatReferToFiveOrMore) {
    const std::string region = Generic(5, 3, kOr);
    const std::string alone = Picture(kPage + Segment(9, kImmediateGenericRegion, {}, region));
    ASSERT_NE(alone, kWhite);
    // Five and six take a byte of retention bits, eight two.
    EXPECT_EQ(Picture(kPage + Segment(9, kImmediateGenericRegion, {1, 2, 3, 4, 5}, region)), alone);
    EXPECT_EQ(Picture(kPage + Segment(9, kImmediateGenericRegion, {1, 2, 3, 4, 5, 6}, region)), alone);
    EXPECT_EQ(Picture(kPage + Segment(9, kImmediateGenericRegion, {1, 2, 3, 4, 5, 6, 7, 8}, region)), alone);
}

// A symbol dictionary of one symbol, 4 by 4 pixels, and a text region that places it at (3, 2), both coded with the
// standard Huffman tables; the codes below are those of the tables, written out.
std::string HuffmanSymbol() {
    const std::string flags = "0001";  // Huffman coding, the standard tables, no refinement or aggregation
    const std::string counts =
        "00000001"
        "00000001";
    // A height class of 4 (B.4: 1110 and 3 bits of 4 - 4), a symbol 4 wide (B.2: 1110 and 3 bits of 4 - 3), the
    // end of the class (B.2's out-of-band code 111111), an uncompressed collective bitmap (B.1: size 0).
    const std::string heightClass = BitsToHex("1110 000  1110 001  111111  0 0000");
    const std::string bitmap = "60f0f060";
    // The first symbol is not exported, the next one is (B.1: runs of 0 and 1).
    const std::string exported = BitsToHex("0 0000  0 0001");
    return Segment(1, kSymbolDictionary, {}, flags + counts + heightClass + bitmap + exported);
}

/// The text region, with its one instance refined by `refinement` bits or not.
std::string HuffmanText(bool refined) {
    // Huffman coding, refinement, one strip, the top left corner as reference, combined by or, refinement template 0.
    const std::string flags = "0013";
    const std::string huffmanTables = "0000";
    const std::string adaptivePixels = "ffffffff";
    const std::string instances = "00000001";
    // The symbol codes: the lengths of the 35 run codes, of which only that of length 1 is used, then the symbol's
    // own length 1 in that code.
    std::string runCodes = "0000 0001";
    for (int code = 2; code < 35; ++code)
        runCodes += " 0000";
    const std::string symbolCodes = BitsToHex(runCodes + " 0");
    // Strip T 1 (B.11: 0), delta T 3 (B.11: 10 and 1), first S 3 (B.6: 00 and 7 bits), the symbol (0), whether it
    // is refined; a refined one then has no change of size or place (B.14: 0 four times) and 8 bytes of refinement
    // data (B.1: 0 and 1000), which start at the next byte. The strip then ends (B.8's out-of-band code 01).
    std::string instance;
    if (refined) {
        instance = BitsToHex("0 10 1 00 0000011 0 1 0 0 0 0 0 1000") + kRefinementData + BitsToHex("01");
    } else {
        instance = BitsToHex("0 10 1 00 0000011 0 0 01");
    }
    return Segment(2, kImmediateTextRegion, {1},
                   RegionInformation(16, 8, 0, 0, kOr) + flags + huffmanTables + adaptivePixels + instances +
                       symbolCodes + instance);
}

TEST(Jbig2dec, RefinesTheSymbolsOfHuffmanCodedTextRegions) {
    const std::string placed = Picture(kPage + HuffmanSymbol() + HuffmanText(false));
    EXPECT_EQ(placed,
              "................\n"
              "................\n"
              "....##..........\n"
              "...####.........\n"
              "...####.........\n"
              "....##..........\n"
              "................\n"
              "................\n");
    // Refined in place as the page is refined there by a refinement region of the same template, pixels and data.
    const std::string refined = Picture(kPage + HuffmanSymbol() + HuffmanText(true));
    const std::string refinedOnThePage =
        Picture(kPage + HuffmanSymbol() + HuffmanText(false) +
                Segment(3, kImmediateRefinementRegion, {}, Refinement(3, 2, kReplace)));
    ASSERT_NE(refinedOnThePage, placed);
    EXPECT_EQ(refined, refinedOnThePage);
}

}  // namespace
}  // namespace PDF

#endif
