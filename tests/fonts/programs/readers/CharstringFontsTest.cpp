/*
 * Packs charstring text into Type 1 or CFF fonts in memory, opens the bytes through
 * CreateGlyphSource and compares the path of each glyph with an outline in text form. A fixture
 * has to be filled in before Build or BuildPfb turns it into bytes. In an expected outline, "none"
 * stands for a glyph that cannot be drawn, while an empty string is a valid glyph without
 * contours. Later tests cover lookup by code, name and CID, and how the kind of a program is
 * found.
 */
#include <gtest/gtest.h>

#include "fonts/programs/ProgramFixtures.h"
#include "fonts/programs/postscript/Type1Program.h"

namespace Testing {
namespace {

using namespace PDF;

// The hlineto operands alternate between the axes: 30 leads from 10,20 to 40,20 and 40 leads up to
// 40,60. Type 1 fixtures use this text too, so that reader must accept several operands and a
// missing hsbw.
constexpr auto kCorner = "10 20 rmoveto 30 40 hlineto endchar";
constexpr auto kCornerOutline = "M10,20 L40,20 L40,60 Z";

// Names Type1 for CFF bytes as well, since the content decides. A null source becomes an
// exception, so callers can dereference the result at once.
std::unique_ptr<IGlyphs> Read(const Bytes& program) {
    auto source = CreateGlyphSource(GlyphsType::Type1, program);
    if (!source) throw DataError("the fixture cannot be read");
    return source;
}

TEST(Charstrings, DrawType2Operators) {
    // A leading 500 is the width and must not move the pen. The last flex1 operand follows the
    // longer axis: the first ten sum to 10,5, so 7 extends x to 17 and y returns to 0; sums of
    // 5,10 extend y instead. Three stems need one mask byte, but five from hstem and four left on
    // the stack for hintmask make nine and need two.
    const std::pair<std::string, std::string> cases[] = {
        {"500 10 20 rmoveto 30 40 hlineto endchar", kCornerOutline},
        {"0.5 hmoveto 1.25 0 rlineto 0.25 vlineto", "M0.5,0 L1.75,0 L1.75,0.25 Z"},
        {"1 2 3 4 5 6 7 8 rcurveline", "M0,0 C1,2 4,6 9,12 L16,20 Z"},
        {"1 2 3 4 5 6 7 8 rlinecurve", "M0,0 L1,2 C4,6 9,12 16,20 Z"},
        {"9 1 2 3 4 1 2 3 4 hhcurveto", "M0,0 C1,9 3,12 7,12 C8,12 10,15 14,15 Z"},
        {"9 1 2 3 4 vvcurveto", "M0,0 C9,1 11,4 11,8 Z"},
        {"1 2 3 4 1 2 3 4 9 hvcurveto", "M0,0 C1,0 3,3 3,7 C3,8 5,11 9,20 Z"},
        {"1 2 3 4 5 6 7 hflex", "M0,0 C1,0 3,3 7,3 C12,3 18,0 25,0 Z"},
        {"1 2 3 4 5 6 7 8 9 hflex1", "M0,0 C1,2 4,6 9,6 C15,6 22,14 31,0 Z"},
        {"1 1 1 1 1 1 1 1 1 1 1 1 50 flex", "M0,0 C1,1 2,2 3,3 C4,4 5,5 6,6 Z"},
        {"2 1 2 1 2 1 2 1 2 1 7 flex1", "M0,0 C2,1 4,2 6,3 C8,4 10,5 17,0 Z"},
        {"1 2 1 2 1 2 1 2 1 2 7 flex1", "M0,0 C1,2 2,4 3,6 C4,8 5,10 0,17 Z"},
        // A mask byte of 14 would end the glyph if it were taken for an operator.
        {"500 1 1 1 1 1 1 hstem hintmask #14 5 hlineto", "M0,0 L5,0 Z"},
        {"1 1 1 1 1 1 1 1 1 1 hstem 1 1 1 1 1 1 1 1 hintmask #14 #14 5 hlineto", "M0,0 L5,0 Z"},
        {"-107 callsubr -107 callgsubr hlineto", "M0,0 L7,0 L7,8 Z"},
        {"1 1 and", "none"},
        {"return", "none"},
        {"50 callsubr", "none"},
        {"-106 callsubr", "none"},
        {"0 0 32 1 endchar", "none"},
    };
    for (const auto& [code, outline] : cases) {
        CffFixture font;
        font.glyphs = {code};
        // So few subroutines have a bias of 107, so -107 calls number 0 and -106 number 1. Number
        // 1 therefore calls itself, and the glyph that enters it must fail.
        font.localSubroutines = {{"7 return", "-106 callsubr"}};
        font.globalSubroutines = {"8 return"};
        EXPECT_EQ(Outline(*Read(font.Build()), 0), outline) << code;
    }
}

// Twenty levels that each call the next one 8 times would draw 8^20, about 10^18, lines. The glyph
// has to be given up, and its neighbour must still draw from the same source.
TEST(Charstrings, SubroutinesCannotMultiplyWithoutEnd) {
    CffFixture font;
    font.glyphs = {"-107 callgsubr", kCorner};
    for (int level = 0; level < 20; ++level) {
        font.globalSubroutines.emplace_back();
        for (int call = 0; call < 8; ++call)
            font.globalSubroutines.back() += std::to_string(level - 106) + " callgsubr ";
    }
    font.globalSubroutines.emplace_back("1 1 rlineto");
    const auto source = Read(font.Build());
    EXPECT_EQ(Outline(*source, 0), "none");
    EXPECT_EQ(Outline(*source, 1), kCornerOutline);
}

TEST(Charstrings, DrawType1FlexAccentsAndOtherSubroutines) {
    Type1Fixture font;
    font.header += " /WeightVector [0.75 0.25] def";
    font.subroutines = {"3 0 callothersubr pop pop setcurrentpoint return", "0 1 callothersubr return",
                        "0 2 callothersubr return", "0 9 hstem return"};
    // The first move sets a reference point at 30,0 and the second returns to 10,0, the first
    // control point. The curves must leave the reference point out.
    std::string flex = "0 500 hsbw 1 callsubr 30 0 rmoveto 2 callsubr -20 0 rmoveto 2 callsubr";
    for (const char* step : {"10 5", "10 0", "10 0", "10 -5", "10 0"})
        flex += std::string(" ") + step + " rmoveto 2 callsubr";
    // The accent of Aacute shifts by 20 - 5 + 100 = 115, and its own side bearing of 5 puts it at
    // 120. B names itself as base and accent, so it must fail. The blend adds a quarter of each
    // delta, by the second weight: 10 + 4 * 0.25 = 11.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {".notdef", "0 500 hsbw endchar", ""},
        {"A", "20 600 hsbw 3 1 3 callothersubr pop callsubr 5 2 div hlineto closepath endchar", "M20,0 L22.5,0 Z"},
        {"acute", "5 300 hsbw 7 vlineto closepath endchar", "M5,0 L5,7 Z"},
        {"Aacute", "20 610 hsbw 5 100 50 65 194 seac", "M20,0 L22.5,0 ZM120,50 L120,57 Z"},
        {"B", "0 500 hsbw 0 0 0 66 66 seac", "none"},
        {"flex", flex + " 50 60 0 0 callsubr 9 vlineto endchar", "M0,0 C10,0 20,5 30,5 C40,5 50,0 60,0 L60,9 Z"},
        {"blend", "0 500 hsbw 10 20 4 8 4 15 callothersubr pop pop rlineto endchar", "M0,0 L11,22 Z"},
    };
    for (const auto& [name, code, outline] : cases)
        font.glyphs.emplace_back(name, code);
    const auto source = Read(font.Build());
    for (const auto& [name, code, outline] : cases)
        EXPECT_EQ(Outline(*source, source->GetGlyphIdByName(name)), outline) << name;
    int width = 0;
    // Glyph 3 is Aacute, whose own width has to win over the 600 of its base A.
    source->GetGlyphPath(3, &width);
    EXPECT_EQ(width, 610);
}

TEST(Type1Glyphs, ReadsEveryPackaging) {
    // The string with zero bytes needs its explicit length, or it would end at the first of them.
    // A lenIV of -1 means unencrypted charstrings. The last header has eexec in a comment and in a
    // string, where it must not start the encrypted part.
    const std::function<void(Type1Fixture&)> variants[] = {
        [](Type1Fixture&) {},
        [](Type1Fixture& font) { font.afterEexec = "\r\n"; },
        [](Type1Fixture& font) { font.afterEexec = std::string("\r\0\0\0", 4); },
        [](Type1Fixture& font) { font.hexadecimal = true; },
        [](Type1Fixture& font) { font.readProcedure = "XY"; },
        [](Type1Fixture& font) { font.lenIV = 0; },
        [](Type1Fixture& font) { font.lenIV = -1; },
        [](Type1Fixture& font) { font.header = "% no eexec here\n/FontName/Fixture def /Notice (an eexec font) def"; },
    };
    for (const auto& vary : variants) {
        SCOPED_TRACE(&vary - variants);
        Type1Fixture font;
        font.glyphs = {{"A", kCorner}, {".notdef", "endchar"}};
        vary(font);
        for (const Bytes& file : {font.Build(), font.BuildPfb()}) {
            const auto source = CreateGlyphSource(GlyphsType::CFF, file);
            ASSERT_TRUE(source);
            EXPECT_EQ(source->GetType(), GlyphsType::Type1);
            EXPECT_EQ(source->GetGlyphIdByName(".notdef"), 0);
            EXPECT_EQ(source->GetGlyphIdByName("B"), IGlyphs::kNoGlyph);
            EXPECT_EQ(Outline(*source, source->GetGlyphIdByName("A")), kCornerOutline);

            const Type1Program parts = Type1Program::Split(file);
            EXPECT_EQ(AsText(parts.clearText), font.ClearText());
            // Hexadecimal text spends two digits on each byte, and Split returns the decoded
            // bytes.
            EXPECT_EQ(parts.encrypted.size(), font.Cipher().size() / (font.hexadecimal ? 2 : 1));
            EXPECT_EQ(AsText(parts.trailer), Type1Fixture::Trailer());
            EXPECT_EQ(parts.GetFontName(), "Fixture");
        }
    }
}

TEST(Type1Glyphs, ReadsEncodingAndSlantedMatrix) {
    Type1Fixture font;
    // 8#101 is octal for 65. Code 300 lies outside the array and the entry for 66 follows the def,
    // so neither may add a name.
    font.header =
        "/FontMatrix [0.002 0 .001 0.001 0 0] def /Encoding 256 array 0 1 255 {1 index exch /.notdef put} for\n"
        "dup 32/space put dup 8#101 /A put dup 300 /B put readonly def dup 66 /C put";
    font.glyphs = {{"A", kCorner}};
    const auto source = Read(font.Build());
    const ITable& encoding = *source->GetTable(TableKind::Codes);
    const std::pair<uint16_t, std::string> names[] = {{31, ".notdef"}, {32, "space"}, {33, ""}, {65, "A"}, {66, ""}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(encoding.GetName(code), name);
    // In thousandths the matrix makes x into 2x + y and keeps y, so 40,60 becomes 140,60.
    EXPECT_EQ(Outline(*source, 1), "M40,20 L100,20 L140,60 Z");
}

TEST(CffGlyphs, MapsCodesThroughCharsetAndEncoding) {
    CffFixture font;
    font.glyphs.assign(40, "endchar");
    EXPECT_EQ(Read(font.Build())->GetTable(TableKind::Codes)->Lookup('A'), 34);

    font.glyphs = {"endchar", kCorner, "5 hlineto endchar", "100 0 65 66 endchar"};
    font.strings = {ToBytes("own")};
    // Glyphs 1 and 2 get the standard strings 34 and 35, A and B. Glyph 3 gets 391, the first
    // number after the standard strings, which is "own".
    font.charset = Bytes{1} + Words({34}) + Bytes{1} + Words({391}) + Bytes{0};
    // The high bit of 0x81 announces a supplement. The range gives codes 10 and 11 to glyphs 1 and
    // 2, and the supplement gives code 200 to string 391, which is glyph 3.
    font.encoding = Bytes{0x81, 1, 10, 1, 1, 200} + Words({391});
    // A font matrix of the real 2E-3, integer zeros and the real 0.001.
    font.topEntries = {30, 0x2C, 0x3F, 139, 139, 30, 0x0A, 0x00, 0x1F, 139, 139, 12, 7};
    const auto source = Read(font.Build());
    const ITable& codes = *source->GetTable(TableKind::Codes);
    EXPECT_EQ(source->GetTable(TableKind::GlyphNames)->GetName(3), "own");
    EXPECT_EQ((std::vector{codes.Lookup(10), codes.Lookup(11), codes.Lookup(12), codes.Lookup(200)}),
              (std::vector<uint16_t>{1, 2, 0, 3}));
    // With four operands endchar joins two glyphs by their Standard Encoding codes, 65 and 66,
    // which the font's own encoding lacks. The matrix doubles x, so the offset of 100 becomes 200.
    EXPECT_EQ(Outline(*source, 3), "M20,20 L80,20 L80,60 ZM200,0 L210,0 Z");
}

TEST(CffGlyphs, CidKeyedGlyphsUseTheSubroutinesOfTheirFontDict) {
    CffFixture font;
    font.glyphs.assign(4, "-107 callsubr hlineto endchar");
    font.localSubroutines = {{"1 return"}, {"2 return"}};
    font.charset = Bytes{2} + Words({20000, 2});
    // Formats 0 and 3 say the same here: glyphs 0 and 1 use font dict 0, glyphs 2 and 3 use dict
    // 1.
    for (const Bytes& fdSelect : {Bytes{0, 0, 0, 1, 1}, Bytes{3, 0, 2, 0, 0, 0, 0, 2, 1, 0, 4}}) {
        font.fdSelect = fdSelect;
        const auto source = Read(font.Build());
        const ITable& glyphOfCid = *source->GetTable(TableKind::Codes);
        EXPECT_EQ(Outline(*source, glyphOfCid.Lookup(20000)), "M0,0 L1,0 Z");
        EXPECT_EQ(Outline(*source, glyphOfCid.Lookup(20002)), "M0,0 L2,0 Z");
        EXPECT_EQ(glyphOfCid.Lookup(20003), 0);
    }
}

TEST(GlyphSources, AreChosenByWhatTheProgramIs) {
    CffFixture cff;
    cff.glyphs = {kCorner};
    SfntFont openType;
    openType.AddTable({SfntTag::CFF, cff.Build()});
    EXPECT_EQ(CreateGlyphSource(GlyphsType::TrueType, openType.Write())->GetType(), GlyphsType::CFF);
    EXPECT_EQ(CreateGlyphSource(GlyphsType::CFF, TrueTypeFixture({{}}).Write())->GetType(), GlyphsType::TrueType);
    // The requested type still counts for a bare CFF program: TrueType and Type3 refuse what Read
    // opens as Type1.
    EXPECT_FALSE(CreateGlyphSource(GlyphsType::TrueType, cff.Build()));
    EXPECT_FALSE(CreateGlyphSource(GlyphsType::Type3, cff.Build()));
    EXPECT_FALSE(CreateGlyphSource(GlyphsType::Type1, AsBytes("%!PS no font at all")));
    EXPECT_FALSE(CreateGlyphSource(GlyphsType::CFF, {}));
}

}  // namespace
}  // namespace Testing
