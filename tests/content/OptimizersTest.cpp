/*
 * Tests two optimizers by comparing the operators they write. The state optimizer is played a
 * parsed stream and holds state changes back until something needs them. The text optimizer is
 * given text objects, which it draws one by one, merges along a baseline or puts into one shared
 * text object. Drawn ends each text drawing with EndPath, which accounts for the closing n in the
 * expected strings.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

#include "ContentText.h"
#include "content/rewrite/OptimizeContentStream.h"
#include "content/rewrite/TextOptimizeContentStream.h"

namespace PDF::Content {
namespace {

using Testing::WrittenText;

// The corners run from (x, y) up, across and back down. A negative height puts the box below y, as
// the underline needs.
Quad Box(double x, double y, double width, double height) {
    return {{x, y}, {x, y + height}, {x + width, y + height}, {x + width, y}};
}

/// Ten units wide, in font F at size 10.
TextObject Word(const char* text, double x, double y = 0) {
    // Box, pivot and text matrix all start at the same point, so moving a word means changing x
    // and y only.
    TextObject word;
    word.textBoxes = {Box(x, y, 10, 10)};
    word.pivots = {{x, y}};
    word.textMatrix = Matrix::Translation(x, y);
    word.fontName = "F";
    word.fontSize = 10;
    word.runs = {{text}};
    return word;
}

TextObject Underlined(TextObject word) {
    word.flags = TextObjectFlag::Underline;
    word.underlineQuads = {Box(word.pivots[0].x, word.pivots[0].y, 10, -1)};
    return word;
}

std::string Drawn(const std::vector<TextObject>& words, TextOptimization options = {}) {
    OpContentStream list;
    TextOptimizeContentStream optimizer(list, nullptr, options);
    for (const TextObject& word : words)
        optimizer.DrawTextObject(word, nullptr);
    optimizer.EndPath();
    return WrittenText(list);
}

TEST(StateOptimizer, WritesOnlyWhatPaintingNeeds) {
    // Each pair is the source and what must be written. Three equal RGB components shrink to one
    // gray value, and a width set before a fill is dropped because filling does not use it. In "1
    // g q f Q f" the gray is first written inside q, so Q undoes it and it has to be written again
    // for the last fill.
    const std::pair<std::string_view, std::string_view> cases[] = {
        // What a path is painted with is written before the path starts: PDF allows nothing inside one.
        {"1 0 0 rg 1 0 0 rg 0 0 m f f", " 1 0 0 rg 0 0 m f f"},
        {"1 0 0 RG 3 w 0 0 m 1 1 l S 0 0 1 1 re W n 0 0 m f", " 1 0 0 RG 3 w 0 0 m 1 1 l S 0 0 1 1 re W n 0 0 m f"},
        {".5 .5 .5 RG 2 w S", " .5 G 2 w S"},
        {"2 w 2 w S 2 w S 5 w f", " 2 w S S f"},
        {"q 1 0 0 rg f Q 1 0 0 rg f Q f", " q 1 0 0 rg f Q 1 0 0 rg f Q f"},
        {"1 g q f Q f", " q 1 g f Q 1 g f"},
        {"1 g [] 0 d [2] 0 d [2] 0 d (a) Tj", "[ 2] 0 d 1 g(a)Tj"},
        {"5 M 1 j 1 J 0 0 0 1 k 1 G b", " 1 G 0 0 0 1 k 1 J 1 j 5 M b"},
        {"1 G 3 w 0 Tr 2 Tr", " 0 Tr 1 G 3 w 2 Tr"},
        // Selecting a colour space resets the colour, so the same one has to be set again.
        {"/Pattern cs /P scn f /Pattern cs /P scn f", "/Pattern cs /P scn f/Pattern cs /P scn f"},
        {"1 g f /C cs f 1 g f", " 1 g f/C cs f 1 g f"},
    };
    for (const auto& [text, expected] : cases) {
        OpContentStream source;
        ParseContent(source, AsBytes(text));
        OpContentStream list;
        OptimizeContentStream optimizer(list);
        source.Play(optimizer);
        EXPECT_EQ(WrittenText(list), expected) << text;
    }
}

TEST(StateOptimizer, AnImageMaskGetsTheFillColor) {
    OpContentStream list;
    OptimizeContentStream optimizer(list);
    optimizer.SetGray(1, Paint::Fill);
    // An ordinary image does not use the fill colour, so the gray stays pending until the mask,
    // which is painted with it.
    optimizer.PaintXObject("Photo");
    optimizer.FlushAndPaintXObject("Mask");
    EXPECT_EQ(WrittenText(list), "/Photo Do 1 g/Mask Do");
    EXPECT_THROW(optimizer.SetPosition(0), std::logic_error);
}

TEST(TextObject, DrawsClipBackgroundStylesAndLines) {
    TextObject word = Underlined(Word("ab", 5));
    word.flags |= TextObjectFlag::Clip | TextObjectFlag::FillTextBoxes;
    word.clipQuads = {Box(0, 0, 50, 50)};
    // The lowest byte is red: 0x0000FF is written as 1 0 0 rg, and the background 0xFF0000 as 0 0
    // 1 rg.
    word.textColor = 0x0000FF;
    word.backgroundColor = 0xFF0000;
    // Bold is made by also stroking the glyphs in the text colour (2 Tr), italic by the slant of
    // .3 in the text matrix.
    word.style = SyntheticStyle::Bold | SyntheticStyle::Italic;
    EXPECT_EQ(Drawn({word}),
              " q 0 0 50 50 re W n 0 0 1 rg 5 0 10 10 re f 1 0 0 rg BT 1 0 .3 1 5 0 Tm/F 10 Tf"
              " 1 0 0 RG 0 j 0 J 1 M[] 0 d .1 w 2 Tr(ab)Tj ET 5 0 10 -1 re f Q n");
}

TEST(TextObject, BoxesTurnAboutTheirPivots) {
    TextObject word = Word("", 5, 5);
    word.runs.clear();
    word.flags = TextObjectFlag::FillTextBoxes;
    // A quarter turn about (5, 5) takes the corner (5, 15), which is 10 above the pivot, to (-5,
    // 5), which is 10 to its left.
    word.angle = std::numbers::pi / 2;
    EXPECT_EQ(Drawn({word}), " q 0 0 0 rg 5 5 m -5 5 l -5 15 l 5 15 l 5 5 l f Q n");
}

TEST(TextOptimizer, MergesAlongOneBaselineOnly) {
    const TextOptimization merge = {.mergeSameStyle = true};
    // Gaps are written in thousandths of the font size and with the opposite sign. "a" ends at 10
    // and "b" starts at 12.5, so 2.5 / 10 * 1000 gives -250; "c" starts 20 before the end of "b",
    // which gives 2000. "d" lies on another baseline and gets its own text object.
    EXPECT_EQ(Drawn({Word("a", 0), Word("b", 12.5), Word("c", 2.5), Word("d", 0, 20)}, merge),
              " q 0 0 0 rg BT 1 0 0 1 0 0 Tm/F 10 Tf[(a) -250(b) 2000(c)]TJ ET Q"
              " q 0 0 0 rg BT 1 0 0 1 0 20 Tm/F 10 Tf(d)Tj ET Q n");
}

TEST(TextOptimizer, KeepsTheUnderlineOfALaterWord) {
    // The underline is a path, which PDF does not allow between BT and ET, so it has to come after
    // the text object is closed.
    const std::string drawn = Drawn({Word("a", 0, 20), Word("b", 0), Underlined(Word("c", 10))}, {true, true});
    EXPECT_TRUE(drawn.ends_with("(c)Tj ET 10 0 10 -1 re f Q n")) << drawn;
}

TEST(TextOptimizer, PlainWordsShareOneTextObject) {
    TextObject red = Word("b", 10, 20);
    red.style = SyntheticStyle::Bold;
    red.textColor = 0x0000FF;
    TextObject blue = Word("c", 0);
    blue.style = SyntheticStyle::Bold | SyntheticStyle::Italic;
    blue.textColor = 0xFF0000;
    // Td moves from the start of the line before: from (3, 4) to (10, 20) is 7 16. The slanted
    // word needs a full Tm, since Td can only move.
    EXPECT_EQ(Drawn({Word("a", 3, 4), red, blue}, {.shareTextObject = true}),
              " q BT 3 4 Td 0 0 0 rg/F 10 Tf 0 Tr(a)Tj"
              " 7 16 Td 1 0 0 rg/F 10 Tf 1 0 0 RG 0 j 0 J 1 M[] 0 d .1 w 2 Tr(b)Tj"
              " 1 0 .3 1 0 0 Tm 0 0 1 rg/F 10 Tf 0 0 1 RG 0 j 0 J 1 M[] 0 d .1 w 2 Tr(c)Tj ET Q n");
}

}  // namespace
}  // namespace PDF::Content
