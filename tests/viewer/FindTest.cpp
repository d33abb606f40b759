/*
 * Checks text search at two levels: SearchText on bare strings, then the layout's find manager on
 * documents shown in a viewer host. The manager keeps its text, direction, case setting and last
 * result between calls, so the order of the calls in a test matters. Find(false) starts from the
 * current page, while Find(true) goes on from the last result.
 */
#include <gmock/gmock.h>
#include <mvpdf/Exceptions.h>

#include "text/Selection.h"
#include "viewer/DocumentManager.h"
#include "viewer/FindManager.h"
#include "viewer/ViewerFixture.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using Testing::PdfBuilder;
using Testing::ViewerHost;

struct SearchCase {
    const wchar_t* text;
    const wchar_t* pattern;
    // Exclusive: a forward search tries start + 1 first, so -1 covers the whole text, and a
    // backward one takes only matches that begin before it. In "aaa", "aa" from 0 gives 1, so
    // matches may overlap.
    long long start;
    bool backward;
    bool matchCase;
    // Empty when nothing matches, since 0 is a valid match position.
    std::optional<size_t> found;
};

TEST(Find, PageTextsAreSearchedFromAPositionEitherWay) {
    const SearchCase cases[] = {
        {L"aaa", L"aa", -1, false, true, 0},
        {L"aaa", L"aa", 0, false, true, 1},
        {L"aaa", L"aa", 1, false, true, std::nullopt},
        {L"one Two one", L"one", 11, true, true, 8},
        {L"one Two one", L"one", 8, true, true, 0},
        {L"one Two one", L"two", -1, false, true, std::nullopt},
        {L"one Two one", L"two", -1, false, false, 4},
        {L"", L"x", -1, false, false, std::nullopt},
        {L"x", L"", -1, false, false, std::nullopt},
        // On from a match on the last character finds nothing more; back from beyond the end starts at the end.
        {L"aba", L"a", 2, false, true, std::nullopt},
        {L"aba", L"a", 9, true, true, 2},
    };
    for (const SearchCase& search : cases)
        EXPECT_EQ(SearchText(search.text, search.pattern, search.start, search.backward, search.matchCase),
                  search.found)
            << testing::PrintToString(std::wstring(search.text)) << " " << search.start;
}

TEST(Find, MatchesAreFoundPageByPageWithoutWrappingAround) {
    const auto document = Testing::OpenDocument(PdfBuilder::Pages(4));
    ViewerHost host(400, 300);
    host.layout->SetDocument(document->GetPages());
    IFindManager& find = *host.layout->GetFindManager();
    // With no text set yet, Find reports no match instead of throwing.
    EXPECT_FALSE(find.Find(false, nullptr));
    find.SetText(L"page 3");
    ASSERT_TRUE(find.Find(false, nullptr));
    EXPECT_EQ(find.GetResultPage(), 2u);
    EXPECT_EQ(find.GetResultIndex(), 0u);
    EXPECT_EQ(host.layout->GetCurrentPage(), 2u);
    // The match is the selection, in the page's top-left coordinates.
    CSelection quads;
    find.GetResultQuads(&quads);
    EXPECT_GT(quads.GetQuadCount(), 0u);
    // On from there: nothing further on, and the result stays.
    EXPECT_FALSE(find.Find(true, nullptr));
    EXPECT_EQ(find.GetResultPage(), 2u);
    // Backwards from the last page's end.
    host.layout->SetCurrentPage(3);
    find.SetText(L"Page");
    find.SetBackward(true);
    ASSERT_TRUE(find.Find(false, nullptr));
    EXPECT_EQ(find.GetResultPage(), 3u);
    // Each page holds the word once, so the next match backwards is on the page before.
    ASSERT_TRUE(find.Find(true, nullptr));
    EXPECT_EQ(find.GetResultPage(), 2u);
    find.SetMatchCase(true);
    find.SetText(L"PAGE");
    // The search still runs backwards here; only the case setting rules out a match, as "page 3"
    // and "Page" were both found without it.
    EXPECT_FALSE(find.Find(false, nullptr));
}

TEST(Find, AReplacedMatchStaysTheResultAndTheSearchGoesOnBehindItsStart) {
    const auto document = Testing::OpenDocument(Testing::TextPage("one two one"));
    ViewerHost host(400, 300);
    host.layout->SetDocument(document->GetPages());
    IFindManager& find = *host.layout->GetFindManager();
    find.SetText(L"one");
    ASSERT_TRUE(find.Find(false, nullptr));
    ASSERT_EQ(find.Replace(L"three"), 0);
    EXPECT_EQ(find.GetResultIndex(), 0u);
    CSelection quads;
    find.GetResultQuads(&quads);
    // One quad for each letter of "three", so the quads follow the replacement and not the
    // searched word.
    EXPECT_EQ(quads.GetQuadCount(), 5u);
    EXPECT_EQ(host.layout->GetDocumentManager()->GetPageText(0).substr(0, 9), L"three two");
    // On from one past the replacement's start, in the page's new text.
    ASSERT_TRUE(find.Find(true, nullptr));
    // The text is now "three two one", where the second "one" has moved from 8 to 10.
    EXPECT_EQ(find.GetResultIndex(), 10u);
}

TEST(Find, ACallbackStopsTheSearchAndAResetForgetsTheResult) {
    struct Stop final : IFindCallback {
        // Returning true ends the search, so Find fails although page 3 holds the text.
        bool OnSearchPage(unsigned) override { return true; }
    } stop;
    const auto document = Testing::OpenDocument(PdfBuilder::Pages(3));
    ViewerHost host(400, 300);
    host.layout->SetDocument(document->GetPages());
    IFindManager& find = *host.layout->GetFindManager();
    find.SetText(L"Page 3");
    EXPECT_FALSE(find.Find(false, &stop));
    EXPECT_EQ(find.GetResultPage(), kNoPage);
    // Without a result the page reads as kNoPage, but asking for the index throws.
    EXPECT_THROW(find.GetResultIndex(), MV_PDF_LIB::IExceptionInvalidUse);
    // The null pointer is reported ahead of the missing result.
    EXPECT_THROW(find.GetResultQuads(nullptr), MV_PDF_LIB::IExceptionBadPtr);
    EXPECT_THROW(find.SetText(nullptr), MV_PDF_LIB::IExceptionPDF);
    // The refused null left "Page 3" in place as the search text.
    ASSERT_TRUE(find.Find(false, nullptr));
    find.Reset();
    EXPECT_EQ(find.GetResultPage(), kNoPage);
    EXPECT_THROW(find.Replace(L"x"), MV_PDF_LIB::IExceptionInvalidUse);
}

}  // namespace
