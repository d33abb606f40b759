/*
 * Spot checks of the constant tables behind simple fonts: glyph names to Unicode, codes to names
 * and characters, and the widths of the standard fonts. The cases are chosen where tables differ
 * or where a name has to be taken apart. In these tables 0 or an empty name means that there is no
 * entry.
 */
#include <gtest/gtest.h>

#include "fonts/encodings/BaseEncodings.h"
#include "fonts/encodings/GlyphList.h"
#include "fonts/encodings/StandardFonts.h"

namespace PDF {
namespace {

TEST(GlyphList, KnowsListedAndComposedNames) {
    // The first number is a plain look-up in the list; the second also takes names apart. The part
    // after a dot is dropped, and f_f_l finds its ligature U+FB04. T_h gives just its first
    // letter, as the result is a single 16-bit value. "uni" needs four digits, so uni041 gives 0.
    const struct {
        std::string_view name;
        uint16_t listed;
        uint16_t composed;
    } cases[] = {
        {"A", 0x41, 0x41},
        {"Euro", 0x20AC, 0x20AC},
        {"a1", 0x2701, 0x2701},
        {"zukatakana", 0x30BA, 0x30BA},
        {"uni0410", 0, 0x410},
        {"u0410", 0, 0x410},
        {"a.sc", 0, 0x61},
        {"f_f_l", 0, 0xFB04},
        {"T_h.liga", 0, 0x54},
        {".notdef", 0, 0},
        {"uni041", 0, 0},
        {"g12", 0, 0},
        {"", 0, 0},
        {"dalethatafpatah", 0x5D3, 0x5D3},
    };
    for (const auto& [name, listed, composed] : cases) {
        EXPECT_EQ(LookupGlyphName(name), listed) << name;
        EXPECT_EQ(GlyphNameToUnicode(name), composed) << name;
    }
}

TEST(BaseEncodings, DifferWhereThePublishedTablesDo) {
    using enum BaseEncoding;
    // Name and character are checked separately because a code can have just one of them. MacRoman
    // 0xAD has the name notequal but no character, and PDFDoc 0xA0 has a character but no name.
    const struct {
        BaseEncoding encoding;
        uint8_t code;
        std::string_view name;
        uint16_t unicode;
    } cases[] = {
        {Standard, 0x27, "quoteright", 0x2019},
        {MacRoman, 0xAD, "notequal", 0},
        {MacOSRoman, 0xAD, "notequal", 0x2260},
        {MacRoman, 0xDB, "currency", 0xA4},
        {MacOSRoman, 0xDB, "Euro", 0x20AC},
        {MacRoman, 0xCA, "space", 0xA0},
        {WinAnsi, 0x09, "space", 0},
        {WinAnsi, 0xAD, "hyphen", 0xAD},
        {WinAnsi, 0x81, "bullet", 0x2022},
        {PDFDoc, 0xA0, "", 0x20AC},
        {PDFDoc, 0xAD, "", 0},
        {MacExpert, 0x56, "ff", 0xFB00},
        {Symbol, 0x61, "alpha", 0x3B1},
        {ZapfDingbats, 0x34, "a20", 0x2714},
        {Expert, 0x56, "ff", 0},
    };
    for (const auto& [encoding, code, name, unicode] : cases) {
        EXPECT_EQ(GetEncodingGlyphName(encoding, code), name);
        EXPECT_EQ(GetEncodingTable(encoding)[code], unicode) << name;
    }
    // Code 0x81 holds the bullet as well, as the case above shows, but the search must give 0x95
    // and not the first match.
    EXPECT_EQ(FindCodeOfCharacter(GetEncodingTable(WinAnsi), 0x2022), 0x95);
}

TEST(BaseEncodings, MaskNamesThoseThatHoldAText) {
    // Each bit stands for one encoding and remains set only if that encoding holds every
    // character. An empty text therefore leaves all eight set, and a single U+0416 clears them
    // all, whatever the other characters are.
    EXPECT_EQ(GetStandardEncodingMask(L""), 0xFFu);
    EXPECT_EQ(GetStandardEncodingMask(L"abc"), 0x1Fu);
    EXPECT_EQ(GetStandardEncodingMask(L"\u20AC"), 0x5Cu);
    EXPECT_EQ(GetStandardEncodingMask(L"a\u0416"), 0u);
}

TEST(StandardFonts, HaveThePublishedWidths) {
    // Widths are in ems. Alternative names such as Times and "Arial,Bold" are accepted, but the
    // match is case-sensitive, and an unknown font or glyph gives 0.
    EXPECT_EQ(GetStandardWidth("A", "Helvetica"), 0.667);
    EXPECT_EQ(GetStandardWidth("A", "Times"), 0.722);
    EXPECT_EQ(GetStandardWidth("Lslash", "Arial,Bold"), 0.611);
    EXPECT_EQ(GetStandardWidth("Ccaron", "Times-Roman"), 0.667);
    EXPECT_EQ(GetStandardWidth(".notdef", "Courier"), 0.6);
    EXPECT_EQ(GetStandardWidth("alpha", "Symbol"), 0.631);
    EXPECT_EQ(GetStandardWidth("A", "Symbol"), 0);
    EXPECT_EQ(GetStandardWidth("A", "helvetica"), 0);
}

}  // namespace
}  // namespace PDF
