/*
 * Checks how print settings turn into a list of pages and a count of sheets, without setting up a
 * printer. The first tests call ParsePageRange, ArrangePages and ChoosePaper directly, with plain
 * values in and out. The later ones go through the print manager of a ViewerHost, which keeps its
 * settings between calls, so each expected count depends on the setters called before it.
 */
#include <gmock/gmock.h>

#include "viewer/PrintManager.h"
#include "viewer/ViewerFixture.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using testing::ElementsAre;
using testing::ElementsAreArray;
using Testing::SizedDocument;
using Testing::ViewerHost;

struct RangeCase {
    const wchar_t* text;
    std::vector<int32_t> pages;
    const wchar_t* normalized;
};

TEST(Print, RangeTextsListPagesInTheOrderWritten) {
    // Texts count pages from one, the lists from zero, here for ten pages. So 9-7 runs down
    // through 8, 7, 6, an open end reaches the first or last page, and a number past the end
    // becomes page 10, however many digits it has.
    const RangeCase cases[] = {
        {L" 1 , 3 - 5,, 9-7 ", {0, 2, 3, 4, 8, 7, 6}, L"1, 3-5, 9-7"},
        {L"8-", {7, 8, 9}, L"8-10"},
        {L"-3", {0, 1, 2}, L"1-3"},
        {L"20", {9}, L"10"},
        {L"2--4", {1, 2, 3}, L"2-4"},
        {L"x", {0}, L"1"},
        {L",,,", {}, L""},
        {L"99999999999999999999", {9}, L"10"},
    };
    for (const RangeCase& range : cases) {
        const PageRangeList list = ParsePageRange(range.text, 10);
        EXPECT_THAT(list.pages, ElementsAreArray(range.pages)) << testing::PrintToString(std::wstring(range.text));
        EXPECT_EQ(list.normalized, range.normalized);
    }
}

TEST(Print, PageModesKeepPositionsOfTheListAndDuplexInterleaves) {
    EXPECT_THAT(ArrangePages({0, 1, 2, 3, 4, 5}, kPrintOddPositions, false), ElementsAre(0, 2, 4));
    // Positions are places in the list, not page numbers: the second, fourth and sixth entries
    // here are 4, 2 and 0.
    EXPECT_THAT(ArrangePages({5, 4, 3, 2, 1, 0}, kPrintEvenPositions, false), ElementsAre(4, 2, 0));
    EXPECT_THAT(ArrangePages({0, 1, 2}, kPrintAllPages, true), ElementsAre(2, 1, 0));
    // Fronts come first, then the backs from last to first. Five pages leave the third sheet
    // without a back, so a blank leads the backs.
    EXPECT_THAT(ArrangePages({0, 1, 2, 3, 4}, kPrintManualDuplex, true), ElementsAre(0, 2, 4, kBlankPage, 3, 1));
    EXPECT_THAT(ArrangePages({0, 1, 2, 3}, kPrintManualDuplex, false), ElementsAre(0, 2, 3, 1));
    EXPECT_THAT(ArrangePages({0}, kPrintManualDuplex, false), ElementsAre(0));
}

TEST(Print, PapersMatchEitherWayRoundWithinHalfAMillimetreAndAHalf) {
    // Sizes are in tenths of a millimetre, as in DEVMODE: Letter is 215.9 by 279.4 mm.
    const Paper letter{DMPAPER_LETTER, 2159, 2794, DMORIENT_PORTRAIT};
    const Paper a4{DMPAPER_A4, 2100, 2970, DMORIENT_PORTRAIT};
    const Paper turnedA4{DMPAPER_A4, 2970, 2100, DMORIENT_PORTRAIT};
    const Paper custom{DMPAPER_USER, 0, 0, DMORIENT_PORTRAIT};
    EXPECT_EQ(ChoosePaper(letter, {letter, a4}, 2100, 2970), a4);
    EXPECT_EQ(ChoosePaper(letter, {turnedA4}, 2100, 2970), turnedA4);
    EXPECT_EQ(ChoosePaper(letter, {a4}, 2160, 2790), letter);
    EXPECT_EQ(ChoosePaper(letter, {a4}, 1000, 1000), letter);
    // Only a list with a custom paper takes on the size asked for; above, an unmatched size keeps
    // the current paper.
    EXPECT_EQ(ChoosePaper(letter, {custom, a4}, 1000, 1200), (Paper{DMPAPER_USER, 1000, 1200, DMORIENT_PORTRAIT}));
}

TEST(Print, SettingsAreClampedAndSheetsCounted) {
    SizedDocument document(std::vector<MV_PDF_LIB::PDF_Size>(9, {100, 100}));
    ViewerHost host;
    host.layout->SetDocument(&document);
    IPrintManager& print = *host.layout->GetPrintManager();
    EXPECT_EQ(print.SetNUpRows(0), 1);
    EXPECT_EQ(print.SetNUpRows(12), 8);
    EXPECT_EQ(print.SetNUpColumns(2), 2);
    print.SetIntensity(150);
    EXPECT_EQ(print.GetIntensity(), 100);
    print.SetNUpRows(2);
    print.SetUsePageRange(true);
    print.SetPageRange(L"1-9");
    // The grid is 2 by 2 by now but not yet turned on, so nine pages take nine sheets; with it on,
    // nine pages at four a sheet take three.
    EXPECT_EQ(print.GetSheetCount(), 9u);
    print.SetNUp(true);
    EXPECT_EQ(print.GetSheetCount(), 3u);
    // Manual duplex ignores the grid and needs an even number of sheets.
    print.SetPageMode(kPrintManualDuplex);
    EXPECT_EQ(print.GetSheetCount(), 10u);
}

TEST(Print, AListMadeForAnotherDocumentReachesNoPagePastTheLast) {
    SizedDocument large(std::vector<MV_PDF_LIB::PDF_Size>(10, {100, 100}));
    SizedDocument small(std::vector<MV_PDF_LIB::PDF_Size>(3, {100, 100}));
    ViewerHost host;
    host.layout->SetDocument(&large);
    CPrintManager& print = *static_cast<CPrintManager*>(host.layout->GetPrintManager());
    print.SetUsePageRange(true);
    print.SetPageRange(L"2-10");
    EXPECT_EQ(print.GetSheetCount(), 9u);
    host.layout->SetDocument(&small);
    // Of the range 2-10 only pages 2 and 3 exist in the smaller document, so sheet index 2 below
    // is past the end.
    EXPECT_EQ(print.GetSheetCount(), 2u);
    const std::unique_ptr<Gdiplus::Bitmap> preview(print.PrintPreview(1, 100, 100, nullptr, 0xFFFFFF, 0xFFFFFF));
    EXPECT_EQ(preview, nullptr);  // no printer chosen: no paper to preview on
    EXPECT_EQ(print.PrintPreview(2, 100, 100, nullptr, 0xFFFFFF, 0xFFFFFF), nullptr);
}

}  // namespace
