/*
 * Checks how a font dictionary becomes widths, encodings, text, descriptions and drawn glyphs in
 * CPDFFont. In most tests the fixture writes the dictionary as object 5 of a one-page document,
 * opens it and hands back the loaded font, which is then asked for values that a small table of
 * cases lists. Widths are written in thousandths and come back divided by 1000, so 250 reads as
 * 0.25. The documents gather in the fixture, so fonts of several documents can be compared within
 * one test. Some tests lean on the machine as well: Python with fontTools, the Type 1 fonts in the
 * X11 folder, GDI+ and the system's own faces.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/Library.h"
#include "fonts/Font.h"
#include "fonts/Type3.h"
#include "fonts/programs/GlyphPath.h"
#include "fonts/programs/IGlyphs.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "objects/Objects.h"
#include "platform/GdiPlus.h"
#include "platform/SystemLibrary.h"
#include "resources/EngineResources.h"
#include "support/Documents.h"
#include "support/ProcessMemory.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;

/// Fonts read from objects 5 on of a one-page file.
class FontObject : public ::testing::Test {
protected:
    // The reference points into a document that the fixture keeps, so it stays usable until the
    // test ends, even after further calls. With others empty the loop does not run and the file
    // gets object 5 alone. No object's text may hold "|", as it would be cut in two there.
    CPDFFont& Font(std::string_view text, std::string_view others = "") {
        PdfBuilder builder = PdfBuilder::OnePage().Object(5, text);
        // Further objects, separated by "|", are numbered 6 on.
        int number = 6;
        for (size_t start = 0; start < others.size(); ++number) {
            // The last piece has no separator after it: find gives npos and min cuts that back to
            // the size. For "a|b" the pieces are 0 to 1 and 2 to 3, then start becomes 4, past the
            // size of 3, and the loop ends.
            const size_t end = std::min(others.find('|', start), others.size());
            builder.Object(number, others.substr(start, end - start));
            start = end + 1;
        }
        // The document goes into the fixture before its font is loaded, so that the returned
        // reference has an owner that outlives this call.
        m_documents.push_back(OpenDocument(builder));
        CPDFFont* font = LoadAs<CPDFFont>(*m_documents.back(), 5);
        // A reference cannot stand for a missing font, so a failed load throws, which GoogleTest
        // reports as a failure of the running test.
        if (!font) throw std::runtime_error("no font");
        return *font;
    }

    // Holding pointers keeps each document at its address when the vector grows, so fonts from
    // earlier calls to Font are not moved.
    std::vector<std::unique_ptr<CPDFDocument>> m_documents;
};

TEST_F(FontObject, SimpleWidthsComeFromTheArrayThenTheDefaults) {
    // Three widths from code 32 on cover 32 to 34. Codes 31 and 35 lie just outside on either side
    // and take MissingWidth, 111 / 1000 = 0.111.
    CPDFFont& listed = Font(
        "<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FirstChar 32 /Widths [250 300 350] "
        "/FontDescriptor << /Type /FontDescriptor /MissingWidth 111 >> >>");
    // The array covers code 32 alone and there is no descriptor, so 'A' gets its width from the
    // standard metrics of Helvetica, 667.
    CPDFFont& standard = Font("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /Widths [250] >>");
    const struct {
        CPDFFont& font;
        CharCode code;
        double advance;
    } cases[] = {
        {listed, 32, 0.25},  {listed, 34, 0.35},   {listed, 35, 0.111},
        {listed, 31, 0.111}, {standard, 32, 0.25}, {standard, 'A', 0.667},
    };
    for (const auto& [font, code, advance] : cases) {
        EXPECT_NEAR(font.GetGlyphMetrics(code).advance, advance, 1e-9) << code;
    }
}

TEST_F(FontObject, FontWithNeitherWidthsNorProgramAdvancesByTheNearestStandardFont) {
    // The first two rows choose by name, although "Times-Italics" is misspelt and the other has a
    // subset prefix and a style after a comma. The next two have an unknown name and choose by the
    // flags: 33 is 32 + 1, fixed pitch, so even 'i' is 600 wide; 34 is 32 + 2, serif. With nothing
    // to go by, 'm' is 833 as in Helvetica. The last row shows that a listed width comes first:
    // 109 is 'm', and 100 gives 0.1.
    const struct {
        std::string_view dictionary;
        CharCode code;
        double advance;  // from the standard fonts' metrics
    } cases[] = {
        {"/BaseFont /Times-Italics", 'P', 0.611},
        {"/BaseFont /ABCDEF+ArialMT,Bold", 'i', 0.278},
        {"/BaseFont /Foo /FontDescriptor << /Type /FontDescriptor /Flags 33 >>", 'i', 0.6},
        {"/BaseFont /Foo /FontDescriptor << /Type /FontDescriptor /Flags 34 /FontWeight 700 >>", 'i', 0.278},
        {"/BaseFont /Foo", 'm', 0.833},
        {"/BaseFont /Foo /FirstChar 109 /Widths [100]", 'm', 0.1},
    };
    for (const auto& [dictionary, code, advance] : cases) {
        const std::string text =
            "<< /Type /Font /Subtype /TrueType /Encoding /WinAnsiEncoding " + std::string(dictionary) + " >>";
        EXPECT_NEAR(Font(text).GetGlyphMetrics(code).advance, advance, 1e-9) << dictionary;
    }
}

TEST_F(FontObject, CIDWidthsReadGroupsUntilOneIsMisshapen) {
    // The descendant gives DW and no vertical metrics, so any CID shows the defaults. The origin
    // lies at half the advance, 0.5 / 2 = 0.25, and at a height of 0.88, and the vertical advance
    // is -1.
    CPDFFont& plain = Font("<< /Type /Font /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
                           "<< /Type /Font /Subtype /CIDFontType2 /DW 500 >>");
    const GlyphMetrics defaults = plain.GetGlyphMetrics(0x3412);
    EXPECT_DOUBLE_EQ(defaults.advance, 0.5);
    EXPECT_DOUBLE_EQ(defaults.originX, 0.25);
    EXPECT_DOUBLE_EQ(defaults.originY, 0.88);
    EXPECT_DOUBLE_EQ(defaults.verticalAdvance, -1);

    // W mixes both forms: "1 [100 200 ...]" lists widths from CID 1 on, and "10 12 700" gives one
    // width to CIDs 10 to 12. The name /x leaves CID 3 at the default of 1000. After 20 comes a
    // string, which fits neither form, so reading stops there and the well-formed group for CID 30
    // is not reached.
    CPDFFont& grouped = Font("<< /Type /Font /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
                             "<< /Type /Font /Subtype /CIDFontType2 /W [1 [100 200 /x 300] 10 12 700 20 (bad) 30 [1]] "
                             "/W2 [1 2 -900 50 800] /DW2 [800 -950] >>");
    // Codes are read with their first byte lowest; Identity-H makes the code as written the CID.
    const auto cid = [](uint16_t value) -> CharCode { return static_cast<CharCode>(value >> 8 | (value & 0xFF) << 8); };
    const struct {
        uint16_t cid;
        double advance;
    } cases[] = {{1, 0.1}, {2, 0.2}, {3, 1}, {10, 0.7}, {12, 0.7}, {13, 1}, {20, 1}, {30, 1}};
    // The lambda swaps the bytes: CID 2 becomes code 0x0200, since its written bytes 00 02 are
    // read with the first one lowest.
    for (const auto& [value, advance] : cases) {
        EXPECT_DOUBLE_EQ(grouped.GetGlyphMetrics(cid(value)).advance, advance) << value;
    }
    // CID 2 ends the W2 range "1 2 -900 50 800", whose last three numbers are the vertical advance
    // and the origin's x and y.
    const GlyphMetrics vertical = grouped.GetGlyphMetrics(cid(2));
    EXPECT_DOUBLE_EQ(vertical.verticalAdvance, -0.9);
    EXPECT_DOUBLE_EQ(vertical.originX, 0.05);
    EXPECT_DOUBLE_EQ(vertical.originY, 0.8);
    // CID 3 lies past the W2 range and takes both values from DW2: origin height 800, advance
    // -950.
    const GlyphMetrics unlisted = grouped.GetGlyphMetrics(cid(3));
    EXPECT_DOUBLE_EQ(unlisted.verticalAdvance, -0.95);
    EXPECT_DOUBLE_EQ(unlisted.originY, 0.8);

    // A range is kept as a range, however many CIDs it names; they wrap at 65536.
    CPDFFont& wide = Font("<< /Type /Font /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
                          "<< /Type /Font /Subtype /CIDFontType2 /W [0 4000000000 700] >>");
    // The range's end, 4000000000, is far above the largest CID, and yet CID 65535 must still be
    // found inside it. A reader that stored one entry for each CID named would need four billion
    // of them here.
    EXPECT_DOUBLE_EQ(wide.GetGlyphMetrics(cid(65535)).advance, 0.7);
}

TEST_F(FontObject, StandardNamesDecideTheDescription) {
    // The descriptor contradicts the name on purpose: another FontName, weight 300, no italic
    // flag, and a descent with the wrong sign. The expected weight, slant, ascent and descent are
    // those of the standard bold italic Times, so none of the descriptor's values may show
    // through.
    CPDFFont& font = Font(
        "<< /Type /Font /Subtype /TrueType /BaseFont /TimesNewRoman,BoldItalic "
        "/FontDescriptor << /Type /FontDescriptor /FontName /ABCDEF+Other /Ascent 900 /Descent 300 /FontWeight 300 "
        "/Flags 32 >> >>");
    const FontDescription description = font.GetFontDescription(true);
    EXPECT_EQ(description.weight, 700);
    EXPECT_TRUE(Has(description.flags, DescriptorFlag::Italic));
    EXPECT_DOUBLE_EQ(description.ascent, 0.683);
    EXPECT_DOUBLE_EQ(description.descent, -0.217);
    EXPECT_TRUE(font.IsStandardFont());
    // Standard names are matched with their case: "helvetica" is not "Helvetica".
    EXPECT_FALSE(Font("<< /Type /Font /Subtype /Type1 /BaseFont /helvetica >>").IsStandardFont());
}

TEST_F(FontObject, FixedPitchHoldsOnlyWhereTheWidthsAgree) {
    // The descriptor says fixed pitch in every row (33 is 32 + 1), so the widths alone make the
    // difference. In the first row the width of 0 does not count against the 600s. In the last, 40
    // to 45 share 303, but the other widths differ.
    const struct {
        std::string_view font;
        bool fixed;
    } cases[] = {
        {"/Subtype /TrueType /FirstChar 65 /Widths [600 600 600 0 600]", true},
        {"/Subtype /TrueType /FirstChar 65 /Widths [667 611 278 500 556]", false},
        // Half and full widths, as East Asian fonts of fixed pitch have them.
        {"/Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /Subtype /CIDFontType2 "
         "/W [1 [500 500 500 500] 100 200 1000] /FontDescriptor 6 0 R >>]",
         true},
        {"/Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /Subtype /CIDFontType2 "
         "/W [32 [226 326 401 498 507] 40 45 303] /FontDescriptor 6 0 R >>]",
         false},
    };
    for (const auto& [entries, fixed] : cases) {
        SCOPED_TRACE(entries);
        // The descriptor is appended to the outer dictionary for all rows; the Type 0 rows also
        // name it in their descendant, where a composite font keeps it.
        CPDFFont& font = Font("<< /Type /Font /BaseFont /Other " + std::string(entries) + " /FontDescriptor 6 0 R >>",
                              "<< /Type /FontDescriptor /FontName /Other /Flags 33 >>");
        EXPECT_EQ(Has(font.GetFontDescription(true).flags, DescriptorFlag::FixedPitch), fixed);
    }
}

TEST_F(FontObject, SingleByteTextIsEncodedThroughTheCodeTable) {
    // A character without a code becomes a 0 byte: the second font has no Encoding, and its
    // built-in table lacks the e with acute. In the third row /Zcaron falls on 300 and, counting
    // on from 254, on 256; neither fits in a byte, so it has no code, while /Euro gets 254 and
    // /eacute 255. An unknown glyph name leaves 'A' at its usual code. Strings holding a 0 byte
    // need their length given, or they would end there.
    const struct {
        std::string dictionary;
        std::wstring text;
        std::string codes;
    } cases[] = {
        {"/Subtype /TrueType /BaseFont /Foo /Encoding /WinAnsiEncoding", L"\u00E9A", "\xE9\x41"},
        {"/Subtype /Type1 /BaseFont /Foo", L"\u00E9A", std::string("\0\x41", 2)},
        {"/Subtype /Type1 /BaseFont /Foo /Encoding << /Differences [32 /space /exclam 300 /Zcaron 254 /Euro /eacute "
         "/Zcaron] >>",
         L"!\u20AC\u00E9\u017D", std::string("!\xFE\xFF\0", 4)},
        {"/Subtype /Type1 /BaseFont /Foo /Encoding << /Differences [65 /notinthelist] >>", L"A", "A"},
    };
    for (const auto& [dictionary, text, codes] : cases) {
        EXPECT_EQ(Font("<< /Type /Font " + dictionary + " >>").EncodeText(text), codes) << dictionary;
    }
}

TEST_F(FontObject, CanEncodeOnlyWhatHasACodeAndAWidth) {
    // Widths start at 65, so 'A' is 500 wide, 'B' has a width of 0 and 'C' has none. The last two
    // have codes in WinAnsiEncoding and are refused for their widths alone. The carriage return
    // between the two letters does not count against the text.
    CPDFFont& font = Font(
        "<< /Type /Font /Subtype /TrueType /BaseFont /Foo /Encoding /WinAnsiEncoding /FirstChar 65 /Widths [500 0] >>");
    EXPECT_TRUE(font.CanEncode(L"A\rA"));
    EXPECT_FALSE(font.CanEncode(L"B"));
    EXPECT_FALSE(font.CanEncode(L"C"));
    // With no Widths array, the standard metrics of Helvetica supply the width that 'C' needs.
    EXPECT_TRUE(Font("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>").CanEncode(L"C"));
}

TEST_F(FontObject, TwoByteCodeOfACharacterShowsThatCharacterAlone) {
    const std::string map =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n1 begincodespacerange <0000> <FFFF> "
        "endcodespacerange\n3 beginbfchar <0003> <00410042> <0004> <00660069> <0005> <0041> endbfchar\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    // The second argument holds two objects split by "|": 6 is the CIDFont and 7 the ToUnicode
    // stream. Length is counted from the map itself, so editing the map needs no other change.
    CPDFFont& font = Font(
        "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /DescendantFonts [6 0 R] "
        "/ToUnicode 7 0 R >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /CIDSystemInfo << /Registry (Adobe) /Ordering "
        "(Identity) /Supplement 0 >> >>|<< /Length " +
            std::to_string(map.size()) + " >>stream\n" + map + "\nendstream");
    // Code 3 shows "AB" and code 4 the ligature fi: neither stands for its first letter.
    EXPECT_EQ(font.EncodeText(L"A\uFB01"), std::string("\0\x05\0\x04", 4));
}

TEST_F(FontObject, WritingModeAndOrderingComeFromTheDictionaries) {
    // The V at the end of the CMap's name marks vertical writing, which is mode 1; Identity-H
    // below gives 0.
    EXPECT_EQ(Font("<< /Type /Font /Subtype /Type0 /Encoding /UniJIS-UCS2-V /DescendantFonts [6 0 R] >>",
                   "<< /Type /Font /Subtype /CIDFontType0 >>")
                  .GetWritingMode(),
              1);
    // The ordering counts only together with its registry: Japan1 under Foo is Other, not Japan1.
    const struct {
        std::string registry;
        std::string ordering;
        CIDOrdering expected;
    } cases[] = {
        {"Adobe", "Japan1", CIDOrdering::Japan1},
        {"Adobe", "Korea1", CIDOrdering::Korea1},
        {"Foo", "Japan1", CIDOrdering::Other},
    };
    for (const auto& [registry, ordering, expected] : cases) {
        CPDFFont& font = Font("<< /Type /Font /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
                              "<< /Type /Font /Subtype /CIDFontType2 /CIDSystemInfo << /Registry (" + registry +
                                  ") /Ordering (" + ordering + ") /Supplement 0 >> >>");
        EXPECT_EQ(font.GetOrdering(), expected) << ordering;
        EXPECT_EQ(font.GetWritingMode(), 0);
    }
}

TEST_F(FontObject, Type3GlyphNamesFollowTheEncoding) {
    // Codes that Differences does not name keep the standard names, such as space for 32 and comma
    // for 44. In the second row /a would fall on 300, beyond a byte, and is dropped, while 66
    // starts a new run for /b. An Encoding name that is not predefined falls back to the standard
    // names, so 65 is "A".
    const struct {
        std::string encoding;
        std::vector<std::pair<uint8_t, std::string_view>> names;
    } cases[] = {
        {"<< /Differences [65 /square /circle] >>", {{65, "square"}, {66, "circle"}, {32, "space"}}},
        {"<< /Differences [300 /a 66 /b] >>", {{66, "b"}, {44, "comma"}}},
        {"/SymbolEncoding", {{65, "A"}}},
    };
    for (const auto& [encoding, names] : cases) {
        CPDFFont& font = Font(
            "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 1 1] "
            "/CharProcs << >> /Encoding " +
            encoding + " >>");
        ASSERT_TRUE(font.Load()) << encoding;
        for (const auto& [code, name] : names) {
            // The braces turn the byte into an int, which prints as a number; a uint8_t would
            // print as a character.
            EXPECT_EQ(font.GetType3Glyphs()->GetGlyphName(code), name) << encoding << ' ' << int{code};
        }
    }
}

TEST_F(FontObject, PredefinedCMapsSplitTheCodesAndTheCollectionGivesTheirText) {
    // Every CID is 1000 wide except 231, the space, at 250. So the first row below adds up to 1 +
    // 1 + 0.25 = 2.25 for three characters in four bytes, and the second to 1 + 1 = 2.
    const std::string descendant =
        "<< /Type /Font /Subtype /CIDFontType0 /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 4 >> "
        "/DW 1000 /W [231 [250]] >>";
    const struct {
        std::string encoding;
        std::string codes;
        std::wstring text;
        double width;
    } cases[] = {
        // One byte for ASCII, two for the rest; the vertical map takes the horizontal one through usecmap. Its space
        // is CID 231, which the collection calls an en space.
        {"90ms-RKSJ-V", "A\x82\xA0 ", L"A\u3042\u2002", 2.25},
        {"UniJIS-UCS2-H", std::string("\x30\x42\0A", 4), L"\u3042A", 2},
    };
    for (const auto& [encoding, codes, text, width] : cases) {
        CPDFFont& font =
            Font("<< /Type /Font /Subtype /Type0 /Encoding /" + encoding + " /DescendantFonts [6 0 R] >>", descendant);
        EXPECT_EQ(font.DecodeText(codes), text) << encoding;
        EXPECT_DOUBLE_EQ(font.GetTextWidth(codes), width) << encoding;
    }
}

/// A TrueType font of the glyphs .notdef, A and B whose only cmap is a symbol one, (3, 0), with the codes F041 and
/// F042.
constexpr auto kMakeSymbolFont = R"py(
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
def box(width):
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0)); pen.lineTo((0, 700)); pen.lineTo((width, 700)); pen.lineTo((width, 0)); pen.closePath()
    return pen.glyph()
builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder([".notdef", "A", "B"])
builder.setupCharacterMap({})
builder.setupGlyf({".notdef": box(100), "A": box(200), "B": box(300)})
builder.setupHorizontalMetrics({".notdef": (500, 0), "A": (600, 0), "B": (700, 0)})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupOS2()
builder.setupPost()
builder.setupNameTable({"familyName": "Symbols", "styleName": "Regular"})
symbols = cmap_format_4(4)
symbols.platformID, symbols.platEncID, symbols.language, symbols.cmap = 3, 0, 0, {0xF041: "A", 0xF042: "B"}
builder.font["cmap"].tables = [symbols]
builder.save("symbols.ttf")
)py";

TEST_F(FontObject, SymbolicTrueTypeCodesFindTheirGlyphsInTheSymbolCmap) {
    ScratchFolder folder;
    // The script saves symbols.ttf under a relative name, so it has to run before the Read below.
    folder.Write("make.py", kMakeSymbolFont);
    folder.Output("/usr/bin/python3 make.py");
    const std::string program = folder.Read("symbols.ttf");
    // The second row names code 65 /B, yet the checks below still expect glyph 1, that of A: for a
    // symbolic font (flag 4) the symbol cmap decides, not the name.
    const struct {
        std::string entries;
        int flags;
    } cases[] = {
        {"", 4},
        // A simple encoding other than the two plain ones still goes by the codes of a symbolic font.
        {"/Encoding << /Differences [65 /B] >>", 4},
    };
    for (const auto& [entries, flags] : cases) {
        SCOPED_TRACE(entries);
        // The font program is binary and may contain "|", which Font would take for a separator,
        // so the document is built here directly.
        m_documents.push_back(OpenDocument(PdfBuilder::OnePage()
                                               .Object(5, "<< /Type /Font /Subtype /TrueType /BaseFont /Symbols " +
                                                              entries + " /FontDescriptor 6 0 R >>")
                                               .Object(6, "<< /Type /FontDescriptor /FontName /Symbols /Flags " +
                                                              std::to_string(flags) + " /FontFile2 7 0 R >>")
                                               .Stream(7, "/Length1 " + std::to_string(program.size()), program)));
        CPDFFont& font = *LoadAs<CPDFFont>(*m_documents.back(), 5);
        ASSERT_TRUE(font.Load());
        // Code 0x41 has to find the cmap's entry F041. The glyph order is .notdef, A, B, hence 1
        // and 2; 'C' would be F043, which the cmap lacks, so it gets 0.
        EXPECT_EQ(font.GetEncoding().CodeToGID('A'), 1);
        EXPECT_EQ(font.GetEncoding().CodeToGID('B'), 2);
        EXPECT_EQ(font.GetEncoding().CodeToGID('C'), 0);
    }
}

TEST_F(FontObject, Type3GlyphsArePaintedFromTheirProceduresWithTheFontMatrix) {
    struct Call {
        std::string content;
        CPDFDictionary* fonts;
        Matrix matrix;
    };
    // Records each call in place of painting. The content is copied into a string, so the checks
    // do not depend on the procedure's buffer, and null resources are allowed for.
    struct Painter final : IType3Painter {
        void PaintGlyph(CPDFStream& procedure, CPDFDictionary* resources, const Matrix& toGlyphSpace) override {
            painted.push_back({std::string(AsText(procedure.GetData())),
                               resources ? resources->GetDictionary("Font") : nullptr, toGlyphSpace});
        }
        std::vector<Call> painted;
    } painter;
    // Code 66 points at object 9, which the file does not have. Widths go through the font matrix
    // rather than a fixed thousandth: 50 * 0.01 = 0.5 and 70 * 0.01 = 0.7.
    CPDFFont& font = Font(
        "<< /Type /Font /Subtype /Type3 /FontMatrix [0.01 0 0 0.02 0 0] /FontBBox [0 0 100 100] /FirstChar 65 "
        "/LastChar 66 /Widths [50 70] /Encoding << /Differences [65 /square /missing] >> "
        "/CharProcs << /square 6 0 R /missing 9 0 R >> /Resources << /Font << /F 7 0 R >> >> >>",
        "<< /Length 9 >>stream\n50 0 d0 h\nendstream");
    EXPECT_DOUBLE_EQ(font.GetGlyphMetrics('A').advance, 0.5);
    EXPECT_DOUBLE_EQ(font.GetGlyphMetrics('B').advance, 0.7);
    // A Type 3 glyph gives no outline to the caller, since the painter receives its procedure
    // instead. 'B' gives Nothing too, but without a call to the painter, so one call is recorded
    // in all.
    EXPECT_EQ(font.GetGlyphOutline('A', true, &painter).kind, GlyphOutline::Kind::Nothing);
    EXPECT_EQ(font.GetGlyphOutline('B', true, &painter).kind, GlyphOutline::Kind::Nothing);
    ASSERT_EQ(painter.painted.size(), 1U);
    EXPECT_EQ(painter.painted[0].content, "50 0 d0 h");
    EXPECT_TRUE(painter.painted[0].fonts);
    const Matrix& matrix = painter.painted[0].matrix;
    EXPECT_DOUBLE_EQ(matrix.a, 0.01);
    // The vertical scale of 0.02 arrives negated, as the matrix handed to the painter flips the y
    // axis.
    EXPECT_DOUBLE_EQ(matrix.d, -0.02);
    EXPECT_EQ(font.DecodeText("AB"), L"AB");
}

TEST_F(FontObject, FontWithoutProgramDrawsWithItsSubstitute) {
    // GDI+ has to be started before any of its objects is made, so the session comes ahead of the
    // font.
    const Win::GdiPlusSession session;
    CPDFFont& font = Font("<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold /Encoding /WinAnsiEncoding >>");
    ASSERT_TRUE(font.Load());
    EXPECT_TRUE(font.DrawsWithSystemFont());
    EXPECT_EQ(font.GetDrawChar(0xE9), 0xE9);
    EXPECT_GE(font.GetLogFontPtr()->lfWeight, FW_BOLD);
    // The substitute is a bold face already, so no bold may be simulated on top of it.
    EXPECT_EQ(font.GetSyntheticStyle(), 0);
    Gdiplus::Font* const drawn = font.GetGdiplusFont();
    ASSERT_TRUE(drawn);
    // A second call gives the same object, so the font keeps it and callers must not delete it.
    EXPECT_EQ(font.GetGdiplusFont(), drawn);
    EXPECT_TRUE(drawn->GetStyle() & Gdiplus::FontStyleBold);
    // The second argument decides the form: false lets the system font draw the glyph, true asks
    // for its path.
    EXPECT_EQ(font.GetGlyphOutline('A', false).kind, GlyphOutline::Kind::GdiplusFont);
    EXPECT_EQ(font.GetGlyphOutline('A', true).kind, GlyphOutline::Kind::Path);
}

/// Points the engine's data packs at another folder while it lives.
class DataFolder {
public:
    // The folder belongs to the engine's shared resources, so the change reaches every font of the
    // process, not just those of one test.
    explicit DataFolder(std::wstring_view folder) { CPDFLibrary::GetEngineResources().SetDataFolder(folder); }
    // Goes back to the folder of this module, not to the one set before, so nested instances would
    // not restore each other's folder.
    ~DataFolder() { CPDFLibrary::GetEngineResources().SetDataFolder(Win::ModuleFolder(Win::ThisModule())); }
    // A copy would reset the folder when it died, while the first object was still meant to hold
    // it.
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
};

TEST_F(FontObject, StandardFontWithoutProgramDrawsWithTheCloneFromTheFontsPack) {
    const struct {
        std::string_view baseFont;
        std::string clone;
        std::string_view glyph;
    } cases[] = {
        {"Helvetica", "NimbusSans-Regular", "A"},
        {"Arial,BoldItalic", "NimbusSans-BoldItalic", "Euro"},
        {"Times-Roman", "NimbusRoman-Regular", "ae"},
        {"Symbol", "StandardSymbolsPS", "alpha"},
    };
    for (const auto& [baseFont, clone, glyph] : cases) {
        SCOPED_TRACE(baseFont);
        const std::string dictionary = "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(baseFont) + " >>";
        CPDFFont& standard = Font(dictionary);
        ASSERT_TRUE(standard.HasOwnGlyphs());
        // The glyphs of the pack are compared with those of the installed Type 1 font that the row
        // names, read whole through cat.
        IGlyphs& packed = *standard.GetGlyphSource();
        const std::string file = ScratchFolder().Output("cat /usr/share/fonts/X11/Type1/" + clone + ".pfb");
        const std::unique_ptr<IGlyphs> installed = CreateGlyphSource(GlyphsType::Type1, AsBytes(file));
        ASSERT_TRUE(installed);
        EXPECT_EQ(packed.GetGlyphCount(), installed->GetGlyphCount());
        // Each source looks the glyph up by name for itself, as the same glyph need not have the
        // same number in both.
        const GlyphPath* const drawn = packed.GetGlyphPath(packed.GetGlyphIdByName(glyph));
        const GlyphPath* const expected = installed->GetGlyphPath(installed->GetGlyphIdByName(glyph));
        ASSERT_TRUE(drawn && expected);
        EXPECT_FALSE(drawn->IsEmpty());
        EXPECT_TRUE(std::ranges::equal(drawn->GetPoints(), expected->GetPoints()));
    }

    // The scratch folder is declared first and so destroyed last: the engine's folder is put back
    // before the empty one goes away. Without the packs Helvetica has no glyphs of its own.
    const ScratchFolder empty;
    const DataFolder withoutPacks(empty.Path(""));
    EXPECT_FALSE(Font("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>").HasOwnGlyphs());
}

TEST_F(FontObject, ToUnicodeGivesOneUnitForEachCodeWithLigaturesFolded) {
    // Code 1 gives f and i, which fold into U+FB01; code 3 gives "AB", which folds into nothing.
    // The range counts up from U+0430, so 0x10 is U+0430 and 0x12 is U+0432.
    const std::string map =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n1 begincodespacerange <00> <FF> "
        "endcodespacerange\n3 beginbfchar <01> <00660069> <02> <0041> <03> <00410042> endbfchar\n"
        "1 beginbfrange <10> <12> <0430> endbfrange\nendcmap CMapName currentdict /CMap defineresource pop end end";
    CPDFFont& font = Font("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
                          "<< /Length " + std::to_string(map.size()) + " >>stream\n" + map + "\nendstream");
    // A sequence that is no ligature keeps its first unit; codes that the map lacks go by the encoding.
    EXPECT_EQ(font.DecodeText("\x01\x02\x03\x10\x12z"), L"\uFB01AA\u0430\u0432z");
}

TEST_F(FontObject, CodesGiveTheirTextThroughDifferencesToUnicodeAndTheCollection) {
    const auto stream = [](const std::string& data) {
        return "<< /Length " + std::to_string(data.size()) + " >>stream\n" + data + "\nendstream";
    };
    const std::string toUnicode = stream(
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n1 begincodespacerange <0000> <FFFF> "
        "endcodespacerange\n2 beginbfchar <0001> <00660066006C> <0002> <00780079> endbfchar\nendcmap end end");
    // Gives the font and its descendant joined by "|", so a row may append a further object, which
    // becomes number 7.
    const auto type0 = [](const std::string& own, const std::string& registry, const std::string& ordering) {
        return "<< /Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /DescendantFonts [6 0 R] " + own +
               " >>|<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Foo /CIDSystemInfo << /Registry (" + registry +
               ") /Ordering (" + ordering + ") /Supplement 0 >> >>";
    };
    // In the first row the names count on from 32, so "!" (33) shows A. The ToUnicode row also has
    // a Japan1 collection, and the map's text is the one expected. Code 0x0022 is CID 34, which is
    // A in Japan1; for a collection without a map each code gives U+FDFF.
    const struct {
        const char* what;
        std::string font;
        std::string codes;
        std::wstring text;
    } cases[] = {
        {"differences from 32",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /Differences [32 /space /A] >> >>", " !", L" A"},
        // Differences that do not start with a code are not applied at all.
        {"differences without a code",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /Encoding << /Differences [/A 33 /B] >> >>", "!", L"!"},
        // Three units fold into a ligature; two that make none keep the first.
        {"ToUnicode", type0("/ToUnicode 7 0 R", "Adobe", "Japan1") + "|" + toUnicode, std::string("\0\x01\0\x02", 4),
         L"\uFB04x"},
        {"the collection's map", type0("", "Adobe", "Japan1"), std::string("\0\x22", 2), L"A"},
        {"a collection without a map", type0("", "Foo", "Bar"), std::string("\0\x22", 2), L"\uFDFF"},
    };
    for (const auto& [what, dictionaries, codes, text] : cases) {
        // Cuts at the first "|" alone, leaving later ones for Font to split. A row without one
        // needs the check: npos + 1 wraps to 0, and the font's own text would become object 6 as
        // well.
        const size_t split = dictionaries.find('|');
        CPDFFont& font =
            Font(dictionaries.substr(0, split),
                 split == std::string::npos ? std::string_view() : std::string_view(dictionaries).substr(split + 1));
        EXPECT_EQ(font.DecodeText(codes), text) << what;
    }
}

TEST_F(FontObject, DescriptorOfAFontWithoutProgramIsCompletedAtSave) {
    CPDFFont& font = Font(
        "<< /Type /Font /Subtype /TrueType /BaseFont /Arial,BoldItalic /Encoding /WinAnsiEncoding "
        "/FontDescriptor << /Type /FontDescriptor /Ascent 900 >> >>");
    // Fills in what the descriptor lacks: FontName from BaseFont, and Flags 0x60, which is 32 for
    // nonsymbolic plus 64 for italic. The weight is not written even though the name says bold,
    // and no font program is embedded.
    font.PrepareForSave();
    const CPDFDictionary& descriptor = *font.GetFontDescriptor();
    EXPECT_EQ(descriptor.GetNameOr("FontName"), "Arial,BoldItalic");
    EXPECT_FALSE(descriptor.GetNumber("FontWeight"));
    EXPECT_EQ(descriptor.GetIntOr("Flags"), 0x60);
    EXPECT_FALSE(font.GetFontFileStream("FontFile2"));

    // Entries already present are kept, even where they disagree with the standard font that
    // BaseFont names.
    CPDFFont& kept = Font(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol "
        "/FontDescriptor << /Type /FontDescriptor /FontName /Other /Flags 6 /FontWeight 300 >> >>");
    kept.PrepareForSave();
    EXPECT_EQ(kept.GetFontDescriptor()->GetNameOr("FontName"), "Other");
    EXPECT_EQ(kept.GetFontDescriptor()->GetIntOr("Flags"), 6);
    EXPECT_EQ(kept.GetFontDescriptor()->GetIntOr("FontWeight"), 300);
}

TEST(SystemFonts, FontsThatOneFaceOfCFFOutlinesStandsInForShareItsProgram) {
    // Each Type 0 font (5 on) has a CIDFont of its own (5 + kFonts on) without a program; a CJK face of the
    // system, megabytes of CFF outlines, stands in for them all.
    constexpr int kFonts = 6;
    PdfBuilder builder = PdfBuilder::OnePage();
    // With six fonts, objects 5 to 10 are the Type 0 fonts and 11 to 16 their CIDFonts; all six
    // CIDFonts name the one descriptor, object 4.
    for (int index = 0; index < kFonts; ++index) {
        builder.Object(5 + index,
                       "<< /Type /Font /Subtype /Type0 /BaseFont /AdobeHeitiStd-Regular /Encoding "
                       "/Identity-H /DescendantFonts [" +
                           std::to_string(5 + kFonts + index) + " 0 R] >>");
        builder.Object(5 + kFonts + index,
                       "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /AdobeHeitiStd-Regular /CIDSystemInfo "
                       "<< /Registry (Adobe) /Ordering (GB1) /Supplement 4 >> /FontDescriptor 4 0 R >>");
    }
    builder.Object(4,
                   "<< /Type /FontDescriptor /FontName /AdobeHeitiStd-Regular /Flags 32 /FontBBox [-163 -283 "
                   "1087 967] /ItalicAngle 0 /Ascent 967 /Descent -283 /CapHeight 763 /StemV 56 >>");
    const auto document = OpenDocument(builder);
    // Uses EXPECT_TRUE because the ASSERT macros return without a value, which a lambda that
    // returns a pointer cannot do. Callers assert on the pointer themselves.
    const auto load = [&](int index) {
        CPDFFont* const font = LoadAs<CPDFFont>(*document, static_cast<uint32_t>(5 + index));
        EXPECT_TRUE(font && font->Load()) << index;
        return font;
    };
    const CPDFFont* const first = load(0);
    ASSERT_TRUE(first);
    const SfntFont* const face = const_cast<CPDFFont*>(first)->GetSystemProgram();
    ASSERT_TRUE(face);
    const size_t outlines = face->GetTableData(SfntTag::CFF).size();
    // Below 1 MiB a second copy of the outlines could not be told from ordinary allocations, so
    // the test is skipped.
    if (outlines < (size_t{1} << 20)) GTEST_SKIP() << "the face that stands in has no large CFF program";

    // Measured after the first font has loaded the face, so that the one shared copy is not part
    // of the difference.
    const size_t before = CommittedMemory();
    for (int index = 1; index < kFonts; ++index)
        ASSERT_TRUE(load(index));
    // Five more fonts together may add less than half the outlines' size; if even one of them held
    // its own copy, the difference would exceed that.
    EXPECT_LT(CommittedMemory() - before, outlines / 2);
}

}  // namespace
}  // namespace Testing
