/*
 * Checks how CSS declarations and XHTML turn into the styles and text of a CTextBlock, and how
 * both are written back. The CSS tests go through the fixture's Read, while the XML tests parse
 * into a block and look at its text and at the style of single characters. The round trips feed
 * the output of WriteRichText to ParseRichText, so they fail when the two disagree. Character
 * indexes in the expectations count the line breaks that end the paragraphs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TextFixtures.h"
#include "text/RichText.h"

namespace {

using PDF::Text::CTextBlock;
using PDF::Text::CTextStyle;

class RichText : public ::testing::Test {
protected:
    // Starts from a default style, so a property that the declarations leave out, or that cannot
    // be read, shows its default: size 10, black, no style flags.
    CTextStyle Read(const wchar_t* declarations) {
        CTextStyle style;
        ApplyCssStyle(declarations, table, &style);
        return style;
    }

    // Needed by both ApplyCssStyle and ParseRichText; each test gets its own, as GoogleTest builds
    // a new fixture per test.
    CCssPropertyTable table;
};

TEST_F(RichText, ReadsColours) {
    EXPECT_EQ(Read(L"color:#ff0000").color, 0xFFFF0000u);
    // Components are clamped to 0..255: 300 becomes FF and -5 becomes 00.
    EXPECT_EQ(Read(L"color:rgb(300,-5,0)").color, 0xFFFF0000u);
    EXPECT_EQ(Read(L"color:rgb(1, 2, 3)").color, 0xFF010203u);
    // A colour name is not looked up but gives black, and it still replaces the green declared
    // before it.
    EXPECT_EQ(Read(L"color:#00ff00;color:red").color, 0xFF000000u);
}

TEST_F(RichText, ReadsSizesInTheirUnits) {
    struct Case {
        const wchar_t* declarations;
        double size;
        // 0 means that the line height is not compared.
        double lineHeight;
    };
    // An inch is 72 points, as is 2.54cm, and a number without a unit counts as points. A size
    // also sets the line height to 1.2 times itself, 12 giving 14.4, but a line-height declared
    // after it wins: 20, not 10.8. The keyword "large" leaves the default size.
    for (const Case& c : {Case{L"font-size:12pt", 12, 14.4}, Case{L"font-size:1in", 72, 86.4},
                          Case{L"font-size: 12pt", 12, 14.4}, Case{L"font-size:12", 12, 14.4},
                          Case{L"font-size:2.54cm", 72, 86.4}, Case{L"font-size:-.5mm", -0.5 * 2.834645669291339, 0},
                          Case{L"font-size:large", 10, 0}, Case{L" font-size : 9pt ; line-height:20pt", 9, 20}}) {
        const CTextStyle style = Read(c.declarations);
        EXPECT_NEAR(style.size, c.size, 1e-9) << c.declarations;
        if (c.lineHeight != 0) {
            EXPECT_NEAR(style.lineHeight, c.lineHeight, 1e-9) << c.declarations;
        }
    }
}

TEST_F(RichText, ReadsFamiliesAndTheShorthand) {
    EXPECT_EQ(Read(L"font-family:Arial,Helvetica").faceName, L"Arial");
    EXPECT_EQ(Read(L"font-family:\"Courier New\",mono").faceName, L"Courier New");
    // An empty first name does not wipe out the family that an earlier declaration set.
    EXPECT_EQ(Read(L"font-family:Times;font-family:,Arial").faceName, L"Times");
    const CTextStyle style = Read(L"font:bold italic 12pt Arial");
    EXPECT_EQ(style.styleFlags, CTextStyle::kBold | CTextStyle::kItalic);
    EXPECT_EQ(style.size, 12);
    EXPECT_EQ(style.faceName, L"Arial");
    const CTextStyle swapped = Read(L"font:italic bold 9pt 'Times New Roman'");
    EXPECT_EQ(swapped.size, 9);
    EXPECT_EQ(swapped.faceName, L"Times New Roman");
    // Style words may be left out, and the size and family are still found.
    const struct {
        const wchar_t* shorthand;
        int flags;
        double size;
        const wchar_t* face;
    } shorthands[] = {
        {L"font:12pt Arial", 0, 12, L"Arial"},
        {L"font:bold 10pt 'Courier New'", CTextStyle::kBold, 10, L"Courier New"},
        {L"font:normal small-caps bold 8pt Times", CTextStyle::kBold, 8, L"Times"},
    };
    for (const auto& [shorthand, flags, size, face] : shorthands) {
        const CTextStyle read = Read(shorthand);
        EXPECT_EQ(read.styleFlags, flags) << shorthand;
        EXPECT_EQ(read.size, size) << shorthand;
        EXPECT_EQ(read.faceName, face) << shorthand;
    }
    // The numeric weight 700 must not clear the bold set before it, nor the italic.
    EXPECT_EQ(Read(L"font-weight:bold;font-style:italic;font-weight:700").styleFlags,
              CTextStyle::kBold | CTextStyle::kItalic);
}

// Without a base the listed properties are all written, with one only those that differ from it.
// The colour loses its alpha: 0xFF102030 becomes #102030.
TEST_F(RichText, FormatsOnlyTheDifferences) {
    CTextStyle base;
    CTextStyle style;
    style.size = 12;
    style.styleFlags = CTextStyle::kBold;
    style.color = 0xFF102030;
    EXPECT_EQ(FormatCssStyle(nullptr, base),
              L"font-family:'Arial';font-size:10.000000pt;font-style:normal;font-weight:normal;color:#000000;");
    EXPECT_EQ(FormatCssStyle(&base, style), L"font-size:12.000000pt;font-weight:bold;color:#102030;");
}

TEST_F(RichText, ReadsElementsIntoStyledText) {
    CTextBlock block;
    ParseRichText(table, block,
                  L"<body xmlns='http://www.w3.org/1999/xhtml'><p>plain <b>bold</b> again</p>"
                  L"<p style='font-size:20pt'>x<sub>a<sub>b</sub></sub></p></body>",
                  nullptr);
    // Indexes: "bold" starts at 6, "again" at 11, the first break is 16, and x, a and b are 17 to
    // 19.
    EXPECT_EQ(block.GetText(), L"plain bold again\nxab\n");
    EXPECT_EQ(block.GetStyle(0)->styleFlags, 0);
    EXPECT_EQ(block.GetStyle(6)->styleFlags, CTextStyle::kBold);
    EXPECT_EQ(block.GetStyle(11)->styleFlags, 0);
    EXPECT_EQ(block.GetStyle(17)->size, 20);
    // Each nested sub multiplies the size by 0.66: 20, then 13.2 for a, then 8.712 for b, which
    // also sits lower than a.
    EXPECT_NEAR(block.GetStyle(19)->size, 20 * 0.66 * 0.66, 1e-9);
    EXPECT_LT(block.GetStyle(19)->rise, block.GetStyle(18)->rise);
    // The second line's height follows its largest size.
    EXPECT_NEAR(block.GetStyle(16)->lineHeight, 24, 1e-9);
}

TEST_F(RichText, WrapsAParagraphIntoLinesOneBelowTheOther) {
    // Half-em glyphs: at size 10 four of them fill the box, at 20 two.
    struct Case {
        const wchar_t* paragraph;
        float lineHeight;
    };
    const Case cases[] = {
        {L"<p>aaaaaaaaaa</p>", 12},  // no size of its own: the normal height of the block's size
        {L"<p style='font-size:20pt'>aaaaaaaaaa</p>", 24},
        {L"<p><span style='font-size:20pt'>aaaaaaaaaa</span></p>", 24},
    };
    for (const Case& c : cases) {
        // Declared before the block, so that the block and its style are destroyed while the font
        // still exists.
        TextFixtures::HalfEmFont font;
        CTextBlock block;
        auto* style = new CTextStyle;
        style->SetFontInfo(&font);
        block.SetStyle(0, 0, style);
        block.SetBoxSize(22, 1000);
        block.SetWrapMode(MV_Text::IText::kWrapAtBox);
        ParseRichText(table, block,
                      std::wstring(L"<body xmlns='http://www.w3.org/1999/xhtml'>") + c.paragraph + L"</body>", nullptr);
        ASSERT_EQ(block.GetText(), L"aaaaaaaaaa\n") << c.paragraph;
        std::vector<float> tops;
        for (int i = 0; i < 10; ++i) {
            // y is the lower edge of a box and falls from line to line. The glyphs of a case share
            // one size, so the distance between lower edges equals the line height.
            const float y = block.GetCharBox(i).y;
            if (tops.empty() || y != tops.back()) tops.push_back(y);
        }
        // Without this, text that did not wrap would pass, as the loop below would compare
        // nothing.
        ASSERT_GT(tops.size(), 2u) << c.paragraph;
        for (size_t line = 1; line < tops.size(); ++line)
            EXPECT_FLOAT_EQ(tops[line - 1] - tops[line], c.lineHeight) << c.paragraph << ", line " << line;
    }
}

// The first document is cut off, the second declares an external entity. Both are refused as a
// whole: the old text is neither cleared nor replaced in part.
TEST_F(RichText, LeavesTheBlockAloneForBadXmlAndResolvesNoEntity) {
    CTextBlock block;
    block.SetText(L"kept");
    ParseRichText(table, block, L"<body><p>open", nullptr);
    ParseRichText(table, block,
                  L"<!DOCTYPE body [<!ENTITY e SYSTEM 'file:///c:/windows/win.ini'>]>"
                  L"<body xmlns='http://www.w3.org/1999/xhtml'>&e;</body>",
                  nullptr);
    EXPECT_EQ(block.GetText(), L"kept");
}

TEST_F(RichText, PassesOverElementsNestedTooDeep) {
    // Each element is a level of recursion: the text of one deep inside is not read, what lies above it is.
    std::wstring xml = L"<body xmlns='http://www.w3.org/1999/xhtml'>";
    for (int level = 1; level <= 100; ++level)
        xml += level == 10 ? L"<span>shallow" : L"<span>";
    xml += L"deep";
    for (int level = 1; level <= 100; ++level)
        xml += L"</span>";
    xml += L"</body>";
    CTextBlock block;
    ParseRichText(table, block, xml, nullptr);
    // No break follows, since the text stands in no paragraph.
    EXPECT_EQ(block.GetText(), L"shallow");
}

TEST_F(RichText, WritesWhatItReadsBack) {
    CTextBlock block;
    block.SetText(L"one\n\ntwo");
    auto* bold = block.GetStyle(0)->Clone();
    bold->styleFlags = CTextStyle::kBold;
    // Start and count: only "tw" becomes bold, so the last letter, at 7, shows that the bold run
    // ends where it should.
    block.SetStyle(5, 2, bold);
    const std::wstring xml = WriteRichText(block);
    EXPECT_NE(xml.find(L"xfa:contentType=\"text/html\""), std::wstring::npos) << xml;
    EXPECT_NE(xml.find(L"xfa:spec=\"2.4\""), std::wstring::npos) << xml;
    // Text in the block's plain style gets a span without a style attribute.
    EXPECT_NE(xml.find(L"<p><span>one</span></p>"), std::wstring::npos) << xml;

    CTextBlock back;
    ParseRichText(table, back, xml, nullptr);
    // Every paragraph ends in a break, the empty line too.
    EXPECT_EQ(back.GetText(), L"one\n\ntwo\n");
    EXPECT_EQ(back.GetStyle(5)->styleFlags, CTextStyle::kBold);
    EXPECT_EQ(back.GetStyle(7)->styleFlags, 0);

    // Written and read again, the text stays as it is: the break at its end adds no further line.
    CTextBlock again;
    ParseRichText(table, again, WriteRichText(back), nullptr);
    EXPECT_EQ(again.GetText(), L"one\n\ntwo\n");
}

TEST_F(RichText, WritesOnlyCharactersThatXmlCanHold) {
    // A control character or an unpaired surrogate would leave nothing readable; a pair stays whole.
    std::wstring text = L"a\u000B\u0001b\uFFFF";
    // Added as single code units, because a string literal cannot name a lone surrogate. The high
    // one comes last, where no unit follows that could complete it.
    text += {L'c', 0xD83D, 0xDE00, L'd', 0xDC00, L'\t', L'e', 0xD800};
    CTextBlock block;
    block.SetText(text);
    CTextBlock back;
    ParseRichText(table, back, WriteRichText(block), nullptr);
    EXPECT_EQ(back.GetText(), std::wstring({L'a', L'b', L'c', 0xD83D, 0xDE00, L'd', L'\t', L'e', L'\n'}));
}

}  // namespace
