/*
 * Checks how CMap text becomes lookups: how bytes are split into codes, how codes lead to CIDs or
 * to text, and how a map takes over what another map holds. A CharCode keeps the first byte of the
 * string in its lowest bits, so <80FE> in a map is looked up as 0xFE80. CMap, ToUnicode and
 * CodeRangeMap are tested separately, the last against a plain table filled with random ranges.
 */
#include "fonts/encodings/CMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace PDF::DOM::Tools {
namespace {

using namespace std::literals;

// NextCode takes each code off the front of the view and returns false once no further code can be
// read, which ends the loop.
std::vector<CharCode> Split(const CMapBase& map, std::string_view codes) {
    std::vector<CharCode> result;
    for (CharCode code = 0; map.NextCode(codes, code);) {
        result.push_back(code);
    }
    return result;
}

TEST(CMap, SplitsStringsByTheCodeSpace) {
    // With no ranges, codes are two bytes long and the odd third byte is dropped. Within a code
    // space, a lone first byte at the end still counts: 81 comes out as 0x81. A pair whose ends
    // differ in length, like <8140> <9F>, does not stop A0 and A1 from being read as single bytes.
    const struct {
        std::string_view ranges;
        std::string_view bytes;
        std::vector<CharCode> codes;
    } cases[] = {
        {"", "\x01\x02\x03", {0x0201}},
        {"<00> <FF>", "\x01\x02", {1, 2}},
        {"<00> <80> <8140> <9FFC>", "\x41\x81\x40\x81", {0x41, 0x4081, 0x81}},
        // As a number, in either byte order, 90 35 would lie within the two-byte range.
        {"<00> <80> <8100> <FE20> <8140> <FEFE> <81308130> <FE39FE39>", "\x90\x35\x81\x30\x41", {0x30813590, 0x41}},
        {"<00> <80> <8140> <9F> <A0> <DF>", "\xA0\xA1", {0xA0, 0xA1}},
        // A code in no range is as long as the range that its first bytes begin, or else as short as any.
        {"<00> <7F> <C080> <DFBF> <E08080> <EFBFBF> <F0808080> <F7BFBFBF>",
         "\xE0\xE0\xE0"
         "cm",
         {0xE0E0E0, 'c', 'm'}},
        {"<00> <7F> <C080> <DFBF> <E08080> <EFBFBF>", "\x80\xC2", {0x80, 0xC2}},
    };
    for (const auto& [ranges, bytes, codes] : cases) {
        // The text has no endcodespacerange, so the parser must also accept ranges that end with
        // the input.
        EXPECT_EQ(Split(CMap("begincodespacerange "s.append(ranges)), bytes), codes) << ranges;
    }
}

TEST(CMap, MapsRangesAndCharactersWithoutExpandingThem) {
    // The map holds an entry in a comment, a range across a change of the first byte, a code with
    // a single digit and one with a space inside.
    const CMap cmap(R"(begincodespacerange <00> <7F> <8000> <8FFF> <90000000> <FFFFFFFF> endcodespacerange
        % begincidchar <42> 9
        begincidrange <80FE> <8101> 100 <00000000> <FFFFFFFF> 7 endcidrange
        begincidchar <4> 1 <80 FF> 5 endcidchar)");
    EXPECT_EQ(cmap.Lookup(0xFE80), 100);
    // The later single entry wins over the range, which would have given 101.
    EXPECT_EQ(cmap.Lookup(0xFF80), 5);
    // <8101> is the fourth code from <80FE>, after 80FF and 8100, hence 100 + 3.
    EXPECT_EQ(cmap.Lookup(0x0181), 103);
    // A lone digit is completed with a zero, so <4> means 0x40.
    EXPECT_EQ(cmap.Lookup(0x40), 1);
    // The entry for <42> is commented out, and the range of four-byte codes does not answer for a
    // code of one byte.
    EXPECT_EQ(cmap.Lookup(0x42), std::nullopt);
    // These are the bytes 90 00 00 02. The result 9 is the low 16 bits of 7 + 0x90000002.
    EXPECT_EQ(cmap.Lookup(0x02000090), 9);
}

TEST(CMap, TakesTheHexDestinationsOfBfCharactersAndRangesForCids) {
    const CMap cmap(R"(begincodespacerange <0000> <FFFF> endcodespacerange
        beginbfchar <0043> <0026> <0060> <0043> endbfchar
        beginbfrange <0100> <0102> <0200> <0300> <0301> [<0001> <0002>] <0400> <0401> <0500> endbfrange)");
    EXPECT_EQ(cmap.Lookup(0x4300), 0x26);
    EXPECT_EQ(cmap.Lookup(0x6000), 0x43);
    // The bytes are 01 02, the third code of the range that starts at <0100>, hence 0x200 + 2.
    EXPECT_EQ(cmap.Lookup(0x0201), 0x202);
    // A range of destination strings is text, not CIDs, and the ranges after it still count.
    EXPECT_EQ(cmap.Lookup(0x0003), std::nullopt);
    EXPECT_EQ(cmap.Lookup(0x0104), 0x501);
}

TEST(CMap, InheritsFromTheMapThatUsecmapNames) {
    // The callback receives the name without its slash. The child has no code space of its own, so
    // splitting into single bytes shows that it uses the one of the base.
    const CMap child("/Base-H usecmap begincidchar <41> 9", [](std::string_view name) {
        EXPECT_EQ(name, "Base-H");
        return std::make_shared<CMap>("begincodespacerange <00> <FF> endcodespacerange begincidrange <40> <4F> 100");
    });
    EXPECT_EQ(Split(child, "AB"), (std::vector<CharCode>{0x41, 0x42}));
    // The child's entry hides the base's 101, while 0x42 still comes from the base as 100 + 2.
    EXPECT_EQ(child.Lookup(0x41), 9);
    EXPECT_EQ(child.Lookup(0x42), 102);
}

TEST(ToUnicode, ReadsEveryFormOfDestination) {
    // The lists show both mismatches: <13> has no string left and gives no text, and the surplus
    // <0032> is ignored. In a range with a longer destination only the last unit counts up, so
    // <32> turns "fi" into "fj".
    const ToUnicode map(R"(beginbfrange <01> <03> <0041> <11> <13> [<0058> <0059>] <21> <21> [<0031> <0032>]
        <31> <32> <00660069> endbfrange beginbfchar <41> <> <42> <7A> <0043> <0416> endbfchar)");
    const std::pair<CharCode, std::u16string> cases[] = {{0x01, u"A"}, {0x03, u"C"},     {0x12, u"Y"},  {0x13, u""},
                                                         {0x21, u"1"}, {0x22, u""},      {0x32, u"fj"}, {0x41, u""},
                                                         {0x42, u"z"}, {0x43, u"\u0416"}};
    for (const auto& [code, text] : cases) {
        EXPECT_TRUE(map.Lookup(code, 1) == text) << code;
    }
}

TEST(ToUnicode, RecognisesTheIdentity) {
    EXPECT_TRUE(ToUnicode("").IsIdentity());
    EXPECT_TRUE(ToUnicode("beginbfrange <0000> <FFFF> <0000> endbfrange").IsIdentity());
    EXPECT_FALSE(ToUnicode("beginbfrange <0000> <FFFF> <0001> endbfrange").IsIdentity());
    EXPECT_FALSE(ToUnicode("beginbfchar <01> <0041> endbfchar").IsIdentity());
    // A map that was given a loader is not the identity, even if its text is empty.
    EXPECT_FALSE(ToUnicode("", [](std::string_view) { return std::make_shared<ToUnicode>(""); }).IsIdentity());
}

TEST(CodeRangeMap, AgreesWithATableFilledKeyByKey) {
    std::mt19937 random(1);
    // The seed is fixed, so the rounds repeat exactly from run to run.
    for (int round = 0; round < 200; ++round) {
        CodeRangeMap ranges;
        std::map<uint64_t, uint32_t> table;
        // Starting values lie 1000 apart and a range covers at most 20 keys, so a wrong result
        // shows which range it came from.
        for (uint32_t value = 0; value < 8000; value += 1000) {
            const uint64_t first = random() % 40;
            const uint64_t last = first + random() % 20;
            ranges.Add(first, last, value);
            for (uint64_t key = first; key <= last; ++key) {
                // A later range overwrites an earlier one where they overlap, and CodeRangeMap has
                // to follow the same rule.
                table[key] = value + static_cast<uint32_t>(key - first);
            }
        }
        // Seal comes after the last Add and before the first Find.
        ranges.Seal();
        // The largest key that can be added is 39 + 19 = 58, so the loop also asks for keys beyond
        // every range.
        for (uint64_t key = 0; key < 61; ++key) {
            const auto match = ranges.Find(key);
            // Presence is compared first, because the value 0 is valid and would look like an
            // absent key below. There table[key] inserts a 0 for an absent key, which does no harm
            // since each key is visited once.
            ASSERT_EQ(match.has_value(), table.contains(key));
            ASSERT_EQ(match ? match->value + match->offset : 0, table[key]);
        }
    }
}

}  // namespace
}  // namespace PDF::DOM::Tools
