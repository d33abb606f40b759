/*
 * Drives CPDFFont through the steps of a save and checks what PrepareForSave leaves behind:
 * subtype, widths, descriptor and embedded program. Fonts come from a Windows face, from a
 * dictionary shaped like one read from a file, or from programs assembled by the fixtures.
 * Characters have to be marked as used before the font is prepared, since widths and subsets cover
 * just those. The policy lives in the settings of the fixture's document, so it holds for every
 * font of that test until it is set again. Several expected numbers belong to fonts installed on
 * the machine, such as Liberation Sans and DejaVu Sans.
 */
#include <gtest/gtest.h>

#include "document/Document.h"
#include "document/Settings.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/embedding/CIDMaps.h"
#include "fonts/programs/ProgramFixtures.h"
#include "fonts/system/GdiFont.h"
#include "objects/Objects.h"
#include "objects/Output.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;

// The braces zero the fields that are not set here. A negative height asks GDI for a character
// height rather than a cell height.
LOGFONTW Face(std::wstring_view name) {
    LOGFONTW logFont{};
    logFont.lfHeight = -12;
    logFont.lfCharSet = DEFAULT_CHARSET;
    SetFaceName(logFont, name);
    return logFont;
}

/// Arrays of numbers as text, such as "[1 [2 3]]".
std::string Show(CPDFObject* object) {
    // Anything that is not an array is dereferenced as a number, so names, strings and null
    // elements must not be passed.
    auto* array = As<CPDFArray>(object);
    if (!array) return FormatReal(As<CPDFNumber>(object)->GetValue(), 0);
    std::string text;
    for (CPDFObject* element : *array)
        text += (text.empty() ? "" : " ") + Show(element);
    return '[' + text + ']';
}

// GoogleTest makes a new fixture for each test, so fonts, settings and used characters do not
// carry over from one test to the next.
class Embedding : public ::testing::Test {
protected:
    // The face is set before the text is turned into codes, and those codes are then marked as
    // used, which is what a later PrepareForSave works from.
    CPDFFont& CreatedFont(std::wstring_view face, std::wstring_view text) {
        CPDFFont& font = *m_document.New<CPDFFont>();
        font.SetLogFont(Face(face));
        font.MarkUsed(font.MakeTextString(text));
        return font;
    }

    // Starts from a standard Type 1 font and then overwrites the subtype, so the dictionary can
    // claim to be TrueType without a Windows face behind it.
    CPDFFont& LoadedFont(std::string_view subtype, std::string_view name) {
        CPDFFont& font = *CPDFFont::CreateStandardType1Font(m_document, name);
        font.SetName("Subtype", subtype);
        font.SetName("Encoding", "WinAnsiEncoding");
        return font;
    }

    void SetPolicy(FontEmbedding policy) { m_document.GetSettings().fontEmbedding.mode = policy; }

    CPDFDocument m_document;
};

TEST_F(Embedding, CreatedFontIsSimpleUntilSomethingAsksForAProgram) {
    // The euro sign has a WinAnsi code, so the first font stays simple and the policy None
    // overrides its request. U+0416 has no such code, which forces Type 0 and a program even under
    // None. With AsEachFontAsks the flag alone decides.
    const struct {
        std::wstring text;
        FontEmbedding policy;
        bool requested;
        std::string subtype;
    } cases[] = {
        {L"a\u20AC", FontEmbedding::None, true, "TrueType"},
        {L"a\u0416", FontEmbedding::None, false, "Type0"},
        {L"a", FontEmbedding::All, false, "Type0"},
        {L"a", FontEmbedding::AsEachFontAsks, true, "Type0"},
        {L"a", FontEmbedding::AsEachFontAsks, false, "TrueType"},
    };
    for (const auto& [text, policy, requested, subtype] : cases) {
        SetPolicy(policy);
        CPDFFont& font = CreatedFont(L"Liberation Sans", text);
        font.SetFlags(FontFlag::EmbedRequested, requested);
        font.PrepareForSave();
        EXPECT_EQ(font.GetSubtypeName(), subtype);
        // A program must be present exactly when the font became Type 0, so this checks both
        // directions with one comparison.
        EXPECT_EQ(font.HasFontFileStream("FontFile2", false), subtype == "Type0");
    }
}

TEST_F(Embedding, SimpleFontHasWidthsForItsCharactersOnly) {
    // No character is used yet, and the array still gets one zero element rather than being empty.
    CPDFFont& font = CreatedFont(L"Liberation Sans", L"");
    font.PrepareForSave();
    EXPECT_EQ(Show(font.Get("Widths")), "[0]");

    // The same font is prepared a second time, so the range must be rebuilt from the new
    // characters. A to D gives four elements, and the unused B and C between them are 0.
    font.MarkUsed(font.MakeTextString(L"AD"));
    font.PrepareForSave();
    EXPECT_EQ(font.GetNameOr("BaseFont"), "LiberationSans");
    EXPECT_EQ(font.GetIntOr("FirstChar"), 'A');
    EXPECT_EQ(font.GetIntOr("LastChar"), 'D');
    EXPECT_EQ(Show(font.Get("Widths")), "[667 0 0 722]");
    EXPECT_EQ(font.GetFontDescriptor()->GetIntOr("Descent"), -211);

    // This font has no characters marked as used, yet its text can be measured. The result is in
    // ems: 0.667 for A plus 1.0 for the trademark sign.
    CPDFFont& plain = *m_document.New<CPDFFont>();
    plain.BuildFromLogFont(Face(L"Liberation Sans"));
    EXPECT_NEAR(plain.GetUnicodeTextWidth(L"A\u2122"), 1.667, 0.001);
}

TEST_F(Embedding, SubsetHasTheGlyphsAndAdvancesOfTheInstalledFont) {
    CPDFFont& font = CreatedFont(L"DejaVu Sans", L"ABD\u00E9\u0416\uE123");
    // U+E123 is a private use character, so the test itself ties it to glyph 40. The script below
    // makes the same assignment when it looks up the names in the whole font.
    font.GetGlyphCodeMap()[0xE123] = 40;
    font.PrepareForSave();
    CPDFDictionary& descendant = *font.GetDescendantFont();
    CPDFStream& program = *font.GetFontFileStream("FontFile2");
    // The subset tag has to be the same in both names, because the descriptor's FontName must
    // match BaseFont.
    EXPECT_TRUE(HasSubsetTagPrefix(font.GetNameOr("BaseFont")));
    EXPECT_EQ(font.GetFontDescriptor()->GetNameOr("FontName"), font.GetNameOr("BaseFont"));
    EXPECT_EQ(program.GetDictionary().GetNumberOr("Length1"), program.GetSize());

    // The script reads the CIDs set in CIDSet, leads each through CIDToGIDMap to a subset glyph,
    // and compares outline and metrics with the installed font. Opening the subset with
    // checkChecksums=2 makes a wrong table checksum an error.
    ScratchFolder folder;
    folder.Write("subset.ttf", AsText(program.GetData()));
    folder.Write("map", AsText(descendant.GetStream("CIDToGIDMap")->GetData()));
    folder.Write("cids", AsText(font.GetFontDescriptor()->GetStream("CIDSet")->GetData()));
    folder.Write("check.py", R"(
import struct
from fontTools.ttLib import TTFont, sfnt
whole = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
subset = TTFont("subset.ttf", checkChecksums=2)
subset.setGlyphOrder([f"g{i}" for i in range(subset["maxp"].numGlyphs)])
assert all(subset.reader[tag] for tag in subset.reader.keys())
assert sfnt.calcChecksum(open("subset.ttf", "rb").read()) == 0xB1B0AFBA
glyphs = struct.unpack(">65536H", open("map", "rb").read())
bits = "".join(f"{byte:08b}" for byte in open("cids", "rb").read())
names = whole.getBestCmap() | {0xE123: whole.getGlyphName(40)}
shape = lambda font, name: (list(font["glyf"][name].getCoordinates(font["glyf"])[0]), font["hmtx"][name])
for cid in (cid for cid, bit in enumerate(bits) if bit == "1" and cid):
    assert shape(subset, f"g{glyphs[cid]}") == shape(whole, names[cid])
    print(cid, round(whole["hmtx"][names[cid]][0] * 1000 / 2048), end=", ")
)");
    EXPECT_EQ(folder.Output("/usr/bin/python3 check.py"), "65 684, 66 686, 68 770, 233 615, 1046 1077, 57635 632, ");
    // CIDs equal the character values, so U+E123 appears as 57635. Neighbours share a list, as 65
    // and 66 do; 67 is unused, so 68 begins another.
    EXPECT_EQ(Show(descendant.Get("W")), "[65 [684 686] 68 [770] 233 [615] 1046 [1077] 57635 [632]]");
}

TEST_F(Embedding, FontWithoutUsableOutlinesFailsTheSave) {
    CPDFFont& font = CreatedFont(L"Liberation Sans", L"\u0416");
    // The face is swapped only after U+0416 was marked, so the font already holds a character that
    // needs a program. The failure must reach the caller as an exception, not end in a font
    // without its glyphs.
    font.SetLogFont(Face(L"C059"));
    font.SetFlags(FontFlag::CreatedType0, false);
    EXPECT_THROW(font.PrepareForSave(), DataError);
}

TEST_F(Embedding, WidthRunsFoldEqualNeighbours) {
    // An index into the widths is a CID. In the first case CIDs 0 to 1 have 5, 2 to 4 have 6, and
    // 5 to 6 have 0, each written as first, last, width. In the second, differing neighbours go
    // into a list, and the equal pair at 2 and 3 interrupts it.
    const std::pair<std::vector<double>, std::string> cases[] = {
        {{5, 5, 6, 6, 6, 0, 0}, "[0 1 5 2 4 6 5 6 0]"},
        {{5, 6, 7, 7, 8}, "[0 [5 6] 2 3 7 4 [8]]"},
    };
    for (const auto& [widths, text] : cases) {
        auto* array = m_document.New<CPDFArray>();
        AppendWidthRuns(*array, widths);
        EXPECT_EQ(Show(array), text);
    }
}

TEST_F(Embedding, WholeProgramIsReachedByItsCharacters) {
    // Three glyphs with advances 500, 600 and 700; the fixture's cmap leads A to glyph 1 and B to
    // glyph 2.
    SfntFont program = TrueTypeFixture({{}, SimpleGlyph({0, 9}, {0, 9}), {}}, 3, {500, 0, 600, 0, 700, 0});
    CPDFFont& font = *m_document.New<CPDFFont>();
    CPDFFont::CreateType0Font(program, {}, font);
    EXPECT_TRUE(font.ShouldEmbed(true));
    EXPECT_EQ(Show(font.GetDescendantFont()->Get("W")), "[65 [600 700]]");
    // The explicit map now sends B to glyph 1, so 65 and 66 share the width 600. The other codes
    // get the 500 of glyph 0.
    CPDFFont::CreateType0Font(program, {{'B', 1}}, font);
    EXPECT_EQ(Show(font.GetDescendantFont()->Get("W")), "[0 64 500 65 66 600 67 65534 500]");

    CffFixture cff;
    // Two lists of local subroutines make this CFF font CID-keyed. Its charset, in format 0, gives
    // glyph 1 the CID 4 and glyph 2 the CID 2.
    cff.glyphs = {"endchar", "endchar", "5 hlineto"};
    cff.localSubroutines.resize(2);
    cff.charset = Bytes{0} + Words({4, 2});
    program.AddTable({SfntTag::CFF, cff.Build()});
    CPDFFont::CreateType0Font(program, {}, font);
    EXPECT_FALSE(font.GetDescendantFont()->HasKey("CIDToGIDMap"));
    // Widths are now ordered by CID: 2 has the 700 of glyph 2 and 4 has the 600 of glyph 1. CIDs 1
    // and 3 have no glyph and take 500.
    EXPECT_EQ(Show(font.GetDescendantFont()->Get("W")), "[0 1 500 2 [700 500 600]]");
    // A goes through glyph 1 to CID 4 and its 600. B ends at glyph 2, the only one whose
    // charstring draws a line, so an empty path would mean that CID and glyph index were confused.
    EXPECT_DOUBLE_EQ(font.GetUnicodeTextWidth(L"A"), 0.6);
    EXPECT_FALSE(font.GetGlyphPath(*font.FindCodeForChar(L'B'))->IsEmpty());
}

TEST_F(Embedding, Type1FontOfManyGlyphsKeepsItsLettersWithinOneByte) {
    const std::string file = ScratchFolder().Output("cat /usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb");
    CPDFFont& font = *m_document.New<CPDFFont>();
    ASSERT_TRUE(font.BuildType1Font(AsBytes(file), FontMetricsDC(Face(L"Nimbus Sans"))));
    EXPECT_EQ(font.GetNameOr("BaseFont"), "NimbusSans-Regular");
    // The last code is 255, and the measured text ends with U+00FF, the last Latin-1 letter. The
    // sum is that of A, the euro sign and that letter.
    EXPECT_EQ(font.GetIntOr("LastChar"), 255);
    EXPECT_NEAR(font.GetUnicodeTextWidth(L"A\u20AC\u00FF"), 0.667 + 0.556 + 0.5, 1e-6);
}

TEST_F(Embedding, NamedType1FileIsEmbeddedWithoutSegmentHeaders) {
    Type1Fixture program;
    // The glyph .notdef stands between the letters on purpose: CharSet below must leave it out and
    // still list A and B.
    program.glyphs = {{"A", "endchar"}, {".notdef", "endchar"}, {"B", "endchar"}};
    program.afterEexec = "\r\n";
    ScratchFolder folder;
    const std::wstring type1 = folder.Write("font.pfb", AsText(program.BuildPfb()));
    const std::wstring trueType = folder.Write("font.ttf", AsText(TrueTypeFixture({{}}).Write()));
    // The subtype has to suit the file: a TrueType font refuses the Type 1 program, and further
    // down a Type 1 font refuses the TrueType one. A path without a file also returns false.
    EXPECT_FALSE(LoadedFont("TrueType", "Named").EmbedFontFile(type1));

    CPDFFont& font = LoadedFont("Type1", "Named");
    font.GetFontDescriptor(true)->SetNumber("Flags", 70);
    EXPECT_FALSE(font.EmbedFontFile(trueType));
    EXPECT_FALSE(font.EmbedFontFile(folder.Path("missing.pfb")));
    ASSERT_TRUE(font.EmbedFontFile(type1));
    SetPolicy(FontEmbedding::All);
    font.PrepareForSave();

    CPDFStream& stream = *font.GetFontFileStream("FontFile");
    // The stream must equal Build, which has no PFB headers, and not the BuildPfb bytes that were
    // on disk. Length1 includes the line end after eexec, here two bytes.
    EXPECT_EQ(ToBytes(stream.GetData()), program.Build());
    EXPECT_EQ(stream.GetDictionary().GetNumberOr("Length1"), program.ClearText().size());
    EXPECT_EQ(stream.GetDictionary().GetNumberOr("Length2"), program.Cipher().size());
    EXPECT_EQ(font.GetFontDescriptor()->GetStringOr("CharSet"), "/A/B");
    EXPECT_EQ(font.GetFontDescriptor()->GetIntOr("Flags"), 70);
}

TEST_F(Embedding, LoadedFontsGetProgramsOnlyWhenTheyAreWritten) {
    CPDFFont& standard = LoadedFont("Type1", "Helvetica");
    CPDFFont& trueType = LoadedFont("TrueType", "DejaVuSans");
    // The descriptor starts empty and is an object of its own, which other fonts could refer to as
    // well.
    auto* shared = m_document.New<CPDFDictionary>();
    trueType.SetReference("FontDescriptor", shared);
    standard.PrepareForSave();
    trueType.PrepareForSave();
    // Under the document's initial policy, preparing adds nothing to either font.
    EXPECT_FALSE(standard.GetFontDescriptor());
    EXPECT_FALSE(trueType.ShouldEmbed(true));

    SetPolicy(FontEmbedding::All);
    standard.PrepareForSave();
    trueType.PrepareForSave();
    EXPECT_TRUE(AsText(standard.GetFontFileStream("FontFile")->GetData()).starts_with("%!"));
    // The program is attached for writing, yet the font still does not count as embedded. The
    // shared descriptor stays empty although the TrueType font now has a program, so that program
    // went into another descriptor.
    EXPECT_FALSE(standard.IsEmbedded());
    EXPECT_TRUE(shared->IsEmpty());
    SfntFont subset;
    ASSERT_TRUE(subset.Read(trueType.GetFontFileStream("FontFile2")->GetData()));
    EXPECT_NEAR(subset.GetCharAdvance('A'), 0.684, 0.001);
    // U+0416 has no WinAnsi code, so the subset leads it to glyph 0.
    EXPECT_EQ(subset.GetGlyphId(0x416), 0);
}

TEST_F(Embedding, CloneOfACreatedFontIsTheTargetsFontOfTheSameFaceWithTheSameCharacters) {
    CPDFFont& font = DocumentFonts::Of(m_document).GetFontForLogFont(Face(L"Liberation Sans"));
    font.AddUsedRange('B', 'C');
    font.GetGlyphCodeMap()[0xE000] = 40;
    // Cloning into the font's own document gives back the same object.
    EXPECT_EQ(CPDFObject::CloneToDocument(nullptr, &font, m_document), &font);

    CPDFDocument target;
    CPDFFont& shared = DocumentFonts::Of(target).GetFontForLogFont(Face(L"Liberation Sans"));
    shared.AddUsedRange('E', 'E');
    CloneMap map;
    CPDFObject* const copy = CPDFObject::CloneToDocument(nullptr, &font, target, &map);
    // The target already has a font of this face, so the clone is that font, with the characters
    // and glyph codes of the source added. Cloning again through the same map gives the same
    // result.
    EXPECT_EQ(copy, &shared);
    EXPECT_EQ(CPDFObject::CloneToDocument(nullptr, &font, target, &map), copy);
    EXPECT_EQ(shared.GetGlyphCodeMap().at(0xE000), 40);

    // Without the glyph code for U+E000, the used characters are B and C from the source and E
    // from the target. D lies between them and gets 0.
    shared.GetGlyphCodeMap().clear();
    shared.RebuildUsedCharacters();
    shared.PrepareForSave();
    EXPECT_EQ(shared.GetIntOr("FirstChar"), 'B');
    EXPECT_EQ(shared.GetIntOr("LastChar"), 'E');
    EXPECT_EQ(Show(shared.Get("Widths")), "[667 722 0 667]");

    // A font read from a file is copied, and keeps what it knows of its program.
    CPDFFont& loaded = LoadedFont("TrueType", "Foo");
    loaded.SetFlags(FontFlag::EmbedRequested | FontFlag::EmbeddingPrepared, true);
    auto* const loadedCopy = As<CPDFFont>(CPDFObject::CloneToDocument(nullptr, &loaded, target));
    ASSERT_TRUE(loadedCopy);
    EXPECT_NE(loadedCopy, &loaded);
    EXPECT_EQ(loadedCopy->GetNameOr("BaseFont"), "Foo");
    EXPECT_EQ(loadedCopy->GetFlags(), FontFlag::EmbedRequested | FontFlag::EmbeddingPrepared);
}

}  // namespace
}  // namespace Testing
