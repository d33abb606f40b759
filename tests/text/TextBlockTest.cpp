#include <gtest/gtest.h>

#include <mvpdf/Exceptions.h>

#include <vector>

#include "text/Selection.h"
#include "text/TextBlock.h"
#include "text/TextFixtures.h"

namespace {

using PDF::Text::CharBox;
using PDF::Text::CTextBlock;
using PDF::Text::CTextStyle;
using TextFixtures::HalfEmFont;

class TextBlock : public ::testing::Test {
protected:
    void SetUp() override { TextFixtures::UseFont(block, font); }

    HalfEmFont font;
    CTextBlock block;
};

void ExpectBox(const CharBox& box, float x, float y, float width, float height) {
    EXPECT_FLOAT_EQ(box.x, x);
    EXPECT_FLOAT_EQ(box.y, y);
    EXPECT_FLOAT_EQ(box.width, width);
    EXPECT_FLOAT_EQ(box.height, height);
}

TEST(TextBlockEmpty, HasOneLineAndTheDefaultSizeAsBounds) {
    CTextBlock block;
    EXPECT_EQ(block.GetLineCount(), 1);
    EXPECT_EQ(block.GetLineStart(1), -1);
    ExpectBox(block.GetTransformedBounds(nullptr), 0, 0, 0, 10);
    EXPECT_EQ(block.HitTest(0, 0), -1);
    EXPECT_EQ(block.HitTest(5, -50), -1);
    EXPECT_EQ(block.GetCaretTarget(0, MV_Text::IText::kDown), 0);
}

TEST(TextStyle, ReleasingAStyleThatNobodyHoldsDeletesIt) {
    struct Watched : CTextStyle {
        explicit Watched(bool& deleted) : deleted(deleted) {}
        ~Watched() override { deleted = true; }
        bool& deleted;
    };
    bool deleted = false;
    (new Watched(deleted))->Release();
    EXPECT_TRUE(deleted);
}

TEST_F(TextBlock, KeepsCodesAndGivesCharactersBack) {
    block.SetText(L"a\nb\tc");
    EXPECT_EQ(block.GetLength(), 5);
    EXPECT_EQ(block.GetText(), L"a\nb\tc");
    EXPECT_EQ(block.GetLineCount(), 2);
    EXPECT_EQ(block.GetLineStart(1), 2);
    EXPECT_EQ(block.GetLineStart(2), -1);
    EXPECT_EQ(block.GetCharFlags(1), PDF::Text::CharFlag::kLineBreak);
    EXPECT_EQ(block.GetCharSpacing(3), 4.0f);
    EXPECT_EQ(block.GetChar(9), 0);
    EXPECT_THROW(block.SetChar(9, L'q'), bool);
    EXPECT_FALSE(block.SetChar(0, L'X'));
    EXPECT_TRUE(block.SetChar(0, L'z'));
    EXPECT_EQ(block.GetChar(0), L'z');
}

TEST_F(TextBlock, LaysOutLinesDownwardsWithBoxesThatMeet) {
    block.SetText(L"ab\nc");
    // Half an em at size 10 is 5 wide; the box runs from the descent (-2) to one em above it.
    ExpectBox(block.GetTransformedBounds(nullptr), 0, -14, 10, 22);
    const CharBox c = block.GetCharBox(3);
    ExpectBox(block.GetCharBox(1), 5, -10, 5, 10);  // placed with the top of the text at 0
    EXPECT_FLOAT_EQ(c.x, 0);
    EXPECT_FLOAT_EQ(block.GetCharBox(0).y - c.y, 12);
}

TEST_F(TextBlock, TabAdvancesByFourEmsOfItsSize) {
    block.SetText(L"\tx");
    EXPECT_FLOAT_EQ(block.GetCharBox(1).x, 40);
}

TEST_F(TextBlock, WrapsEveryCharacterButTheFirstOfALineInANarrowBox) {
    block.SetBoxSize(8, 100);
    block.SetWrapMode(MV_Text::IText::kWrapAtBox);
    block.SetText(L"abc");
    block.UpdateLayout();
    EXPECT_EQ(block.GetCharFlags(0), 0);
    EXPECT_EQ(block.GetCharFlags(1), PDF::Text::CharFlag::kWrapped);
    EXPECT_EQ(block.GetCharFlags(2), PDF::Text::CharFlag::kWrapped);
    EXPECT_EQ(block.GetLineCount(), 1);
    EXPECT_FLOAT_EQ(block.GetCharBox(0).y - block.GetCharBox(2).y, 24);
}

TEST_F(TextBlock, WrapsAtTheCharacterThatReachesPastTheBox) {
    // Each character is 5 units wide; the box is 22.
    block.SetBoxSize(22, 100);
    block.SetWrapMode(MV_Text::IText::kWrapAtBox);
    const auto wrapped = [&](const wchar_t* text) {
        block.SetText(text);
        block.UpdateLayout();
        std::vector<int> starts;
        for (int i = 0; i < block.GetLength(); ++i) {
            if (block.GetCharFlags(i) & PDF::Text::CharFlag::kWrapped) starts.push_back(i);
        }
        return starts;
    };
    // No word is looked for: a letter or a space that does not fit starts the next line.
    EXPECT_EQ(wrapped(L"ab cd ef"), (std::vector<int>{4}));
    EXPECT_EQ(wrapped(L"abcd efgh"), (std::vector<int>{4, 8}));
    EXPECT_EQ(wrapped(L"abcdefgh"), (std::vector<int>{4}));
    EXPECT_EQ(block.GetLineCount(), 1);
}

// Drawing and selecting walk the lines again, moved by their alignment; that must not wrap them anew.
TEST_F(TextBlock, AlignedWrappedLinesKeepTheirWrapsWhenWalkedAgain) {
    block.SetBoxSize(22, 100);
    block.SetWrapMode(MV_Text::IText::kWrapAtBox);
    block.SetText(L"abcdefghi");
    for (const int alignment : {MV_Text::IText::kPlaceCentre, MV_Text::IText::kPlaceEnd}) {
        block.SetAlignment(alignment);
        CSelection selection;
        block.GetRangeQuads(0, block.GetLength(), &selection, nullptr);
        ASSERT_EQ(selection.GetQuadCount(), 9u) << alignment;
        for (int i = 0; i < block.GetLength(); ++i) {
            EXPECT_EQ((block.GetCharFlags(i) & PDF::Text::CharFlag::kWrapped) != 0, i == 4 || i == 8)
                << alignment << " " << i;
        }
        // The last letter of the second line stays there, at the right of its first letter.
        MV_PDF_LIB::PDF_Quad e, h;
        selection.GetQuad(4, &e);
        selection.GetQuad(7, &h);
        EXPECT_DOUBLE_EQ(h.points[0].y, e.points[0].y) << alignment;
        EXPECT_DOUBLE_EQ(h.points[0].x - e.points[0].x, 15) << alignment;
    }
}

TEST_F(TextBlock, TheSpaceAtWhichALineWrapsTakesPartInAligningIt) {
    // "abc " and "defg", 20 wide each, in a box 22 wide: the first ends in the space before the wrap, and both
    // lines stand at the left of the text's bounds.
    block.SetBoxSize(22, 100);
    block.SetWrapMode(MV_Text::IText::kWrapAtBox);
    block.SetText(L"abc defg");
    block.SetAlignment(MV_Text::IText::kPlaceEnd);
    block.UpdateLayout();
    ASSERT_NE(block.GetCharFlags(4) & PDF::Text::CharFlag::kWrapped, 0);
    EXPECT_FLOAT_EQ(block.GetCharBox(0).x, block.GetCharBox(4).x);
}

TEST_F(TextBlock, CentresAndRightAlignsLinesInTheirBounds) {
    block.SetText(L"aaaaaa\naaaaaaaaaa");  // 30 and 50 wide
    block.SetAlignment(MV_Text::IText::kPlaceCentre);
    EXPECT_FLOAT_EQ(block.GetCharBox(0).x, 10);
    EXPECT_FLOAT_EQ(block.GetCharBox(7).x, 0);
    block.SetAlignment(MV_Text::IText::kPlaceEnd);
    EXPECT_FLOAT_EQ(block.GetCharBox(0).x, 20);
    EXPECT_DOUBLE_EQ(block.GetLineWidth(0), 30);
    EXPECT_DOUBLE_EQ(block.GetLineWidth(1), 50);
}

TEST_F(TextBlock, PlacesTheTextInsideItsBox) {
    block.SetText(L"ab");
    block.SetBoxSize(100, 50);
    struct Case {
        int horizontal;
        int vertical;
        float x;
        float y;
    };
    for (const Case& c : {Case{1, 1, 0, 40}, Case{2, 2, 45, 20}, Case{3, 3, 90, 0}}) {
        block.SetHorizontalPlacement(c.horizontal);
        block.SetVerticalPlacement(c.vertical);
        const CharBox bounds = block.GetTextBounds();
        EXPECT_FLOAT_EQ(bounds.x, c.x) << c.horizontal;
        EXPECT_FLOAT_EQ(bounds.y, c.y) << c.vertical;
    }
}

TEST_F(TextBlock, HitTestsCharactersAndTheSpaceAroundThem) {
    block.SetText(L"ab\ncd");
    // Placed with the top of the text at 0: line one spans y -10..0, line two -22..-12.
    EXPECT_EQ(block.HitTest(6, -5), 1);
    EXPECT_EQ(block.HitTest(2, -17), 3);
    EXPECT_EQ(block.HitTest(30, -5), 2);  // beside line one: after its last character
    EXPECT_EQ(block.HitTest(2, -40), 5);  // below the text: the length
    EXPECT_EQ(block.HitTest(2, 30), -1);  // above it
}

TEST_F(TextBlock, MovesTheCaretBetweenLines) {
    block.SetText(L"abcd\nef\nghij");
    using MV_Text::IText;
    EXPECT_EQ(block.GetCaretTarget(0, IText::kLeft), 0);
    EXPECT_EQ(block.GetCaretTarget(12, IText::kRight), 12);
    EXPECT_EQ(block.GetCaretTarget(3, IText::kDown), 7);  // past the end of the shorter line
    EXPECT_EQ(block.GetCaretTarget(6, IText::kDown), 9);
    EXPECT_EQ(block.GetCaretTarget(9, IText::kUp), 6);
    EXPECT_EQ(block.GetCaretTarget(11, IText::kUp), 7);
    EXPECT_EQ(block.GetCaretTarget(2, IText::kUp), 0);
    EXPECT_EQ(block.GetCaretTarget(10, IText::kDown), 12);
}

TEST_F(TextBlock, RefusesTextThatTheFontCannotShow) {
    block.SetText(L"ab");
    auto* other = new CTextStyle;  // no references yet: a refusal must not delete it
    other->SetFontInfo(&font);
    EXPECT_FALSE(block.InsertTextWithStyle(L"aXb", 1, other));
    EXPECT_EQ(block.GetText(), L"ab");
    EXPECT_TRUE(block.InsertTextWithStyle(L"c", 1, other));
    EXPECT_EQ(block.GetStyle(1), other);
}

TEST_F(TextBlock, SetStyleConvertsCodesUntilOneCannotBeShown) {
    auto* plain = new CTextStyle;  // without font information codes are characters
    HalfEmFont second;
    auto* style = new CTextStyle;
    style->SetFontInfo(&second);
    style->AddRef();
    block.AppendTextWithStyle(L"abXc", plain);
    EXPECT_FALSE(block.SetStyle(0, 4, style));
    EXPECT_EQ(block.GetStyle(1), style);
    EXPECT_EQ(block.GetStyle(2), plain);
    EXPECT_EQ(block.GetChar(1), L'b');
    style->Release();
}

TEST_F(TextBlock, MarksAreOnlyEverAdded) {
    block.SetText(L"a");
    block.SetCharFlags(0, 0xFF);
    EXPECT_EQ(block.GetCharFlags(0), PDF::Text::CharFlag::kMarked);
    block.SetCharFlags(0, 0);
    EXPECT_EQ(block.GetCharFlags(0), PDF::Text::CharFlag::kMarked);
}

TEST_F(TextBlock, CopyFromKeepsTheTargetsAlignmentAndTakesStyles) {
    block.SetText(L"ab");
    block.SetCharSpacing(1, 2);
    block.SetAlignment(MV_Text::IText::kPlaceEnd);
    CTextBlock target;
    target.SetAlignment(MV_Text::IText::kPlaceCentre);
    target.CopyFrom(block);
    EXPECT_EQ(target.GetText(), L"ab");
    EXPECT_EQ(target.GetAlignment(), MV_Text::IText::kPlaceCentre);
    EXPECT_EQ(target.GetStyle(1), block.GetStyle(1));
    EXPECT_EQ(target.GetCharSpacing(1), 2);
    EXPECT_FALSE(target.IsEqual(block));
    target.SetAlignment(MV_Text::IText::kPlaceEnd);
    EXPECT_TRUE(target.IsEqual(block));
}

TEST_F(TextBlock, QuadsCoverTheGlyphButNotTheSpacingAfterIt) {
    CTextStyle* spaced = block.GetStyle(0)->Clone();
    spaced->characterSpacing = 3;
    block.AppendTextWithStyle(L"abc", spaced);
    CSelection selection;
    block.GetRangeQuads(1, 3, &selection, nullptr);
    ASSERT_EQ(selection.GetQuadCount(), 2u);
    MV_PDF_LIB::PDF_Quad quad;
    selection.GetQuad(0, &quad);
    EXPECT_DOUBLE_EQ(quad.points[0].x, 8);  // after one glyph of 5 and its spacing of 3
    EXPECT_DOUBLE_EQ(quad.points[1].x, 13);
    EXPECT_FLOAT_EQ(block.GetCharBox(1).width, 8);
    block.GetRangeQuads(2, 2, &selection, nullptr);
    EXPECT_EQ(selection.GetQuadCount(), 2u);
    EXPECT_THROW(block.GetRangeQuads(0, 1, nullptr, nullptr), MV_PDF_LIB::IExceptionBadPtr);
}

// The layout keeps the widths of the system faces that it measured: a block of more faces than it keeps, each
// coming back after the others, measures every character as a block of that face alone does.
TEST(TextBlockFaces, MeasuresEachCharacterInItsOwnFaceAmongMoreThanItKeeps) {
    struct Face {
        const wchar_t* name;
        int flags;
    };
    std::vector<Face> faces;
    for (const wchar_t* name : {L"Arial", L"Courier New", L"Times New Roman", L"Verdana", L"Tahoma"}) {
        for (const int flags : {0, CTextStyle::kBold})
            faces.push_back({name, flags});
    }
    const auto styleOf = [](const Face& face) {
        auto* style = new CTextStyle;
        style->faceName = face.name;
        style->styleFlags = face.flags;
        style->size = 20;
        return style;
    };
    const std::wstring_view text = L"mWi.";
    CTextBlock mixed;
    for (int round = 0; round < 2; ++round) {
        for (const Face& face : faces)
            mixed.AppendTextWithStyle(text, styleOf(face));
    }
    std::vector<float> widths;
    for (const Face& face : faces) {
        CTextBlock alone;
        alone.AppendTextWithStyle(text, styleOf(face));
        for (int i = 0; i < static_cast<int>(text.size()); ++i)
            widths.push_back(alone.GetCharBox(i).width);
    }
    EXPECT_NE(widths[0], widths[text.size() * 2]);  // Arial's m is not Courier New's
    for (int i = 0; i < mixed.GetLength(); ++i)
        EXPECT_FLOAT_EQ(mixed.GetCharBox(i).width, widths[i % widths.size()]) << i;
}

}  // namespace
