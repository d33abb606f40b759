/*
 * Exercises bookmark lists, link targets and named destinations through the library's public
 * interfaces. The tests open a small PDF built in memory, change it through pointers that the
 * document hands out, and compare what the lists then report. The later tests also save to a
 * scratch folder and let qpdf or pdfinfo read the file, so that an error made alike in the
 * library's writing and reading still shows. Library indices and pages count from zero while qpdf
 * counts pages from one, which is why the same target appears as two different numbers.
 */
#include <gmock/gmock.h>
#include <mvpdf/Bookmarks.h>
#include <mvpdf/NamedDests.h>
#include <mvpdf/Pages.h>
#include <mvpdf/engine/Document.h>
#include <mvpdf/engine/Outlines.h>

#include <algorithm>
#include <vector>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using testing::HasSubstr;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

// Joins the titles without a separator, so one comparison checks the order of a whole list of
// one-letter titles. An item without a title adds nothing and stays invisible here.
std::wstring Titles(IBookmarks& list) {
    std::wstring titles;
    for (uint32_t index = 0; index < list.GetCount(); ++index)
        titles += list.Get(index)->GetTitle();
    return titles;
}

/// A, B and C at the top level of a document of three pages.
void AddThree(IBookmarks& list) {
    // Add returns the index of the new item, which Get turns into the bookmark to be named. The
    // expected orders rely on Add appending.
    for (const wchar_t* title : {L"A", L"B", L"C"})
        list.Get(list.Add())->SetTitle(title);
}

// The target is a gap in the list as it stands before the item is taken out, so a move towards the
// end lands one lower. From 0 to 2, A goes in front of C: the order is BAC and the returned index
// 1. From 0 to 3 it goes behind C and gets index 2. From 1 to 2 nothing changes, and a target of 9
// is cut to the end of the list.
TEST(Bookmarks, MoveCountsTheTargetBeforeTheMove) {
    struct Case {
        uint32_t from;
        uint32_t to;
        const wchar_t* order;
        uint32_t index;
    } const cases[] = {
        {0, 3, L"BCA", 2}, {2, 0, L"CAB", 0}, {0, 2, L"BAC", 1},
        {1, 1, L"ABC", 1}, {1, 2, L"ABC", 1}, {2, 9, L"ABC", 2},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps one move from changing the start order of the next.
        LibraryDocument document;
        document.Open(PdfBuilder::Pages(3).Build());
        IBookmarks& list = *document->GetBookmarks();
        AddThree(list);
        // Taken before the move, so that IndexOf below shows the same bookmark object still
        // standing for the item in its new place.
        IBookmark* moved = list.Get(c.from);
        EXPECT_EQ(list.Move(c.from, c.to), c.index) << c.from << " to " << c.to;
        EXPECT_EQ(Titles(list), c.order) << c.from << " to " << c.to;
        EXPECT_EQ(list.IndexOf(moved), c.index);
    }
}

TEST(Bookmarks, IndicesOutsideTheListAndForeignBookmarksRaise) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IBookmarks& list = *document->GetBookmarks();
    AddThree(list);
    // The child sits under A and not at the top level, which makes it foreign to `list` in the
    // checks below.
    IBookmark* child = list.Get(0)->GetChildren()->Get(list.Get(0)->GetChildren()->Add());
    EXPECT_EQ(CodeOf([&] { list.Get(3); }), kErrorOutOfRange);
    // With three items, 3 is the gap behind the last one, yet Insert refuses it; appending is left
    // to Add. Move differs, as it takes a target beyond the end and checks its source index.
    EXPECT_EQ(CodeOf([&] { list.Insert(3); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { list.Move(3, 0); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { list.Remove(3); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { list.IndexOf(child); }), kErrorBadPtr);
    // An engine item is wrapped by the list of its parent only.
    PDFQUORVEL::IOutlineItem* first = document->GetEngineDocument(0)->GetOutlines()->GetRoot()->GetFirst();
    // Wrap must hand back the very object that Get returns, so that pointers to one item can be
    // compared.
    EXPECT_EQ(list.Wrap(first), list.Get(0));
    EXPECT_EQ(list.Get(0)->GetChildren()->Wrap(first->GetFirst()), child);
    EXPECT_EQ(CodeOf([&] { list.Wrap(first->GetFirst()); }), kErrorBadHandle);
    EXPECT_EQ(CodeOf([&] { list.Wrap(nullptr); }), kErrorBadHandle);
    // The new item has no title, so the joined titles stay ABC. Remove(0) then takes that item
    // away again, and Remove(1) takes B, which leaves AC.
    list.Insert(0);
    EXPECT_EQ(Titles(list), L"ABC");
    list.Remove(0);
    list.Remove(1);
    EXPECT_EQ(Titles(list), L"AC");
}

TEST(Bookmarks, DestinationsAndAddressesRoundTripThroughAReader) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(3).Build());
    IBookmarks& list = *document->GetBookmarks();
    IBookmark& bookmark = *list.Get(list.Add());
    // Neither of the first two characters exists in PDFDocEncoding, so the title has to reach the
    // file as Unicode text.
    bookmark.SetTitle(L"\u0416\u6771 Chapter");
    ILinkDest& link = *bookmark.GetLinkDest();
    // A new bookmark starts out using actions, and asking for its destination is an invalid use
    // until one has been set.
    EXPECT_TRUE(link.GetUseActions());
    EXPECT_EQ(CodeOf([&] { link.GetDestination(); }), kErrorInvalidUse);

    link.SetURI(L"http://example.org/a b");
    EXPECT_STREQ(link.GetURI(), L"http://example.org/a%20b");
    // A page that the document lacks is refused before the address goes.
    EXPECT_EQ(CodeOf([&] { link.SetDestination({.page = 3, .fitType = kFitPage, .zoom = 0, .rect = {}}); }),
              kErrorInvalidUse);
    EXPECT_STREQ(link.GetURI(), L"http://example.org/a%20b");

    // Page 2 is the last of the three. Setting a destination switches the link away from actions
    // and empties the address.
    link.SetDestination({.page = 2, .fitType = kFitXYZ, .zoom = 150, .rect = {10, 20, 0, 0}});
    EXPECT_FALSE(link.GetUseActions());
    EXPECT_STREQ(link.GetURI(), L"");
    const PDF_Destination read = link.GetDestination();
    EXPECT_EQ(read.page, 2);
    EXPECT_EQ(read.fitType, kFitXYZ);
    EXPECT_DOUBLE_EQ(read.zoom, 150);
    EXPECT_DOUBLE_EQ(read.rect.left, 10);
    EXPECT_DOUBLE_EQ(read.rect.top, 20);

    const Testing::ScratchFolder folder;
    folder.Write("out.pdf", document.Save());
    const std::string json = folder.Output("qpdf --json --json-key=outlines out.pdf");
    EXPECT_THAT(json, HasSubstr("\"dest\": [\n"));
    // The zero-based page 2 set above is page 3 in qpdf's count.
    EXPECT_THAT(json, HasSubstr("\"destpageposfrom1\": 3"));
    EXPECT_THAT(json, HasSubstr("\u0416\u6771 Chapter"));
}

TEST(Bookmarks, MergingKeepsBookmarksLayersAndNamedDestinations) {
    const std::string source =
        PdfBuilder::Pages(2,
                          "/Outlines 20 0 R /Names << /Dests << /Names [(\\376\\377\\004\\026) [6 0 R /Fit]] >> >> "
                          "/OCProperties << /OCGs [30 0 R] /D << /OFF [30 0 R] >> >>")
            .Object(20, "<< /First 21 0 R /Last 21 0 R /Count 1 >>")
            .Object(21, "<< /Title (second page) /Parent 20 0 R /Dest [6 0 R /Fit] >>")
            .Object(30, "<< /Type /OCG /Name (layer) >>")
            .Build();
    // Both documents come from the same bytes, so their object numbers, destination names and
    // layers coincide, and the merge has to keep them apart.
    LibraryDocument first;
    first.Open(source);
    LibraryDocument second;
    second.Open(source);
    LibraryDocument merged;
    for (LibraryDocument* from : {&first, &second}) {
        IPages& pages = *merged->GetPages();
        // Pages go in between BeginPageImport and EndPageImport, once for each source; the closing
        // call names the source and the extras to bring along.
        pages.BeginPageImport();
        for (uint32_t page = 0; page < (*from)->GetPages()->GetCount(); ++page)
            pages.InsertPage(pages.GetCount(), (*from)->GetPages()->GetPage(page), 0);
        merged->EndPageImport(&**from, kImportBookmarks | kImportLayerGroups | kImportNamedDests);
    }
    EXPECT_EQ(CodeOf([&] { merged->EndPageImport(nullptr, 0); }), kErrorBadPtr);
    IBookmarks& bookmarks = *merged->GetBookmarks();
    ASSERT_EQ(bookmarks.GetCount(), 2u);
    // The bookmark points at the second page of its source. The first source fills pages 0 and 1
    // and the second 2 and 3, so the targets become 1 and 3, which qpdf reports as 2 and 4.
    EXPECT_EQ(bookmarks.Get(0)->GetLinkDest()->GetDestination().page, 1);
    EXPECT_EQ(bookmarks.Get(1)->GetLinkDest()->GetDestination().page, 3);

    const Testing::ScratchFolder folder;
    folder.Write("merged.pdf", merged.Save());
    const std::string json = folder.Output("qpdf --json --json-key=outlines merged.pdf");
    EXPECT_THAT(json, HasSubstr("\"destpageposfrom1\": 2"));
    EXPECT_THAT(json, HasSubstr("\"destpageposfrom1\": 4"));
    const std::string dests = folder.Output("pdfinfo -dests merged.pdf");
    EXPECT_THAT(dests, HasSubstr("\xd0\x96"));
    // Rewrites the file uncompressed and without object streams, so that the layer array can be
    // found by a plain text search.
    folder.Run("qpdf --qdf --object-streams=disable merged.pdf plain.pdf");
    const std::string plain = folder.Read("plain.pdf");
    const size_t groups = plain.find("/OCGs");
    ASSERT_NE(groups, std::string::npos);
    // One group from each source.
    const std::string listed = plain.substr(groups, plain.find(']', groups) - groups);
    // An indirect reference ends in R, so the number of R's up to the closing bracket is the
    // number of groups.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 'R'), 2) << listed;
}

TEST(Bookmarks, RingsInTheOutlineAndTheNameTreeAreWalkedOnce) {
    // B follows A and A follows B; A holds itself as its child; the name tree's two nodes hold each other.
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1, "/Outlines 10 0 R /Names << /Dests 20 0 R >>")
                      .Object(10, "<< /Type /Outlines /First 11 0 R /Last 12 0 R /Count 2 >>")
                      .Object(11, "<< /Title (A) /Parent 10 0 R /Next 12 0 R /First 11 0 R /Last 11 0 R /Count 1 >>")
                      .Object(12, "<< /Title (B) /Parent 10 0 R /Next 11 0 R /Prev 11 0 R >>")
                      .Object(20, "<< /Kids [21 0 R] >>")
                      .Object(21, "<< /Kids [20 0 R] /Names [(d) [4 0 R /Fit] 7 [4 0 R /Fit]] >>")
                      .Build());
    IBookmarks& list = *document->GetBookmarks();
    const uint32_t count = list.GetCount();
    // A walk that did not notice the ring from B back to A would not end. An upper bound is enough
    // here, since the reader may drop damaged items.
    EXPECT_LE(count, 2u);
    for (uint32_t index = 0; index < count; ++index) {
        IBookmark& bookmark = *list.Get(index);
        bookmark.GetTitle();
        IBookmarks& children = *bookmark.GetChildren();
        EXPECT_LE(children.GetCount(), 2u);
    }
    // Editing has to cope with the damaged links as well: the first item goes to the end, a new
    // one is added and the first is removed.
    list.Move(0, count);
    list.Get(list.Add())->SetTitle(L"C");
    list.Remove(0);
    INamedDests& names = *document->GetNamedDests();
    // The names array pairs (d) with a destination and then the number 7 with another. A key that
    // is not a string does not count, so one name remains.
    EXPECT_EQ(names.GetCount(), 1u);
    EXPECT_EQ(names.GetDest(L"d").page, 0);
    names.SetDest(L"e", names.GetDest(L"d"));
    EXPECT_EQ(names.GetCount(), 2u);
    const Testing::ScratchFolder folder;
    folder.Write("rings.pdf", document.Save());
    // The text after << is evaluated when the check fails, so the second run of qpdf happens just
    // to show its messages.
    EXPECT_EQ(folder.Run("qpdf --check rings.pdf").exitCode, 0) << folder.Run("qpdf --check rings.pdf").out;
}

}  // namespace
