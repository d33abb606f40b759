/*
 * Checks the outline tree through the engine's item interface and, underneath, the dictionaries
 * that hold its links and counts. One set of tests edits trees or opens damaged ones, and another
 * reads and writes the destinations of items. The import tests copy a source tree into a target
 * and look at where the bookmarks lead, which depends on a page map or a page update batch. An
 * item is created loose and joins the tree only when it is inserted under a parent.
 */
#include <gtest/gtest.h>

#include <mvpdf/engine/Outlines.h>
#include <mvpdf/engine/Pages.h>

#include "document/Outlines.h"
#include "document/PageUpdateBatch.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;
using PDFQUORVEL::IOutlineItem;

// The length comes from the BSTR itself and not from a terminator. A null BSTR has length 0 and
// may be freed, so an item without a title gives empty text.
std::wstring Title(IOutlineItem* item) {
    BSTR title = item->GetTitle();
    std::wstring text(title, SysStringLen(title));
    SysFreeString(title);
    return text;
}

// Titles are joined without a separator, so tests use short, distinct ones and can compare order
// and content in one string.
std::wstring Titles(IOutlineItem& parent) {
    std::wstring titles;
    for (unsigned index = 0; index < parent.GetChildCount(); ++index)
        titles += Title(parent.GetChild(index));
    return titles;
}

// The item has no parent yet, which is why IndexOfChild answers -1 for one that was never
// inserted.
IOutlineItem* NewItem(CPDFDocument& document, const wchar_t* title) {
    IOutlineItem* item = document.GetOutlines()->CreateItem();
    item->SetTitle(title);
    return item;
}

/// Walks the chain both ways and checks the links that every reader relies on.
void ExpectWellFormed(IOutlineItem& parent) {
    CPDFDictionary& dictionary = *GetOutlineDictionary(&parent);
    const unsigned count = parent.GetChildCount();
    IOutlineItem* previous = nullptr;
    for (unsigned index = 0; index < count; ++index) {
        IOutlineItem* child = parent.GetChild(index);
        EXPECT_EQ(child->GetPrev(), previous);
        EXPECT_EQ(GetOutlineDictionary(child)->GetDictionary("Parent"), &dictionary);
        previous = child;
    }
    // After the loop this is the last child seen, or still null for an empty parent, so an empty
    // list must have neither first nor last.
    EXPECT_EQ(parent.GetLast(), previous);
    EXPECT_EQ(parent.GetFirst(), count ? parent.GetChild(0) : nullptr);
}

TEST(OutlineItems, InsertionAndRemovalKeepTheLinks) {
    CPDFDocument document;
    IOutlineItem& root = *document.GetOutlines()->GetRoot();
    IOutlineItem* first = NewItem(document, L"1");
    IOutlineItem* second = NewItem(document, L"2");
    IOutlineItem* third = NewItem(document, L"3");
    root.InsertChild(first, 0);
    // An index past the end appends: 5 puts the second item after the first. Inserting the third
    // at 1 then pushes the second back, which gives 1, 3, 2.
    root.InsertChild(second, 5);
    root.InsertChild(third, 1);
    EXPECT_EQ(Titles(root), L"132");
    EXPECT_EQ(GetOutlineDictionary(&root)->GetIntOr("Count"), 3);
    ExpectWellFormed(root);
    EXPECT_EQ(root.IndexOfChild(second), 2);
    EXPECT_EQ(root.GetChild(5), nullptr);
    EXPECT_EQ(root.IndexOfChild(NewItem(document, L"x")), -1);

    // The removals cover the end, the front and the only child in turn, since each changes
    // different links: the parent's /Last, its /First, and then both. The removed item is handed
    // back.
    EXPECT_EQ(root.RemoveChild(second), second);
    EXPECT_EQ(Titles(root), L"13");
    ExpectWellFormed(root);
    root.RemoveChild(first);
    ExpectWellFormed(root);
    root.RemoveChild(third);
    EXPECT_EQ(root.GetChildCount(), 0u);
    ExpectWellFormed(root);
    // The default of -1 tells a stored 0 from a missing entry: /Count is kept when the list
    // becomes empty.
    EXPECT_EQ(GetOutlineDictionary(&root)->GetIntOr("Count", -1), 0);

    // Clearing the list leaves the former children as they were.
    root.InsertChild(first, 0);
    root.InsertChild(second, 1);
    EXPECT_EQ(first->GetNext(), second);
    root.ClearChildren();
    EXPECT_EQ(root.GetChildCount(), 0u);
    EXPECT_EQ(root.GetFirst(), nullptr);
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(GetOutlineDictionary(second)->GetDictionary("Parent"), GetOutlineDictionary(&root));
}

// A negative /Count marks a closed item and its size gives the number of children. Inserting into
// -2 must give -3 and removing must give -2 again; plain addition would give -1 and lose a child
// from the count.
TEST(OutlineItems, AClosedItemStaysClosedAndCountsItsNewChildren) {
    CPDFDocument document;
    IOutlineItem& root = *document.GetOutlines()->GetRoot();
    IOutlineItem* closed = NewItem(document, L"closed");
    root.InsertChild(closed, 0);
    CPDFDictionary& dictionary = *GetOutlineDictionary(closed);
    closed->InsertChild(NewItem(document, L"a"), 0);
    closed->InsertChild(NewItem(document, L"b"), 1);
    dictionary.SetNumber("Count", -2);
    closed->InsertChild(NewItem(document, L"c"), 2);
    EXPECT_EQ(dictionary.GetIntOr("Count"), -3);
    closed->RemoveChild(closed->GetChild(0));
    EXPECT_EQ(dictionary.GetIntOr("Count"), -2);
}

// The top level runs 6, 7, 8 and back to 6, and the child 9 names itself as next. Each walk must
// stop at the first item it has already met, which gives three children and one child. Object 8
// has a name where its title should be a string, so it adds no text and the titles read "ab".
TEST(OutlineItems, ChainsThatLoopEndAndRepairRestoresTheBackLinks) {
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "", "/Outlines 5 0 R")
                                     .Object(5, "<< /First 6 0 R /Last 6 0 R /Count 3 >>")
                                     .Object(6, "<< /Title (a) /Next 7 0 R /First 9 0 R /Last 7 0 R >>")
                                     .Object(7, "<< /Title (b) /Next 8 0 R >>")
                                     .Object(8, "<< /Title /NotAString /Next 6 0 R >>")
                                     .Object(9, "<< /Title (child) /Next 9 0 R >>"));
    IOutlineItem& root = *document->GetOutlines()->GetRoot();
    EXPECT_EQ(root.GetChildCount(), 3u);
    EXPECT_EQ(Titles(root), L"ab");
    EXPECT_EQ(root.GetChild(0)->GetChildCount(), 1u);
    // The file has no /Prev entries, and both /Last entries name the wrong item. The repair
    // derives them from the /Next chain: the last item reached becomes /Last.
    root.RepairLinks();
    EXPECT_EQ(root.GetLast(), root.GetChild(2));
    EXPECT_EQ(root.GetChild(1)->GetPrev(), root.GetChild(0));
    EXPECT_EQ(root.GetChild(0)->GetPrev(), nullptr);
    EXPECT_EQ(root.GetChild(0)->GetLast(), root.GetChild(0)->GetChild(0));
}

// Starting from the first child for each index would take about 200 million steps for 20000 items.
// No time is asserted, so such a walk would show only as a very slow test.
TEST(OutlineItems, ALongOutlineIsWalkedByIndexInLinearTime) {
    CPDFDocument document;
    IOutlineItem& root = *document.GetOutlines()->GetRoot();
    constexpr unsigned kItems = 20000;
    for (unsigned index = 0; index < kItems; ++index)
        root.InsertChild(document.GetOutlines()->CreateItem(), index);
    unsigned reached = 0;
    for (unsigned index = 0; index < root.GetChildCount(); ++index)
        reached += root.GetChild(index) != nullptr;
    EXPECT_EQ(reached, kItems);
    root.RepairLinks();
}

TEST(OutlineItems, DestinationsAndAddresses) {
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "", "/Outlines 5 0 R")
                                     .Object(5, "<< /First 6 0 R /Last 6 0 R /Count 1 >>")
                                     .Object(6, "<< /Title (a) /A 7 0 R >>")
                                     .Object(7, "<< /S /URI /URI (http://example.org/) /Next 8 0 R >>")
                                     .Object(8, "<< /S /GoTo /D [3 0 R /FitH 150] /Next 7 0 R >>"));
    IOutlineItem& item = *document->GetOutlines()->GetRoot()->GetChild(0);
    EXPECT_FALSE(item.HasDest());
    DOM::Actions::Destination destination;
    // With false only the item's own /Dest is read, and there is none. With true the actions are
    // followed too: the first is a /URI, its /Next is the /GoTo, and that leads back to the first,
    // so the search must also end on a loop.
    item.GetDestination(&destination, false);
    EXPECT_EQ(destination.page, nullptr);
    item.GetDestination(&destination, true);
    EXPECT_EQ(destination.page, document->GetPageAt(0));
    EXPECT_EQ(destination.fit, DOM::Actions::Fit::Width);
    EXPECT_EQ(destination.top, 150);
    BSTR uri = item.GetURI();
    EXPECT_STREQ(uri, L"http://example.org/");
    SysFreeString(uri);

    // Four different numbers are used so that two edges swapped on writing or reading would show.
    destination = {.page = document->GetPageAt(0),
                   .fit = DOM::Actions::Fit::Rectangle,
                   .left = 1,
                   .top = 4,
                   .right = 3,
                   .bottom = 2};
    item.SetDestination(&destination);
    DOM::Actions::Destination read;
    item.GetDestination(&read, false);
    EXPECT_EQ(read.left, 1);
    EXPECT_EQ(read.bottom, 2);
    EXPECT_EQ(read.right, 3);
    EXPECT_EQ(read.top, 4);

    // A named destination is read whether the file gives it as a string or as a name.
    item.SetDestName(L"\u4e2d-chapter");
    BSTR name = item.GetDestName();
    EXPECT_STREQ(name, L"\u4e2d-chapter");
    SysFreeString(name);
    GetOutlineDictionary(&item)->SetName("Dest", "Plain");
    name = item.GetDestName();
    EXPECT_STREQ(name, L"Plain");
    SysFreeString(name);
    // Null removes the destination, and the name then reads back as null and not as an empty
    // string.
    item.SetDestName(nullptr);
    EXPECT_FALSE(item.HasDest());
    EXPECT_EQ(item.GetDestName(), nullptr);
}

// A string is looked up in the name tree and a name in the catalog's older /Dests dictionary. The
// tree leads to object 30, which wraps its array in /D, so that form must be unwrapped. The third
// item takes the same name from its action, and an unknown name gives no page.
TEST(OutlineItems, NamedDestinationsLeadWhereTheDocumentSends) {
    auto document =
        OpenDocument(PdfBuilder::Pages(2,
                                       "/Outlines 20 0 R /Names << /Dests << /Names [(chap) 30 0 R] >> >> "
                                       "/Dests << /old [6 0 R /FitH 100] >>")
                         .Object(20, "<< /First 21 0 R /Last 24 0 R /Count 4 >>")
                         .Object(21, "<< /Title (string) /Parent 20 0 R /Next 22 0 R /Dest (chap) >>")
                         .Object(22, "<< /Title (name) /Parent 20 0 R /Next 23 0 R /Dest /old >>")
                         .Object(23, "<< /Title (action) /Parent 20 0 R /Next 24 0 R /A << /S /GoTo /D (chap) >> >>")
                         .Object(24, "<< /Title (unknown) /Parent 20 0 R /Dest (none) >>")
                         .Object(30, "<< /D [4 0 R /XYZ 10 20 0] >>"));
    IOutlineItem& root = *document->GetOutlines()->GetRoot();
    // A fresh destination for each call keeps a page found earlier from hiding a failed lookup.
    const auto destinationOf = [&](unsigned index) {
        DOM::Actions::Destination destination;
        root.GetChild(index)->GetDestination(&destination, true);
        return destination;
    };
    EXPECT_EQ(destinationOf(0).page, document->GetPageAt(0));
    EXPECT_EQ(destinationOf(0).top, 20);
    EXPECT_EQ(destinationOf(1).page, document->GetPageAt(1));
    EXPECT_EQ(destinationOf(1).fit, DOM::Actions::Fit::Width);
    EXPECT_EQ(destinationOf(2).page, document->GetPageAt(0));
    EXPECT_EQ(destinationOf(3).page, nullptr);
}

/// Two pages and a bookmark to each; the second is closed and has a child that leads by a go-to action.
PdfBuilder SourceWithOutline() {
    return PdfBuilder::Pages(2, "/Outlines 20 0 R")
        .Object(20, "<< /First 21 0 R /Last 22 0 R /Count 2 >>")
        .Object(21, "<< /Title (one) /Parent 20 0 R /Next 22 0 R /Dest [4 0 R /XYZ 10 100 0] >>")
        .Object(22,
                "<< /Title (two) /Parent 20 0 R /Prev 21 0 R /Dest [6 0 R /Fit] /First 23 0 R /Last 23 0 R "
                "/Count -1 >>")
        .Object(23, "<< /Title (\\376\\377\\004\\026\\147\\161) /Parent 22 0 R /A << /S /GoTo /D [6 0 R /Fit] >> >>");
}

TEST(OutlineImport, IntoADocumentWithoutOutlinesTheWholeTreeComesOver) {
    auto source = OpenDocument(SourceWithOutline());
    auto target = OpenDocument(PdfBuilder::Pages(1));
    source->GetOutlines()->ImportOutlines(target->GetOutlines(), nullptr);
    IOutlineItem& root = *target->GetOutlines()->GetRoot();
    EXPECT_EQ(Titles(root), L"onetwo");
    EXPECT_EQ(Title(root.GetChild(1)->GetChild(0)), L"\u0416\u6771");
    // No page map and no batch: the destinations lose their pages.
    DOM::Actions::Destination destination;
    root.GetChild(0)->GetDestination(&destination, false);
    EXPECT_EQ(destination.page, nullptr);
}

// Sends every source page to the target's first page and halves the coordinates. The returned
// number is a page index in the target, and the matrix is applied to the destination's point: 10
// and 100 become 5 and 50.
class HalvingToFirstPage final : public PDFQUORVEL::IPageMap {
public:
    int MapPage(int, Gdiplus::Matrix* transform) override {
        transform->Scale(0.5f, 0.5f);
        return 0;
    }
};

TEST(OutlineImport, AppendsToTheTargetRootAndMapsDestinations) {
    auto source = OpenDocument(SourceWithOutline());
    auto target = OpenDocument(PdfBuilder::Pages(1, "/Outlines 10 0 R")
                                   .Object(10, "<< /First 11 0 R /Last 11 0 R /Count 1 >>")
                                   .Object(11, "<< /Title (own) /Parent 10 0 R >>"));
    HalvingToFirstPage map;
    source->GetOutlines()->ImportOutlines(target->GetOutlines(), &map);
    IOutlineItem& root = *target->GetOutlines()->GetRoot();
    EXPECT_EQ(Titles(root), L"ownonetwo");
    // The target's own item and the two imported ones make 3. The child of "two" is not counted,
    // because that item is closed.
    EXPECT_EQ(GetOutlineDictionary(&root)->GetIntOr("Count"), 3);
    ExpectWellFormed(root);

    DOM::Actions::Destination destination;
    root.GetChild(1)->GetDestination(&destination, false);
    EXPECT_EQ(destination.page, target->GetPageAt(0));
    EXPECT_EQ(destination.left, 5);
    EXPECT_EQ(destination.top, 50);
    // This child leads by an action, so the map has to be applied to actions as well as to /Dest.
    root.GetChild(2)->GetChild(0)->GetDestination(&destination, true);
    EXPECT_EQ(destination.page, target->GetPageAt(0));
}

// Only the source's second page is copied, but both bookmarks come over. The batch knows which
// page became which copy, so no page map is needed: the second bookmark finds the copy, and the
// first keeps no page.
TEST(OutlineImport, ABatchLeadsBookmarksToTheCopiedPages) {
    auto source = OpenDocument(SourceWithOutline());
    CPDFDocument target;
    target.BeginPageUpdate(false);
    target.InsertPage(source->GetPageAt(1), 0, 0);
    target.EndPageUpdate(source.get(), {.outlines = true});
    IOutlineItem& root = *target.GetOutlines()->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 2u);
    DOM::Actions::Destination destination;
    root.GetChild(0)->GetDestination(&destination, false);
    EXPECT_EQ(destination.page, nullptr);
    root.GetChild(1)->GetDestination(&destination, false);
    EXPECT_EQ(destination.page, target.GetPageAt(0));
}

}  // namespace
}  // namespace Testing
