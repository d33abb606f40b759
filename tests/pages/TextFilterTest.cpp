/*
 * Checks the text that a page's content yields: which characters come out, where words and lines
 * are separated, and where each run lies. Most tests wrap a content string in a one-page file with
 * PageWith, open it and enumerate its text into a callback, which either joins the runs into one
 * string or records their quadrilaterals and breaks. Positions and return values of the
 * enumeration count glyphs, not characters, and ReplaceGlyphs uses the same positions to edit
 * text. One test compares the boxes with those that Poppler's pdftotext reports for the same
 * bytes.
 */
#include <gtest/gtest.h>

#include <regex>

#include "base/Limits.h"
#include "fonts/Font.h"
#include "pages/Page.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"
#include "text/EnumTextCallback.h"

namespace PDF {
namespace {

using namespace DOM::Tools;

// Points at object 5, which PageWith defines. Resources passed in its place must name object 5
// themselves to get that font.
constexpr std::string_view kFont = "/Font << /F1 5 0 R >>";

// Object 5 is plain Helvetica without /Widths or /ToUnicode. Tests that need another font under
// /F1 define 5 again on the returned builder; other objects are numbered from 6.
Testing::PdfBuilder PageWith(std::string_view content, std::string_view resources = kFont) {
    return Testing::PdfBuilder::OnePage(content, resources)
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
}

// Joins the text of the whole page, with a newline for a line break and a space for a word break.
// No quadrilaterals are asked for, and ligatures stay as they are.
std::wstring TextOf(CPDFPage& page, bool merge = true) {
    CEnumTextCallback collector(L"\n", L" ", false);
    page.EnumTextWithMatrix(collector, 0, CPDFEnumTextFilter::kNoLimit, false, merge, nullptr);
    return collector.GetText();
}

struct ExtractionCase {
    const char* content;
    const wchar_t* text;
};

// The parameterized tests run as Runs/Extraction, so the plain TESTs named Extraction below form a
// suite of their own and do not use this class.
class Extraction : public testing::TestWithParam<ExtractionCase> {};

TEST_P(Extraction, SeparatesWordsAndLines) {
    auto document = Testing::OpenDocument(PageWith(GetParam().content));
    CPDFPage& page = *document->GetPageAt(0);
    // Merging may change how the text is cut into runs, but never the text or its separators, so
    // both ways must give the same string.
    EXPECT_EQ(TextOf(page, true), GetParam().text);
    EXPECT_EQ(TextOf(page, false), GetParam().text);
}

// Gaps decide about spaces: in the TJ case at size 12, -20 moves on by 0.24 units and leaves
// "Hello" whole, while -400 moves on by 4.8 and separates "World". A step down of 14 units gives a
// new line, one of 8 only a space. With 2 Tw, the widened space must not bring a second one. In
// the last case /F9 is not in the resources, so its "b" yields no text.
INSTANTIATE_TEST_SUITE_P(
    Runs, Extraction,
    testing::Values(ExtractionCase{"BT /F1 12 Tf (ab) Tj ET", L"ab"},
                    // The first two words are separated like all others.
                    ExtractionCase{"BT /F1 12 Tf (Hello) Tj 100 0 Td (World) Tj 100 0 Td (x) Tj ET", L"Hello World x"},
                    ExtractionCase{"BT /F1 12 Tf 10 100 Td (one) Tj 0 -14 Td (two) Tj ET", L"one\ntwo"},
                    ExtractionCase{"BT /F1 12 Tf 14 TL (one) Tj T* (two) Tj ET", L"one\ntwo"},
                    ExtractionCase{"BT /F1 12 Tf 14 TL (one) ' (two) ' ET", L"one\ntwo"},
                    // Lines closer than the font size still break, and so do words placed by cm.
                    ExtractionCase{"BT /F1 12 Tf 10 100 Td (end) Tj 0 -8 Td (start) Tj ET", L"end start"},
                    ExtractionCase{"BT /F1 12 Tf (Hello) Tj ET q 1 0 0 1 100 0 cm BT /F1 12 Tf (World) Tj ET Q",
                                   L"Hello World"},
                    ExtractionCase{"BT /F1 12 Tf [(Hel) -20 (lo) -400 (World)] TJ ET", L"Hello World"},
                    ExtractionCase{"BT /F1 12 Tf 2 Tw (a b) Tj ET", L"a b"},
                    ExtractionCase{"BT /F1 12 Tf (a) Tj /F9 12 Tf (b) Tj ET", L"a"}));

TEST(Extraction, EntersFormsUnderTheirMatrixAndOnce) {
    auto document = Testing::OpenDocument(
        PageWith("BT /F1 12 Tf (Page) Tj ET /Fm Do /Fm Do", "/Font << /F1 5 0 R >> /XObject << /Fm 6 0 R >>")
            .Stream(6, "/Subtype /Form /BBox [0 0 200 200] /Matrix [1 0 0 1 100 0] /Resources 7 0 R",
                    "BT /F1 12 Tf (Form) Tj ET /Fm Do")
            .Object(7, "<< /Font << /F1 5 0 R >> /XObject << /Fm 6 0 R >> >>"));
    // The page paints the form twice and both count, but the form's own /Fm Do is not followed, or
    // the walk would never end. The matrix moves the form 100 units to the right, clear of "Page",
    // hence the space between them.
    EXPECT_EQ(TextOf(*document->GetPageAt(0)), L"Page Form Form");
}

// Copies every run and its quadrilateral for a look after the enumeration. It reads through quad
// unchecked, so it may only be used where the fourth argument of EnumTextWithMatrix, which asks
// for quadrilaterals, is true.
struct GeometryCollector final : IPDFEnumTextCallback {
    bool OnText(const wchar_t* text, size_t length, const Content::Quad* quad, TextBreak) override {
        texts.emplace_back(text, length);
        quads.push_back(*quad);
        // True asks for the next run; false would end the enumeration.
        return true;
    }
    std::vector<std::wstring> texts;
    std::vector<Content::Quad> quads;
};

TEST(Extraction, GivesRunQuadrilateralsInUserSpace) {
    // Helvetica's a and b are 0.556 em wide each.
    auto document = Testing::OpenDocument(
        PageWith("BT /F1 10 Tf 20 30 Td (ab) Tj ET /Fm Do", "/Font << /F1 5 0 R >> /XObject << /Fm 6 0 R >>")
            .Stream(6, "/Subtype /Form /BBox [0 0 9 9] /Matrix [2 0 0 2 100 0] /Resources << /Font << /F1 5 0 R >> >>",
                    "BT /F1 10 Tf (b) Tj ET"));
    GeometryCollector runs;
    document->GetPageAt(0)->EnumTextWithMatrix(runs, 0, CPDFEnumTextFilter::kNoLimit, true, true, nullptr);
    ASSERT_EQ(runs.texts, (std::vector<std::wstring>{L"ab", L"b"}));
    // Two glyphs of 5.56 units at size 10 take the first run from 20 to 31.12. In the form, one
    // glyph is doubled by the matrix and goes from 100 to 111.12.
    EXPECT_NEAR(runs.quads[0].p0.x, 20, 1e-9);
    EXPECT_NEAR(runs.quads[0].p1.x, 31.12, 1e-9);
    EXPECT_NEAR(runs.quads[1].p0.x, 100, 1e-9);
    EXPECT_NEAR(runs.quads[1].p1.x, 111.12, 1e-9);
    // The baseline at 30 lies inside the box: p0 is below it, as descenders need, and p3 above.
    EXPECT_LT(runs.quads[0].p0.y, 30);
    EXPECT_GT(runs.quads[0].p3.y, 30);
}

TEST(Extraction, ReportsOnlyTheRange) {
    auto document = Testing::OpenDocument(PageWith("BT /F1 12 Tf (abcdef) Tj (gh) Tj ET"));
    CEnumTextCallback collector(L"\n", L" ", false);
    // The range runs from glyph 2 up to but not including glyph 4, which is "cd". The result is 4
    // and not 2, so the skipped glyphs count too, while those after the range do not.
    EXPECT_EQ(document->GetPageAt(0)->EnumTextWithMatrix(collector, 2, 4, false, true, nullptr), 4u);
    EXPECT_EQ(collector.GetText(), L"cd");
}

TEST(Replacement, ChangesOneOperatorOnly) {
    auto document = Testing::OpenDocument(PageWith("BT /F1 12 Tf (abcdef) Tj (gh) Tj ET"));
    CPDFPage& page = *document->GetPageAt(0);
    // Glyph 5 is the f of the first Tj and glyph 6 the g of the second. A range across two
    // operators is refused, and the text stays as it was.
    EXPECT_EQ(page.ReplaceGlyphs(5, 7, L"x"), ReplaceStatus::NotFound);
    EXPECT_EQ(TextOf(page), L"abcdefgh");
    EXPECT_EQ(page.ReplaceGlyphs(0, 3, L"xyz"), ReplaceStatus::Replaced);
    // Glyphs 6 and 7 are "gh" in one operator, so the range is fine, but the font has no code for
    // this character. The failure must leave "gh" in place.
    EXPECT_EQ(page.ReplaceGlyphs(6, 8, L"\u4E00"), ReplaceStatus::CannotEncode);
    EXPECT_EQ(TextOf(page), L"xyzdefgh");
}

struct CollectorCase {
    std::vector<std::pair<std::wstring, TextBreak>> runs;
    bool replaceLetters;
    const wchar_t* text;
};

TEST(TextCollector, AppendsSeparatorsAndSpellsOutLetters) {
    using enum TextBreak;
    // The first case gives the word separator before the line separator. In the second, neither
    // the break value 2 nor the empty run at the end leaves a separator. The third spells out the
    // ffi and ffl ligatures and the sharp s; the fourth keeps its ligature and turns a null
    // character into a space. That string needs its explicit length of 3, or it would end at the
    // null.
    const CollectorCase cases[] = {
        {{{L"ab", LineOperator | Word}, {L"c", None}}, false, L"ab_|c"},
        {{{L"a", Line}, {L"b", static_cast<TextBreak>(2)}, {L"", Line}}, false, L"a|b"},
        {{{L"e\uFB03cient", None}, {L"\uFB04", None}, {L"Stra\u00DFe", None}}, true, L"efficientfflStrasse"},
        {{{std::wstring(L"a\0b", 3), None}, {L"\uFB01", None}}, false, L"a b\uFB01"},
    };
    for (const CollectorCase& test : cases) {
        CEnumTextCallback collector(L"|", L"_", test.replaceLetters);
        // An empty run arrives as a null pointer with length 0, so the collector must not read
        // through the pointer before it looks at the length.
        for (const auto& [text, breaks] : test.runs)
            collector.OnText(text.empty() ? nullptr : text.data(), text.size(), nullptr, breaks);
        // Asked twice, because reading the text must neither use it up nor add to it.
        EXPECT_EQ(collector.GetText(), test.text);
        EXPECT_EQ(collector.GetText(), test.text);
    }
}

}  // namespace
}  // namespace PDF

namespace PDF {
namespace {

/// The words and boxes, in top-left coordinates, that another tool reads from a file.
std::vector<std::pair<std::string, Rect>> PopplerWords(const std::string& file) {
    // Needs pdftotext to be installed where the folder's command can find it; the trailing "-"
    // sends its result to standard output.
    Testing::ScratchFolder folder;
    folder.Write("words.pdf", file);
    const std::string xhtml = folder.Output("pdftotext -bbox words.pdf -");
    std::vector<std::pair<std::string, Rect>> words;
    // Takes the text as it stands in the XHTML, without decoding entities, and matches no negative
    // coordinates. Words in the test file must therefore be plain letters inside the page.
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto match = std::sregex_iterator(xhtml.begin(), xhtml.end(), word); match != std::sregex_iterator();
         ++match) {
        const auto number = [&](size_t i) { return std::stod((*match)[i].str()); };
        // In these boxes y runs downwards, so yMax is the lower edge. It goes second, where the
        // test below puts p0.y, the lower edge in user space.
        words.emplace_back((*match)[5].str(), Rect{number(1), number(4), number(3), number(2)});
    }
    return words;
}

TEST(Extraction, WordBoxesAgreeWithPoppler) {
    // Covers three ways of placing text. The second Td is relative and puts "World" at x 60; cm
    // doubles 10 30, so "big" starts at 20 60; the form's matrix puts "form" at 100 20.
    const std::string file =
        PageWith(
            "BT /F1 12 Tf 20 150 Td (Hello) Tj 40 0 Td (World) Tj ET q 2 0 0 2 0 0 cm BT /F1 10 Tf 10 30 Td (big) "
            "Tj ET Q /Fm Do",
            "/Font << /F1 5 0 R >> /XObject << /Fm 6 0 R >>")
            .Stream(
                6, "/Subtype /Form /BBox [0 0 200 200] /Matrix [1 0 0 1 100 20] /Resources << /Font << /F1 5 0 R >> >>",
                "BT /F1 10 Tf (form) Tj ET")
            .Build();
    const auto expected = PopplerWords(file);
    // Runs and words are compared by index, so both lists must have the same length and order; the
    // assertions stop the test before the loop could read past an end.
    ASSERT_EQ(expected.size(), 4u);

    auto document = Testing::OpenDocument(file);
    CPDFPage& page = *document->GetPageAt(0);
    GeometryCollector runs;
    page.EnumTextWithMatrix(runs, 0, CPDFEnumTextFilter::kNoLimit, true, true, nullptr);
    ASSERT_EQ(runs.texts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Content::Quad& quad = runs.quads[i];
        // The text is upright, so the opposite corners p0 and p2 describe the whole box. The
        // conversion brings it from user space to the downward coordinates of the expected boxes.
        const Rect shown = page.UserToCropRect({quad.p0.x, quad.p0.y, quad.p2.x, quad.p2.y});
        const auto& [text, box] = expected[i];
        // Narrowing character by character is enough because the words are ASCII.
        EXPECT_EQ(std::string(runs.texts[i].begin(), runs.texts[i].end()), text);
        EXPECT_NEAR(shown.left, box.left, 0.01) << text;
        EXPECT_NEAR(shown.right, box.right, 0.01) << text;
        EXPECT_NEAR(shown.top, box.top, 0.01) << text;
        EXPECT_NEAR(shown.bottom, box.bottom, 0.01) << text;
    }
}

}  // namespace
}  // namespace PDF

namespace PDF {
namespace {

TEST(Extraction, StopsEnteringFormsThatMultiply) {
    // Each form paints the next twice: 25 levels would be 30 million walks.
    Testing::PdfBuilder builder = PageWith("/F6 Do", "/Font << /F1 5 0 R >> /XObject << /F6 6 0 R >>");
    constexpr int kLast = 30;
    for (int number = 6; number <= kLast; ++number) {
        const std::string next = "/F" + std::to_string(number + 1);
        const std::string resources =
            "/Resources << /Font << /F1 5 0 R >> /XObject << " + next + " " + std::to_string(number + 1) + " 0 R >> >>";
        // Only the last form shows text, a single glyph. Its resources name a form 31 that does
        // not exist, which does no harm since it is never painted.
        builder.Stream(number, "/Subtype /Form /BBox [0 0 9 9] " + resources,
                       number == kLast ? "BT /F1 9 Tf (a) Tj ET" : next + " Do " + next + " Do");
    }
    auto document = Testing::OpenDocument(builder);
    CEnumTextCallback collector(L"", L"", false);
    const uint32_t glyphs =
        document->GetPageAt(0)->EnumTextWithMatrix(collector, 0, CPDFEnumTextFilter::kNoLimit, false, true, nullptr);
    // The limit must still let the walk get down through all 25 levels at least once. Each glyph
    // costs one entry into the last form, so there can be no more glyphs than forms entered.
    EXPECT_GT(glyphs, 0u);
    EXPECT_LE(glyphs, limits::kFormsEntered);
}

}  // namespace
}  // namespace PDF

namespace PDF {
namespace {

// Keeps the break that is reported with each run instead of its text. Like GeometryCollector, it
// needs quadrilaterals to be asked for.
struct BreakCollector final : IPDFEnumTextCallback {
    bool OnText(const wchar_t*, size_t, const Content::Quad* quad, TextBreak breaks) override {
        quads.push_back(*quad);
        // The parameter hides the member of the same name, so this-> is needed.
        this->breaks.push_back(breaks);
        return true;
    }
    std::vector<Content::Quad> quads;
    std::vector<TextBreak> breaks;
};

TEST(Extraction, MeasuresVerticalTextAlongItsColumn) {
    // Without /W2, each glyph of a vertical font moves down by one em.
    auto document = Testing::OpenDocument(
        PageWith("BT /F2 10 Tf 100 150 Td <000100020003> Tj ET BT /F2 10 Tf 150 150 Td <0004> Tj ET",
                 "/Font << /F2 6 0 R >>")
            .Object(6,
                    "<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /Identity-V "
                    "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Mincho >>] >>"));
    BreakCollector runs;
    document->GetPageAt(0)->EnumTextWithMatrix(runs, 0, CPDFEnumTextFilter::kNoLimit, true, true, nullptr);
    // Merging is asked for, yet each vertical glyph comes as a run of its own: three from the
    // first column and one from the second.
    ASSERT_EQ(runs.quads.size(), 4u);
    // The box is one em, 10 units, wide and centred on the column at x 100. The next glyph lies 10
    // units lower in the same column.
    EXPECT_NEAR(runs.quads[0].p0.x, 95, 1e-9);
    EXPECT_NEAR(runs.quads[0].p1.x, 105, 1e-9);
    EXPECT_NEAR(runs.quads[1].p3.y - runs.quads[0].p3.y, -10, 1e-9);
    // A break belongs to the run it follows. Steps down the column are no breaks; the jump from
    // the third glyph to the column at x 150 is a line break.
    EXPECT_EQ(runs.breaks[0], TextBreak::None);
    EXPECT_EQ(runs.breaks[1], TextBreak::None);
    EXPECT_EQ(runs.breaks[2], TextBreak::Line);
}

}  // namespace
}  // namespace PDF

namespace PDF {
namespace {

TEST(Extraction, KeepsAllThatAGlyphStandsFor) {
    // A letter beyond the first plane, two letters of no ligature, and a ligature of one character.
    const char* toUnicode =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FF> "
        "endcodespacerange 3 beginbfchar <01> <D835DC4E> <02> <00630074> <03> <00660069> endbfchar endcmap "
        "CMapName currentdict /CMap defineresource pop end end";
    auto document =
        Testing::OpenDocument(PageWith("BT /F1 12 Tf <010203> Tj ET")
                                  .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>")
                                  .Stream(6, "", toUnicode));
    CPDFPage& page = *document->GetPageAt(0);
    // The f and i of code 3 come out as the one ligature character, while c and t stay two
    // letters. The literal is split because the c is a hex digit and would be read as part of the
    // escape before it.
    EXPECT_EQ(TextOf(page),
              L"\xD835\xDC4E"
              L"ct\xFB01");
    CEnumTextCallback glyphs(L"", L"", false);
    // Three glyphs, although the text has five UTF-16 units.
    EXPECT_EQ(page.EnumText(glyphs), 3u);
}

}  // namespace
}  // namespace PDF

namespace PDF {
namespace {

TEST(Extraction, TakesAGlyphThatStandsForNoCharacterAsTheSpaceThatItLeaves) {
    // The space is named for no character and left out of the map: only its width separates the words, as it does
    // on the page. A glyph of no character and no width within a word leaves no gap that would split it.
    const char* toUnicode =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FF> "
        "endcodespacerange 1 beginbfrange <41> <7A> <0041> endbfrange endcmap "
        "CMapName currentdict /CMap defineresource pop end end";
    // One width for each code from /FirstChar 1 to /LastChar 122, the code of z. Code 1 has no
    // width; the others have half an em.
    std::string widths;
    for (int code = 1; code <= 'z'; ++code)
        widths += code == 1 ? " 0" : " 500";
    auto document = Testing::OpenDocument(
        PageWith("BT /F1 10 Tf (Hello World) Tj 0 -20 Td [(Hel) (\\001lo) ( ) (World)] TJ ET")
            .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 1 /LastChar 122 /Widths [" +
                           widths + "] /Encoding << /Differences [1 /g2 32 /g3] >> /ToUnicode 6 0 R >>")
            .Stream(6, "", toUnicode));
    // U+FDFF stands for each glyph without a character. The space glyph is 5 units wide at size 10
    // and so also brings a word break, while code 1 has no width and leaves "Hel" and "lo" in one
    // word.
    EXPECT_EQ(TextOf(*document->GetPageAt(0)), L"Hello\xFDFF World\nHel\xFDFFlo\xFDFF World");
}

}  // namespace
}  // namespace PDF

namespace PDF {
namespace {

TEST(Extraction, ReadsEachCodeInItsOwnFont) {
    // F2 reads the code of a as Z and gives it a width of one em; F1, Helvetica, reads a and gives it 0.556.
    const char* toUnicode =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FF> "
        "endcodespacerange 1 beginbfchar <61> <005A> endbfchar endcmap "
        "CMapName currentdict /CMap defineresource pop end end";
    auto document = Testing::OpenDocument(
        PageWith("BT /F1 10 Tf (a) Tj /F2 10 Tf (a) Tj /F1 10 Tf (aa) Tj ET", "/Font << /F1 5 0 R /F2 6 0 R >>")
            .Object(6,
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 97 /LastChar 97 /Widths [1000] "
                    "/ToUnicode 7 0 R >>")
            .Stream(7, "", toUnicode));
    GeometryCollector glyphs;
    // Merging is off, so "aa" comes as two runs. Going from F1 to F2 and back would show a text or
    // width that was kept by code alone, without regard to the font.
    document->GetPageAt(0)->EnumTextWithMatrix(glyphs, 0, CPDFEnumTextFilter::kNoLimit, true, false, nullptr);
    ASSERT_EQ(glyphs.texts, (std::vector<std::wstring>{L"a", L"Z", L"a", L"a"}));
    // The ends add up the widths: 5.56, then 10 for F2's glyph, then 5.56 twice.
    const double ends[] = {5.56, 15.56, 21.12, 26.68};
    for (size_t i = 0; i < std::size(ends); ++i)
        EXPECT_NEAR(glyphs.quads[i].p1.x, ends[i], 1e-9) << i;
}

TEST(Extraction, CutsCodesToTheLengthOfTheirFont) {
    // F2's codes have two bytes, Helvetica's one: the same four bytes are two glyphs in one and four in the other.
    auto document = Testing::OpenDocument(
        PageWith("BT /F2 10 Tf <00410042> Tj /F1 10 Tf <00410042> Tj /F2 10 Tf <0043> Tj ET",
                 "/Font << /F1 5 0 R /F2 6 0 R >>")
            .Object(6,
                    "<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /Identity-H "
                    "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Mincho >>] >>"));
    CEnumTextCallback glyphs(L"", L"", false);
    // Two glyphs, then four, then one.
    EXPECT_EQ(document->GetPageAt(0)->EnumText(glyphs), 7u);
}

TEST(Extraction, ReadsTheTwoByteCodesOfAFontCreatedFromAWindowsType1Font) {
    // Such a font is simple, but its codes are UTF-16 units: five bytes are two glyphs, not five.
    auto document = Testing::OpenDocument(PageWith("BT /F1 10 Tf <4100420043> Tj ET"));
    auto* font = Testing::LoadAs<CPDFFont>(*document, 5);
    ASSERT_NE(font, nullptr);
    // The flags alone change how the codes are cut; they are set on the document's own font object
    // before its text is first enumerated.
    font->SetFlags(FontFlag::Created | FontFlag::CreatedType1, true);
    CEnumTextCallback glyphs(L"", L"", false);
    // The fifth byte has no partner and counts as no glyph.
    EXPECT_EQ(document->GetPageAt(0)->EnumText(glyphs), 2u);
}

TEST(Extraction, StopsWithinATextArrayWhenTheCallbackAsks) {
    struct StopAtOnce final : IPDFEnumTextCallback {
        int calls = 0;
        bool OnText(const wchar_t*, size_t, const Content::Quad*, TextBreak) override {
            ++calls;
            return false;
        }
    } stop;
    // The -3000 leaves a gap of 36 units, so "ab" is reported before "cd" is reached. A stop that
    // was noticed only after the whole array would show up as a second call.
    auto document = Testing::OpenDocument(PageWith("BT /F1 12 Tf [(ab) -3000 (cd) (ef)] TJ (gh) Tj ET"));
    document->GetPageAt(0)->EnumText(stop);
    EXPECT_EQ(stop.calls, 1);
}

}  // namespace
}  // namespace PDF
