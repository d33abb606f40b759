/*
 * Builds TrueType files from words and bytes and checks how they are written, read back, drawn,
 * cut down to a subset and synthesised from CFF. Most tests change an SfntFont through its tables
 * and then look at the result through a glyph source or a cmap lookup, so the writing and reading
 * sides check each other. Damaged input must cost only the table or glyph concerned, and a refused
 * operation must leave the font as it was.
 */
#include <gtest/gtest.h>

#include "fonts/programs/ProgramFixtures.h"
#include "fonts/programs/sfnt/SynthesisedTables.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::FontBytes;

// The arguments are steps from point to point, so the corners are 0,0, 100,0 and 100,40.
const Bytes kTriangle = SimpleGlyph({0, 100, 0}, {0, 0, 40});

TEST(SfntFont, WritesASortedPaddedFileThatAddsUp) {
    SfntFont font = TrueTypeFixture({kTriangle});
    font.AddTable({SfntTag::Cvt, {9}});
    font.AddTable({SfntTag::Cvt, {0, 0, 0, 0xFF, 1}});
    font.AddTable({SfntTag::Post, {1}});
    const Bytes file = font.Write();

    EXPECT_EQ(file.size(), font.GetFileSize());
    // For nine tables the search fields follow from the largest power of two that fits, 8: 8 * 16
    // = 128, log2 of 8 = 3, and 9 * 16 - 128 = 16.
    EXPECT_EQ(ToBytes(Clip(file, 0, 12)), Words({1, 0, 9, 128, 3, 16}));
    EXPECT_EQ(AsText(Clip(file, 28, 4)), "cvt ");
    // The second cvt replaced the first. Its five bytes are padded with zeros to two words,
    // 0x000000FF + 0x01000000, while the length stays 5 and the next table starts 8 bytes on.
    EXPECT_EQ(U32(file, 32), 0x010000FFU);
    EXPECT_EQ(U32(file, 40), 5U);
    EXPECT_EQ(U32(file, 52), U32(file, 36) + 8);
    EXPECT_EQ(TableChecksum(file), 0xB1B0AFBA);

    SfntFont copy;
    ASSERT_TRUE(copy.Read(file));
    EXPECT_EQ(copy.Write(), file);
    copy.KeepTables(true);
    EXPECT_EQ(copy.GetTableCount(), 7U);
    EXPECT_EQ(copy.GetGlyphId('A'), 0);
}

TEST(SfntFont, ReadsWhatACutFileStillHolds) {
    Bytes file = TrueTypeFixture({{}, kTriangle}).Write();
    file.resize(file.size() - 3);
    // Adding a length to an offset this close to 2^32 can wrap around, so the range check must not
    // be fooled. The table is dropped, which leaves the font without its codes but still able to
    // draw.
    Put32(file, 12 + 8, 0xFFFFFFF0);
    const auto source = CreateGlyphSource(GlyphsType::TrueType, file);
    ASSERT_TRUE(source);
    EXPECT_EQ(Outline(*source, 1), "M0,0 L100,0 L100,40 Z");
    EXPECT_FALSE(source->GetTable(TableKind::Codes, PlatformEncoding::WindowsUnicode));
}

TEST(SfntFont, LooksUpEveryCmapFormat) {
    Bytes byteArray = Words({0, 262, 0}) + Bytes(256);
    byteArray[6 + 'A'] = 7;
    const Bytes highByte = Words({2, 0, 0}) + Bytes(512) + Words({'A', 1, 2, 2, 5});
    // Each table maps 'A' to 7 and nothing else below 0x100. In format 2 and the first format 4
    // table the stored glyph is 5 and a delta of 2 is added, but a stored 0 for 'B' must stay 0.
    // The symbol table holds 0xF041, which 'A' has to reach too. In format 6 the 8 lies beyond the
    // count of 1.
    const Bytes cmaps[] = {
        CmapOf(1, 0, byteArray),
        CmapOf(3, 1, highByte),
        CmapOf(3, 1, Words({4, 0, 0, 4, 0, 0, 0, 'B', 0xFFFF, 0, 'A', 0xFFFF, 2, 1, 4, 0, 5, 0})),
        CmapOf(3, 0, Words({4, 0, 0, 4, 0, 0, 0, 0xF041, 0xFFFF, 0, 0xF041, 0xFFFF, 7 - 0xF041, 1, 0, 0})),
        CmapOf(1, 0, Words({6, 0, 0, 'A', 1, 7, 8})),
        CmapOf(0, 4, Words({12, 0, 0, 0, 0, 0, 0, 1, 0, 'A', 0, 'A', 0, 7})),
    };
    for (const Bytes& cmap : cmaps) {
        SCOPED_TRACE(&cmap - cmaps);
        EXPECT_EQ(CmapLookup('A', cmap), 7);
        EXPECT_EQ(CmapLookup('B', cmap), 0);
        // The low byte of 0x141 is 'A', so a lookup that cut codes to one byte would wrongly find
        // 7.
        EXPECT_EQ(CmapLookup(0x141, cmap), 0);
    }
    const uint16_t codes[] = {'A', 'B'};
    EXPECT_EQ(CmapGetGlyphIndices(cmaps[2], codes, true), (std::vector<uint16_t>{7, 0xFFFF}));
    EXPECT_FALSE(CmapGetGlyphIndices(cmaps[0], codes, true));
    EXPECT_EQ(GetCmapUnicodeRanges(cmaps[3]), (std::vector<CCMAPTable::Range>{{'A', 'A'}, {0xF041, 0xF041}}));
}

TEST(TrueTypeGlyphs, DrawsSimpleAndCompositeGlyphs) {
    // A contour without on-curve points starts midway between its last and first points, here at
    // 0,30. In the composites 0x0AFB packs the offsets 10 and -5, and 0xE000 is a scale of -0.5.
    // Flags without 0x02 make the arguments point numbers, so 0x0200 puts point 0 of the component
    // on point 2, at 100,40. Glyph 7 contains itself, and the last one promises 501 points that
    // its data lacks.
    const std::pair<Bytes, std::string> cases[] = {
        {{}, ""},
        {kTriangle, "M0,0 L100,0 L100,40 Z"},
        {SimpleGlyph({0, 60, 0, -60}, {0, 0, 60, 0}, false),
         "M0,30 C0,10 10,0 30,0 C50,0 60,10 60,30 C60,50 50,60 30,60 C10,60 0,50 0,30 Z"},
        {CompositeGlyph({0x02, 1, 0x0AFB}), "M10,-5 L110,-5 L110,35 Z"},
        {CompositeGlyph({0x0B, 3, 1, 1, 0xE000}), "M-4,3.5 L-54,3.5 L-54,-16.5 Z"},
        {CompositeGlyph({0x82, 1, 0, 0, 0x4000, 0xC000, 0}), "M0,0 L0,100 L-40,100 Z"},
        {CompositeGlyph({0x22, 1, 0, 0x00, 1, 0x0200}), "M0,0 L100,0 L100,40 ZM100,40 L200,40 L200,80 Z"},
        {CompositeGlyph({0x22, 7, 0, 0x02, 7, 0}), "none"},
        {Words({1, 0, 0, 0, 0, 500, 0, 0x0101}), "none"},
    };
    std::vector<Bytes> glyphs;
    for (const auto& [glyph, outline] : cases)
        glyphs.push_back(glyph);
    const SfntFont font = TrueTypeFixture(glyphs);
    const auto source = CreateTrueTypeGlyphSource(font);
    for (int glyph = 0; glyph < std::ssize(cases); ++glyph)
        EXPECT_EQ(Outline(*source, glyph), cases[glyph].second) << glyph;
    EXPECT_EQ(Outline(*source, std::ssize(cases)), "none");
}

TEST(TrueTypeGlyphs, NamesGlyphsFromThePostTable) {
    SfntFont font = TrueTypeFixture({{}, {}, {}, {}});
    // Index 3 is a standard Macintosh name, space; own strings count from 258, so 259 is "own".
    // The string for 260 claims 7 bytes where 3 remain, so its glyph gets no name.
    font.AddTable({SfntTag::Post, Words({2}) + Bytes(30) + Words({4, 0, 3, 259, 260}) + ToBytes("\1a\3own\7cut")});
    const auto source = CreateTrueTypeGlyphSource(font);
    EXPECT_EQ(source->GetGlyphIdByName("space"), 1);
    EXPECT_EQ(source->GetGlyphIdByName("own"), 2);
    EXPECT_EQ(source->GetTable(TableKind::GlyphNames)->GetName(3), "");
}

TEST(Subsetter, KeepsUsedGlyphsWithTheirComponentsAndMetrics) {
    const Bytes circular = CompositeGlyph({0x02, 6, 0});
    // Only three glyphs have a full metric; glyphs 3 to 6 have just a side bearing and share the
    // advance of 700.
    SfntFont font = TrueTypeFixture({{}, kTriangle, {}, {}, CompositeGlyph({0x02, 5, 0x0100}), kTriangle, circular}, 3,
                                    {500, 0, 600, 1, 700, 2, 3, 4, 5, 6});
    const std::string composite = Outline(*CreateTrueTypeGlyphSource(font), 4);
    EXPECT_EQ(composite, "M5,0 L105,0 L105,40 Z");
    std::vector<uint16_t> glyphs = font.GetGlyphMap();
    glyphs['Z'] = 99;
    ASSERT_TRUE(font.SubsetGlyphs(CodeSet().set('A').set('D').set('F').set('Z'), glyphs));

    EXPECT_EQ(font.GetGlyphCount(), 5);
    // Glyphs 0, 1, 4 and 6 stay, and so does 5 as a component of 4; they are renumbered 0 to 4.
    // 'E' had glyph 5 but was not asked for, so it maps to 0.
    EXPECT_EQ(std::vector(&glyphs['A'], &glyphs['G']), (std::vector<uint16_t>{1, 0, 0, 2, 0, 4}));
    EXPECT_EQ(glyphs['Z'], 0);
    EXPECT_EQ(font.FindTable(SfntTag::Hmtx)->data, Words({500, 0, 600, 1, 700, 4, 5, 6}));
    EXPECT_EQ(font.GetAdvance(4), 0.7);
    EXPECT_EQ(Outline(*CreateTrueTypeGlyphSource(font), 2), composite);

    font.RemoveTable(SfntTag::Hhea);
    const SfntFont before = font.Clone();
    // Without hhea the subset is refused, and no table may have changed by then.
    EXPECT_FALSE(font.SubsetGlyphs({}, glyphs));
    EXPECT_TRUE(font.Equals(before));
}

TEST(SynthesisedTables, CmapReachesEveryCodeOrIsRefused) {
    TestFont font;
    font.glyphOfCode = [](int code) { return code * 7 % 50; };
    const Bytes cmap = CreateCmapTable(font, 40)->data;
    for (uint16_t code = 0; code < 300; ++code)
        EXPECT_EQ(CmapLookup(code, cmap), code < 256 && code * 7 % 50 < 40 ? code * 7 % 50 : 0) << code;

    font.multiByte = true;
    // Neighbouring codes lie 7 glyphs apart and form no runs, so a map of all two-byte codes is
    // too big. The identity map below is one long run and fits.
    EXPECT_FALSE(CreateCmapTable(font, 40));
    font.glyphOfCode = [](int code) { return code; };
    EXPECT_EQ(CmapLookup(60000, CreateCmapTable(font, 65535)->data), 60000);
}

TEST(SynthesisedTables, TurnCharstringsIntoTheSameShapesInTrueType) {
    CffFixture cff;
    cff.glyphs = {"endchar", "125 -250 rmoveto 500 500 -500 hlineto", "500 hmoveto 0 276 -224 224 -276 0 rrcurveto",
                  "10 10 10 10 10 10 rrcurveto"};
    TestFont font;
    font.name = L"Two Words";
    SfntFont built;
    ASSERT_TRUE(built.Read(CreateGlyphSource(GlyphsType::CFF, cff.Build())->BuildSfnt(font, true)));
    EXPECT_EQ(built.GetPostScriptName(), L"TwoWords");
    const SfntMetrics metrics = built.GetMetrics();
    // The em grows from 1000 to 2048 units: 625 becomes 1280, -250 becomes -512 and 500 becomes
    // 1024.
    EXPECT_EQ((std::vector<int>{metrics.xMin, metrics.yMin, metrics.xMax, metrics.yMax, metrics.usWinDescent}),
              (std::vector{0, -512, 1280, 1024, 2047}));

    const auto source = CreateTrueTypeGlyphSource(built);
    EXPECT_EQ(Outline(*source, 1), "M125,-250 L625,-250 L625,250 L125,250 Z");
    const std::span<const Point> arc = source->GetGlyphPath(2)->GetPoints();
    ASSERT_GT(arc.size(), 4U);
    // Every three points on start another cubic, and (a + 3b + 3c + d) / 8 is its middle. It has
    // to lie on the circle of radius 0.5 em, within a thousandth.
    for (size_t i = 0; i + 3 < arc.size(); i += 3) {
        const Point middle = (arc[i] + (arc[i + 1] + arc[i + 2]) * 3 + arc[i + 3]) * 0.125;
        EXPECT_NEAR(std::hypot(middle.x, middle.y), 0.5, 0.001);
    }
    EXPECT_EQ(source->GetGlyphPath(3)->GetPoints().size(), 4U);
}

}  // namespace
}  // namespace Testing
