/*
 * Checks how a wanted font description is matched to an installed font. MatchFont is run on small
 * record sets built by hand, with Installed making the records and Wanted the request.
 * CPDFFindFont is run on the fonts of the machine, where ChoosesAsEveryFont holds a new finder
 * against one that has already read every font: a finder that stops early must still make the same
 * choice. Some expectations therefore rest on which fonts are installed. The last test reads a
 * font's name back from a device context.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <set>
#include <string>
#include <utility>

#include "fonts/system/FontFinder.h"
#include "fonts/system/GdiFont.h"

namespace Testing {
namespace {

using namespace PDF;
using namespace PDF::DOM::Tools;

/// One style of an installed family, as the enumeration records it.
CFontInfo Installed(std::wstring_view face, LONG weight, bool italic, BYTE family, uint32_t codePages = 1) {
    CFontInfo font;
    SetFaceName(font.logFont, face);
    // Weight and slant go into both the LOGFONT and the metrics, so that the record tells one
    // style whichever is read. The default code page mask, 1, is the Latin 1 bit of the OS/2
    // table.
    font.logFont.lfWeight = weight;
    font.logFont.lfItalic = italic;
    font.logFont.lfPitchAndFamily = family;
    font.metrics.usWeightClass = static_cast<uint16_t>(weight);
    font.metrics.usWidthClass = kNormalStretch;
    font.metrics.italicAngle = italic ? -12 : 0;
    font.metrics.ulCodePageRange1 = codePages;
    return font;
}

// A stretch left at its default does not overrule a width told by the name, which the test of
// narrow fonts below relies on.
FontDescription Wanted(const std::wstring& name, uint16_t weight, DescriptorFlag flags,
                       uint16_t stretch = kNormalStretch) {
    FontDescription description;
    description.fontName = name;
    description.weight = weight;
    description.flags = flags;
    description.stretch = stretch;
    return description;
}

TEST(FontMatch, FindsByNameFamilyAliasAndLikeness) {
    constexpr uint32_t kJapanese = 0x20000;
    // The families are recorded in their regular style alone, so a bold or italic answer shows
    // that the style is put into the LOGFONT found rather than copied from the record:
    // "Arial,BoldItalic" asks with weight 400 and gets FW_BOLD and italic from its name.
    FontRecords records;
    records.emplace(L"Arial", Installed(L"Arial", FW_NORMAL, false, FF_SWISS));
    records.emplace(L"Times New Roman", Installed(L"Times New Roman", FW_NORMAL, false, FF_ROMAN));
    records.emplace(L"Gothic", Installed(L"Gothic", FW_NORMAL, false, FF_MODERN, kJapanese));
    // The score is what MatchFont returns. A hit by name gives 1 or 0.75 here and likeness far
    // less: TimesNewRoman at 700 ends with 0.02 + 0.03 * 6 / 9 = 0.04. A score of 0 still comes
    // with a font, as the Korean case shows, where no record has the collection and Arial is
    // given.
    const struct {
        std::wstring name;
        uint16_t weight;
        DescriptorFlag flags;
        CIDOrdering ordering;
        std::wstring face;
        LONG weightFound;
        bool italicFound;
        double score;
    } cases[] = {
        {L"Arial", 400, DescriptorFlag::None, CIDOrdering::Other, L"Arial", FW_NORMAL, false, 1},
        {L"ArialMT", 400, DescriptorFlag::None, CIDOrdering::Other, L"Arial", FW_NORMAL, false, 1},
        {L"Arial,BoldItalic", 400, DescriptorFlag::None, CIDOrdering::Other, L"Arial", FW_BOLD, true, 1},
        {L"Arial-ItalicMT,Italic", 400, DescriptorFlag::None, CIDOrdering::Other, L"Arial", FW_NORMAL, true, 1},
        {L"TimesNewRomanPS-BoldMT", 400, DescriptorFlag::None, CIDOrdering::Other, L"Times New Roman", FW_BOLD, false,
         0.75},
        {L"Helvetica", 400, DescriptorFlag::None, CIDOrdering::Other, L"Arial", FW_NORMAL, false, 1},
        {L"Times-Italic", 400, DescriptorFlag::None, CIDOrdering::Other, L"Times New Roman", FW_NORMAL, true, 0.75},
        // A style that the family lacks and the name does not ask for is left to likeness.
        {L"TimesNewRoman", 700, DescriptorFlag::None, CIDOrdering::Other, L"Arial", FW_BOLD, false,
         0.02 + 0.03 * 6 / 9.0},
        {L"Unknown", 400, DescriptorFlag::Serif, CIDOrdering::Other, L"Times New Roman", FW_NORMAL, false, 0.05},
        {L"Unknown", 400, DescriptorFlag::None, CIDOrdering::Japan1, L"Gothic", FW_NORMAL, false, 0.02},
        {L"Unknown", 400, DescriptorFlag::None, CIDOrdering::Korea1, L"Arial", FW_NORMAL, false, 0},
    };
    for (const auto& [name, weight, flags, ordering, face, weightFound, italicFound, score] : cases) {
        SCOPED_TRACE(testing::Message() << name.c_str() << ' ' << weight);
        // Cleared for each case, so that a face left from the case before cannot pass.
        LOGFONTW found{};
        EXPECT_NEAR(MatchFont(records, Wanted(name, weight, flags), ordering, found), score, 1e-9);
        EXPECT_EQ(GetFaceName(found), face);
        EXPECT_EQ(found.lfWeight, weightFound);
        EXPECT_EQ(found.lfItalic != 0, italicFound);
    }
}

TEST(FontMatch, GivesTextAFontThatHasLatinLetters) {
    // Both fonts are installed for the tests; the first claims Latin in its tables but has no glyph for it.
    constexpr uint32_t kLatinAndJapanese = 0x20001;
    // The code pages cannot decide, since both records have the same mask of the Latin bit 0x1 and
    // the Japanese bit 0x20000. Only the installed fonts themselves tell the two apart.
    FontRecords records;
    records.emplace(L"Droid Sans Fallback",
                    Installed(L"Droid Sans Fallback", FW_NORMAL, false, FF_SWISS, kLatinAndJapanese));
    records.emplace(L"Noto Sans CJK JP", Installed(L"Noto Sans CJK JP", FW_NORMAL, false, FF_SWISS, kLatinAndJapanese));
    FontDescription description;
    description.fontName = L"KozMinPr6N-Regular";
    description.weight = FW_NORMAL;
    LOGFONTW found{};
    for (const CIDOrdering ordering : {CIDOrdering::Japan1, CIDOrdering::Other}) {
        MatchFont(records, description, ordering, found);
        EXPECT_EQ(GetFaceName(found), L"Noto Sans CJK JP");
    }
    // The glyphs of a symbolic font may be anything, and the first of equals stays.
    description.flags = DescriptorFlag::Symbolic;
    MatchFont(records, description, CIDOrdering::Other, found);
    EXPECT_EQ(GetFaceName(found), L"Droid Sans Fallback");
}

TEST(FontMatch, GivesTextNoFontOfSymbolsThatKeepsThemAtTheLetters) {
    // The symbol font of the tests maps the codes of Latin letters to Greek ones; its PANOSE family tells it.
    constexpr uint8_t kPictorial = 5;
    FontRecords records;
    // The request has the Serif flag and this is the FF_ROMAN record, so by class alone it would
    // be the closer match, as in the Serif case of the first test. The sans serif font has to win
    // all the same.
    CFontInfo symbols = Installed(L"Standard Symbols PS", FW_NORMAL, false, FF_ROMAN);
    symbols.metrics.panose[0] = kPictorial;
    records.emplace(L"Standard Symbols PS", std::move(symbols));
    records.emplace(L"Liberation Sans", Installed(L"Liberation Sans", FW_NORMAL, false, FF_SWISS));
    FontDescription description;
    description.fontName = L"CalistoMT";
    description.weight = FW_NORMAL;
    description.flags = DescriptorFlag::Serif | DescriptorFlag::Nonsymbolic;
    LOGFONTW found{};
    MatchFont(records, description, CIDOrdering::Other, found);
    EXPECT_EQ(GetFaceName(found), L"Liberation Sans");
}

TEST(FontMatch, GivesAFontThatItsNameCallsNarrowANarrowOne) {
    FontRecords records;
    records.emplace(L"Liberation Sans", Installed(L"Liberation Sans", FW_NORMAL, false, FF_SWISS));
    CFontInfo narrow = Installed(L"Liberation Sans Narrow", FW_NORMAL, false, FF_SWISS);
    // 3 is the condensed class of the OS/2 scale, where 5 is normal. The requests name neither
    // recorded family, so the words Narrow and Condensed in them are what lead to this record.
    narrow.metrics.usWidthClass = 3;
    records.emplace(L"Liberation Sans Narrow", std::move(narrow));
    const struct {
        std::wstring name;
        uint16_t stretch;
        std::wstring face;
    } cases[] = {
        {L"ArialNarrow", kNormalStretch, L"Liberation Sans Narrow"},
        {L"Univers-CondensedBold", kNormalStretch, L"Liberation Sans Narrow"},
        {L"Verdana", kNormalStretch, L"Liberation Sans"},
        // The descriptor's own width holds over the name.
        {L"ArialNarrow", 6, L"Liberation Sans"},
    };
    for (const auto& [name, stretch, face] : cases) {
        SCOPED_TRACE(testing::Message() << name.c_str() << ' ' << stretch);
        LOGFONTW found{};
        MatchFont(records, Wanted(name, FW_NORMAL, DescriptorFlag::None, stretch), CIDOrdering::Other, found);
        EXPECT_EQ(GetFaceName(found), face);
    }
}

TEST(FontMatch, FindsInstalledFontsOfPostScriptOutlines) {
    // The CJK fonts of the tests are OpenType fonts of CFF outlines.
    CPDFFindFont finder;
    LOGFONTW found{};
    EXPECT_TRUE(finder.GetLogFont(L"Noto Sans CJK JP", found));
    EXPECT_TRUE(finder.GetLogFont(L"Liberation Sans", found));
}

/// Expects a finder that has read no font yet to choose as `everyFont`, which has read them all; answers whether
/// the new finder's choice needed only the family of the name asked for.
bool ChoosesAsEveryFont(CPDFFindFont& everyFont, const FontDescription& description, CIDOrdering ordering) {
    // Both LOGFONTs start zeroed because they are compared byte for byte below, including what
    // follows the terminator of the face name.
    LOGFONTW expected{};
    const double expectedScore = everyFont.FindFont(description, ordering, expected);
    CPDFFindFont named;
    LOGFONTW found{};
    EXPECT_EQ(named.FindFont(description, ordering, found), expectedScore);
    EXPECT_EQ(GetFaceName(found), GetFaceName(expected));
    EXPECT_EQ(std::memcmp(&found, &expected, sizeof found), 0);
    // This has to come after FindFont. The call answers true when the finder had not read every
    // font yet, so a search that fell back to the full enumeration gives false.
    return named.EnumSystemFonts();
}

TEST(FontMatch, FindsByNameOrFamilyWhatTheSearchOfEveryFontFinds) {
    CPDFFindFont everyFont;
    // Read up front as the reference. The other finder is made anew for each case, so no case
    // profits from fonts that an earlier one read.
    everyFont.EnumSystemFonts();
    const struct {
        const wchar_t* name;
        uint16_t weight;
        CIDOrdering ordering;
        bool byName;
    } cases[] = {
        {L"ArialMT", FW_NORMAL, CIDOrdering::Other, true},
        {L"Arial-BoldItalicMT", FW_NORMAL, CIDOrdering::Other, true},
        {L"Times New Roman,Bold", FW_BOLD, CIDOrdering::Other, true},
        {L"Noto Sans CJK JP", FW_NORMAL, CIDOrdering::Japan1, true},
        // Found by another spelling, an alias or the family's own name table, which only reading every font rules
        // on; or a family that lacks the collection.
        {L"CourierNewPSMT", FW_NORMAL, CIDOrdering::Other, false},
        {L"TimesNewRomanPS-BoldMT", FW_BOLD, CIDOrdering::Other, false},
        {L"Helvetica-Oblique", FW_NORMAL, CIDOrdering::Other, false},
        {L"LiberationSerif-Bold", FW_BOLD, CIDOrdering::Other, false},
        {L"Arial", FW_NORMAL, CIDOrdering::Japan1, false},
        {L"KozMinPr6N-Regular", FW_NORMAL, CIDOrdering::Japan1, false},
        {L"Unknown", FW_BOLD, CIDOrdering::Other, false},
    };
    for (const auto& [name, weight, ordering, byName] : cases) {
        SCOPED_TRACE(testing::Message() << name << ' ' << static_cast<int>(ordering));
        EXPECT_EQ(ChoosesAsEveryFont(everyFont, Wanted(name, weight, DescriptorFlag::None), ordering), byName);
    }
}

// GDI can report one face many times, for its styles and character sets; the set keeps it once.
// Names with a leading @ are the vertical forms of East Asian fonts and are left out. A nonzero
// result keeps the enumeration going, and noexcept stops an exception from unwinding through GDI.
int CALLBACK CollectFace(const LOGFONTW* logFont, const TEXTMETRICW*, DWORD, LPARAM faces) noexcept {
    const std::wstring_view face = GetFaceName(*logFont);
    if (!face.starts_with(L'@')) reinterpret_cast<std::set<std::wstring>*>(faces)->emplace(face);
    return TRUE;
}

TEST(FontMatch, FindsEachInstalledFamilyByItsNamesAsTheSearchOfEveryFontDoes) {
    LOGFONTW pattern{};
    pattern.lfCharSet = DEFAULT_CHARSET;
    std::set<std::wstring> faces;
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    EnumFontFamiliesExW(dc.Get(), &pattern, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    // Without a face the loop would not run, and the test would pass with nothing checked.
    ASSERT_FALSE(faces.empty());
    CPDFFindFont everyFont;
    everyFont.EnumSystemFonts();
    for (const std::wstring& face : faces) {
        SCOPED_TRACE(testing::Message() << face);
        // A family whose tables can be read holds the record of its face name, which a search by that name takes
        // unless the name loses words that read as a style.
        const FontDescription byFace = Wanted(face, FW_NORMAL, DescriptorFlag::None);
        LOGFONTW own{};
        const bool readable = everyFont.GetLogFont(face, own) && GetFaceName(own) == face;
        EXPECT_EQ(ChoosesAsEveryFont(everyFont, byFace, CIDOrdering::Other),
                  readable && GetSearchedName(byFace) == face);
        // Only the comparisons inside the helper count from here on; whether one family was enough
        // is not checked for these names.
        ChoosesAsEveryFont(everyFont, Wanted(face + L",Bold", FW_BOLD, DescriptorFlag::None), CIDOrdering::Other);
        ChoosesAsEveryFont(everyFont, Wanted(face, FW_NORMAL, DescriptorFlag::None), CIDOrdering::Japan1);
        std::wstring postScriptName = face;
        std::erase(postScriptName, L' ');
        std::wstring lowerCase = face;
        std::ranges::transform(lowerCase, lowerCase.begin(),
                               [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
        // Liberation Sans, for example, is asked for as "LiberationSans-Bold",
        // "LiberationSans,Italic" and "liberation sans": the spaces go from the first two and stay
        // in the lower case form.
        for (const std::wstring& name : {postScriptName + L"-Bold", postScriptName + L",Italic", lowerCase}) {
            SCOPED_TRACE(testing::Message() << name);
            ChoosesAsEveryFont(everyFont, Wanted(name, FW_NORMAL, DescriptorFlag::None), CIDOrdering::Other);
        }
    }
}

TEST(GdiFont, NamesTheFontOfADeviceContext) {
    EXPECT_EQ(GetFontNameFromDC(nullptr), L"");
    LOGFONTW description{};
    wcscpy(description.lfFaceName, L"Arial");
    // The device context is declared after the font and so is destroyed first, which matters
    // because a font should not be deleted while it is selected.
    const Win::UniqueFont font(CreateFontIndirectW(&description));
    const Win::UniqueDC dc(CreateCompatibleDC(nullptr));
    SelectObject(dc.Get(), font.Get());
    const std::wstring name = GetFontNameFromDC(dc.Get());
    // Arial may be substituted by Liberation Sans, so the PostScript name of either is accepted.
    EXPECT_TRUE(name == L"ArialMT" || name == L"LiberationSans") << name;
}

}  // namespace
}  // namespace Testing
