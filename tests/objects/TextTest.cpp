/*
 * Checks text string encoding, page number text, XML escaping, path cutting and bounding boxes,
 * mostly with tables of input and expected result. The encoding table is run in both directions,
 * so each of its rows must survive a round trip. The bounds test adds to one rectangle step by
 * step, so each expectation there builds on the ones before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "objects/Bounds.h"
#include "objects/TextString.h"
#include "objects/TextUtilities.h"

namespace PDF {
namespace {

using namespace std::string_view_literals;

TEST(TextString, UsesPdfDocEncodingWhereItCan) {
    // Text stays at one byte per character while every character has a code in PDFDocEncoding. A
    // single one without, such as U+03A9, turns the whole string into big-endian UTF-16 behind the
    // mark FE FF. U+00A0 goes that way because byte A0 means the euro sign, and U+00FE U+00FF
    // because their single bytes would read as the mark itself.
    const std::pair<std::wstring_view, std::string_view> cases[] = {
        {L"", ""},
        {L"Hello\x01", "Hello\x01"},
        {L"\u20AC\u02D8\u02DC\u2022\u017E\u00E9", "\xA0\x18\x1F\x80\x9E\xE9"},
        {L"A\u03A9", "\xFE\xFF\0A\x03\xA9"sv},
        {L"\u00A0", "\xFE\xFF\0\xA0"sv},
        {L"\xD83D\xDE00", "\xFE\xFF\xD8\x3D\xDE\0"sv},
        {L"\u00FE\u00FF", "\xFE\xFF\0\xFE\0\xFF"sv},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(EncodeTextString(text), bytes);
        EXPECT_EQ(DecodeTextString(bytes), text);
    }
}

TEST(TextString, ReadsOddBytesLeniently) {
    // In UTF-16 a zero unit is skipped and an odd last byte dropped, while in single bytes a zero
    // ends the text. Bytes without a character of their own keep their value.
    EXPECT_EQ(DecodeTextString("\xFE\xFF\0\0\0A\0"sv), L"A");
    EXPECT_EQ(DecodeTextString("A\0B"sv), L"A");
    EXPECT_EQ(DecodeTextString("\x7F\x9F\xAD"), L"\x7F\x9F\xAD");
}

TEST(TextUtilities, NumbersPagesInEveryStyle) {
    using enum PageNumberStyle;
    // Letters repeat instead of counting on as AB: 53 is two full rounds of 26 plus one, hence
    // AAA. 2575 gives 2574 / 26 + 1 = 100 letters, followed by dots. Zero has no text in Roman
    // numerals or letters.
    const std::tuple<PageNumberStyle, uint32_t, std::wstring> cases[] = {
        {Decimal, 12, L"12"},
        {UpperRoman, 0, L""},
        {UpperRoman, 44, L"XLIV"},
        {UpperRoman, 49, L"XLIX"},
        {UpperRoman, 99, L"XCIX"},
        {UpperRoman, 496, L"CDXCVI"},
        {UpperRoman, 1999, L"MCMXCIX"},
        {LowerRoman, 3888, L"mmmdccclxxxviii"},
        {UpperLetters, 26, L"Z"},
        {UpperLetters, 53, L"AAA"},
        {LowerLetters, 28, L"bb"},
        {UpperLetters, 0, L""},
        {None, 3, L""},
        {UpperLetters, 2575, std::wstring(100, L'A') + L"..."},
    };
    for (const auto& [style, number, text] : cases) {
        EXPECT_EQ(GetPageNumberText(style, number), text);
    }
    // Written out in full, this number would need over four million times M, so the length must be
    // limited.
    EXPECT_LT(ToRoman(UINT32_MAX).size(), 2000u);
}

TEST(TextUtilities, EscapesXmlAndCutsPaths) {
    EXPECT_EQ(EscapeXml(L"a<&>'\"&amp;"), L"a&lt;&amp;&gt;&apos;&quot;&amp;amp;");
    // The cut comes after the last separator of either kind, and the separator stays.
    EXPECT_EQ(GetFolderOfPath(L"C:\\a/b.pdf"), L"C:\\a/");
    EXPECT_EQ(GetFolderOfPath(L"b.pdf"), L"");
}

TEST(Bounds, GrowFromEmptyOnEverySide) {
    Rect bounds = kEmptyBounds;
    AddPointToBounds({5, 6}, bounds);
    EXPECT_EQ(bounds, (Rect{5, 6, 5, 6}));
    AddRectToBounds({1, 2, 8, 9}, bounds);
    // A point that is not a number leaves the bounds as they were.
    AddPointToBounds({NAN, NAN}, bounds);
    EXPECT_EQ(bounds, (Rect{1, 2, 8, 9}));
    const Matrix turn = Matrix::Rotation(90);
    // The turn takes (x, y) to (-y, x), so the box covers -10 to 0 across and 0 to 20 up before it
    // joins {1, 2, 8, 9}.
    AddRectToBounds({0, 0, 20, 10}, bounds, &turn);
    EXPECT_EQ(bounds, (Rect{-10, 0, 8, 20}));

    // A transformed point passes through single precision; one without a matrix keeps its double.
    Rect exact = kEmptyBounds;
    AddPointToBounds({0.1, 0.2}, exact);
    EXPECT_EQ(exact, (Rect{0.1, 0.2, 0.1, 0.2}));
    Rect single = kEmptyBounds;
    const Matrix shift = Matrix::Translation(0, 0);
    AddPointToBounds({0.1, 0.2}, single, &shift);
    EXPECT_EQ(single, (Rect{0.1f, 0.2f, 0.1f, 0.2f}));

    // The corners may come in either order, but a point on the right edge lies outside.
    EXPECT_TRUE(PtInRectD({4, 4, 0, 0}, {1, 1}));
    EXPECT_FALSE(PtInRectD({0, 0, 4, 4}, {4, 1}));
}

}  // namespace
}  // namespace PDF
