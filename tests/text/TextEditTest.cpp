/*
 * Drives a text editor through window messages and checks the text block behind it. The fixture
 * ties the editor to a real window and to a block in a fixed-width test font, so positions can be
 * worked out by hand. Tests send keys, characters and mouse messages to OnMessage, then read back
 * text, caret, selection or line heights. Shift and Ctrl do not travel in those messages, so
 * HeldKeys sets them beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Handles.h"
#include "text/TextEdit.h"
#include "text/TextFixtures.h"

namespace {

using MV_Text::CTextEdit;
using PDF::Text::CTextBlock;

/// Holds keys down in the thread's keyboard state, which GetKeyState reads.
class HeldKeys {
public:
    // Replaces the whole key table; the high bit of a key's byte means down, and unlisted keys
    // come up.
    explicit HeldKeys(std::initializer_list<int> keys) {
        BYTE state[256] = {};
        for (const int key : keys)
            state[key] = 0x80;
        SetKeyboardState(state);
    }
    // Releases everything instead of restoring what was held before, so scopes must not nest: a
    // Click inside another HeldKeys would lift the outer keys.
    ~HeldKeys() {
        BYTE state[256] = {};
        SetKeyboardState(state);
    }
};

class TextEdit : public ::testing::Test {
protected:
    void SetUp() override {
        window.Reset(CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                     nullptr, nullptr));
        ASSERT_TRUE(window);
        TextFixtures::UseFont(block, font);
        edit.SetWindow(window.Get());
        edit.SetTextBlock(&block);
        // Block space to the window: y downwards, the text's top at 20.
        edit.SetTransform({1, 0, 0, -1, 10, 20});
    }

    int Key(WPARAM key) { return edit.OnMessage(WM_KEYDOWN, key, 0); }
    void Type(std::wstring_view text) {
        for (const wchar_t character : text)
            edit.OnMessage(WM_CHAR, character, 0);
    }
    void Click(int x, int y, std::initializer_list<int> keys = {}) {
        const HeldKeys held(keys);
        const LPARAM point = MAKELPARAM(x, y);
        edit.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
        edit.OnMessage(WM_LBUTTONUP, 0, point);
    }

    // The block's style points at the font, and the editor at the block and window, so the editor
    // is declared last and destroyed first.
    TextFixtures::HalfEmFont font;
    CTextBlock block;
    Win::UniqueWindow window;
    CTextEdit edit;
};

TEST_F(TextEdit, SelectsWithShiftAndArrows) {
    block.SetText(L"abcdefg");
    edit.SetCaret(2);
    {
        // The selection's end is exclusive: 2 to 5 covers characters 2, 3 and 4. The scope closes
        // before Type, so Z arrives without Shift.
        const HeldKeys shift({VK_SHIFT});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Key(VK_RIGHT), 1);
    }
    EXPECT_EQ(edit.GetSelectionStart(), 2);
    EXPECT_EQ(edit.GetSelectionEnd(), 5);
    EXPECT_EQ(edit.GetSelectedText(), L"cde");
    Type(L"Z");  // typing replaces the selection
    EXPECT_EQ(block.GetText(), L"abZfg");
    EXPECT_EQ(edit.GetCaret(), 3);
}

TEST_F(TextEdit, ClicksCollapseOrExtendTheSelection) {
    block.SetText(L"abcdefgh");
    // Block y of the first line is -10..0 after placement, so window y 25 hits it; x 10 + 5 per character.
    Click(22, 25);
    EXPECT_EQ(edit.GetCaret(), 2);
    // Block x is window x less 10, at 5 per character: 22 gives 12 / 5 = 2.4, so caret 2, and 37
    // gives 27 / 5 = 5.4, so 5.
    edit.OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(22, 25));
    edit.OnMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(37, 25));
    edit.OnMessage(WM_LBUTTONUP, 0, MAKELPARAM(37, 25));
    EXPECT_EQ(edit.GetSelectionStart(), 2);
    EXPECT_EQ(edit.GetSelectionEnd(), 5);
    Click(12, 25);  // a plain click starts again where it lands
    EXPECT_EQ(edit.GetCaret(), 0);
    EXPECT_EQ(edit.GetSelectionEnd(), 0);
    Click(32, 25, {VK_SHIFT});  // Shift+click extends from the old caret
    EXPECT_EQ(edit.GetSelectionStart(), 0);
    EXPECT_EQ(edit.GetSelectionEnd(), 4);
}

TEST_F(TextEdit, EditsWithBackspaceEnterAndDelete) {
    // Backspace returns 0 both here, with nothing to delete, and below, where it removes the c;
    // only the text tells them apart.
    EXPECT_EQ(Key(VK_BACK), 0);
    Type(L"abc");
    EXPECT_EQ(Key(VK_BACK), 0);
    EXPECT_EQ(block.GetText(), L"ab");
    edit.SetCaret(1);
    EXPECT_EQ(Key(VK_RETURN), 1);
    EXPECT_EQ(block.GetText(), L"a\nb");
    EXPECT_EQ(edit.GetCaret(), 2);
    Key(VK_DELETE);
    EXPECT_EQ(block.GetText(), L"a\n");
    edit.OnMessage(WM_CHAR, 7, 0);  // control characters are not typed
    EXPECT_EQ(block.GetLength(), 2);
}

TEST_F(TextEdit, HomeAndEndStopAtLines) {
    block.SetText(L"ab\ncd\nef");
    edit.SetCaret(4);
    Key(VK_END);
    EXPECT_EQ(edit.GetCaret(), 5);  // on the line break
    Key(VK_HOME);
    EXPECT_EQ(edit.GetCaret(), 3);
    edit.SetCaret(6);
    Key(VK_END);
    EXPECT_EQ(edit.GetCaret(), 8);
    {
        const HeldKeys control({VK_CONTROL});
        Key(VK_HOME);
    }
    EXPECT_EQ(edit.GetCaret(), 0);
}

TEST_F(TextEdit, PastesLinesThroughTheClipboard) {
    block.SetText(L"xy");
    {
        const HeldKeys control({VK_CONTROL});
        Key('A');
        Key('C');
    }
    // Setting the caret drops the selection left by Ctrl+A, so the insertion goes before xy
    // instead of replacing it. CR LF becomes one break, so the text then ends at 5.
    edit.SetCaret(0);
    edit.ReplaceSelection(L"a\r\nb");
    EXPECT_EQ(block.GetText(), L"a\nbxy");
    edit.SetCaret(5);
    {
        const HeldKeys control({VK_CONTROL});
        EXPECT_EQ(Key('V'), 1);
    }
    EXPECT_EQ(block.GetText(), L"a\nbxyxy");
}

TEST_F(TextEdit, LineHeightsFollowTheLargestSize) {
    block.SetText(L"ab\ncd");
    auto* large = block.GetStyle(4)->Clone();
    large->size = 20;
    // The text becomes ab, break, cEd. The break at index 2 carries the height of the line after
    // it, 20 * 1.2 = 24.
    block.InsertTextWithStyle(L"E", 4, large);
    MV_Text::AdjustLineHeights(1.2, block);
    EXPECT_DOUBLE_EQ(block.GetStyle(2)->lineHeight, 24);
    edit.SetCaret(6);
    // Removes d, E and c in turn; the height drops to 10 * 1.2 without another call to
    // AdjustLineHeights here.
    Key(VK_BACK);
    Key(VK_BACK);
    Key(VK_BACK);  // the line now holds only 10-point text
    EXPECT_DOUBLE_EQ(block.GetStyle(2)->lineHeight, 12);
}

/// The caret's rectangle in the window, as the system keeps it.
RECT CaretRect() {
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the size is filled in.
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    return info.rcCaret;
}

TEST_F(TextEdit, TheCaretRunsAlongTheCharacterHeightHoweverTheTextIsTurned) {
    block.SetText(L"ab");
    const auto height = static_cast<LONG>(std::lround(block.GetCharBox(1).height));
    ASSERT_GT(height, 4);
    struct Case {
        PDF::Matrix transform;
        bool italic;
        LONG width;
        LONG tall;
    };
    const LONG lean = std::lround(height * 0.2126);
    const Case cases[] = {
        {{1, 0, 0, -1, 10, 20}, false, 1, height},   // upright
        {{0, 1, 1, 0, 10, 20}, false, height, 1},    // a quarter turn: the caret lies along the line of text
        {{0, -1, -1, 0, 90, 90}, false, height, 1},  // the other quarter turn
        {{1, 0, 0, -1, 10, 20}, true, lean, height},
    };
    for (const Case& test : cases) {
        auto* style = block.GetStyle(1)->Clone();
        style->styleFlags = test.italic ? PDF::Text::CTextStyle::kItalic : 0;
        // Only character 0, the one before the caret at 1, is restyled. Character 1 keeps its
        // style, so each case copies an unslanted one.
        block.SetCharStyle(0, style);
        edit.SetTransform(test.transform);
        edit.SetCaret(1);
        const RECT caret = CaretRect();
        EXPECT_EQ(caret.right - caret.left, test.width) << test.transform.a << " " << test.italic;
        EXPECT_EQ(caret.bottom - caret.top, test.tall) << test.transform.a << " " << test.italic;
    }
}

TEST_F(TextEdit, TypesWhatTheFontCannotShowInAPlainStyle) {
    Type(L"aXb");
    EXPECT_EQ(block.GetText(), L"aXb");
    // The font has no code for X, so that character's style has no font object but keeps the face
    // name.
    EXPECT_EQ(block.GetStyle(1)->GetFontInfo(), nullptr);
    EXPECT_EQ(block.GetStyle(1)->faceName, L"Half");
}

}  // namespace
