/*
 * Exercises adding, moving, importing, labelling, resizing and placing pages through the library's
 * interfaces. The tests build small PDFs or metafiles in memory, change a document and then look
 * at the result through the interface, in the saved bytes or with pdftotext. Page widths serve as
 * identities, so one string can show a whole page order. Refused calls are compared by error code,
 * in places followed by a check that nothing changed. Indices in the interface start at 0, while
 * pdftotext counts pages from 1.
 */
#include <windows.h>

#include <gdiplus.h>
#include <gmock/gmock.h>
#include <mvpdf/Annotations.h>
#include <mvpdf/Bookmarks.h>
#include <mvpdf/Drawing.h>
#include <mvpdf/LayerGroups.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include <algorithm>
#include <string>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

/// The pages' widths, which tell the pages of PdfBuilder::Pages apart: 200 + their first index.
std::string Order(IPages& pages) {
    std::string order;
    for (uint32_t index = 0; index < pages.GetCount(); ++index) {
        // A page from another source shows up with its own difference: a width of 202 gives "2",
        // and one of 595 gives "395".
        order += std::to_string(static_cast<int>(pages.GetPageSize(index).width) - 200);
    }
    return order;
}

TEST(Pages, APageThatCannotBeLoadedLateIsOutOfRangeAndTheOthersStay) {
    // The pages lie far apart in a stream that the document reads in place, and the host then cuts the stream short
    // in front of page 1, so that pages 1 and 2, not loaded yet, can no longer be.
    const std::string padding(70'000, ' ');
    PdfBuilder builder = PdfBuilder::Pages(3);
    builder.Object(5, Testing::StreamText("", padding + "(Page 1) Tj"));
    builder.Object(7, Testing::StreamText("", padding + "(Page 2) Tj"));
    const std::string file = builder.Build();
    IStream* stream = Testing::MemoryStream(file);
    LibraryDocument document;
    // Set before the stream is opened, so that opening leaves the pages unread until a call asks
    // for them.
    document->SetLoadOnDemand(true);
    document->OpenStream(stream, nullptr, nullptr, nullptr);
    ULARGE_INTEGER kept;
    // The cut falls at the start of object 6, so the file loses that object and all that follows
    // it, the cross-reference data included.
    kept.QuadPart = file.find("6 0 obj");
    stream->SetSize(kept);

    IPages& pages = *document->GetPages();
    // The count is still 3 after the cut: it does not depend on the pages being loadable.
    ASSERT_EQ(pages.GetCount(), 3u);
    EXPECT_EQ(CodeOf([&] { pages.GetPage(1); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { pages.MovePage(1, 0); }), kErrorOutOfRange);
    // A bookmark that is to point at the lost page is refused with a different code than the page
    // calls: invalid use, not out of range.
    IBookmark& bookmark = *document->GetBookmarks()->Get(document->GetBookmarks()->Add());
    EXPECT_EQ(CodeOf([&] {
                  bookmark.GetLinkDest()->SetDestination({.page = 1, .fitType = kFitPage, .zoom = 0, .rect = {}});
              }),
              kErrorInvalidUse);
    // The refused calls have neither dropped the unreadable pages nor harmed page 0, which was not
    // asked for before the cut.
    EXPECT_EQ(pages.GetCount(), 3u);
    EXPECT_EQ(pages.GetPage(0)->GetWidth(), 200);
    stream->Release();
}

TEST(Pages, MovePageTakesThePageBeforeTheOneNamed) {
    // The target index counts pages as they stand before the move, while the returned index counts
    // them afterwards. Moving 0 before 2 takes the page out first, so old page 1 slides to 0 and
    // the moved page lands at 1, giving "102".
    const struct {
        uint32_t from;
        uint32_t to;
        uint32_t landsAt;
        const char* order;
    } cases[] = {
        {1, 5, 2, "021"},                                      // past the end: to the end
        {2, 0, 0, "201"}, {0, 2, 1, "102"}, {1, 1, 1, "012"},  // before itself: it stays
        {1, 2, 1, "012"},                                      // before its successor: it stays too
    };
    for (const auto& test : cases) {
        // A fresh document for each case keeps one move from changing the starting order of the
        // next.
        LibraryDocument document;
        document.Open(PdfBuilder::Pages(3).Build());
        IPages& pages = *document->GetPages();
        EXPECT_EQ(pages.MovePage(test.from, test.to), test.landsAt) << test.from << " to " << test.to;
        EXPECT_EQ(Order(pages), test.order) << test.from << " to " << test.to;
    }
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(3).Build());
    // The source index has to exist, unlike the target, which may lie past the end.
    EXPECT_EQ(CodeOf([&] { document->GetPages()->MovePage(3, 0); }), kErrorOutOfRange);
}

TEST(Pages, AddInsertAndRemoveKeepTheWrappersRight) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(3).Build());
    IPages& pages = *document->GetPages();
    // A page without width is refused and adds nothing, since the next call still returns 3 as the
    // new index.
    EXPECT_EQ(CodeOf([&] { pages.AddPage(0, 100); }), kErrorInvalidUse);
    EXPECT_EQ(pages.AddPage(595, 842), 3u);
    EXPECT_EQ(pages.GetPageSize(3).height, 842);

    // Asking twice for a page gives the same pointer, so hosts may compare pages by address. The
    // pointer also outlives the removal of an earlier page: its index falls from 3 to 2.
    IPage* last = pages.GetPage(3);
    EXPECT_EQ(pages.GetPage(3), last);
    EXPECT_EQ(pages.IndexOf(last), 3u);
    pages.RemovePage(0);
    EXPECT_EQ(pages.IndexOf(last), 2u);
    EXPECT_EQ(pages.GetCount(), 3u);
    // The pages left are 201, 202 and 595 wide, which reads as "1", "2" and "395".
    EXPECT_EQ(Order(pages), "12395");

    LibraryDocument other;
    other.Open(PdfBuilder::Pages(2).Build());
    // A page belonging to another document has no index here and is an error, not a special return
    // value.
    EXPECT_EQ(CodeOf([&] { pages.IndexOf(other->GetPages()->GetPage(0)); }), kErrorBadPtr);
    pages.InsertPage(3, other->GetPages()->GetPage(1), 0);  // equal to the count: appends
    // The append above made the count 4, so 4 would still be accepted and 5 is the first index
    // refused.
    EXPECT_EQ(CodeOf([&] { pages.InsertPage(5, other->GetPages()->GetPage(1), 0); }), kErrorOutOfRange);
    // A missing source page is reported as a bad handle, whereas a foreign page given to IndexOf
    // is a bad pointer.
    EXPECT_EQ(CodeOf([&] { pages.InsertPage(0, nullptr, 0); }), kErrorBadHandle);
    EXPECT_EQ(Order(pages), "123951");
    // Inserting copies the page, so the source document keeps both of its own.
    EXPECT_EQ(other->GetPages()->GetCount(), 2u);

    // The copy survives its source and the save.
    LibraryDocument copy;
    copy.Open(document.Save());
    EXPECT_EQ(Order(*copy->GetPages()), "123951");
}

TEST(Pages, AnImportCountsThePagesThatWaitInIt) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    LibraryDocument other;
    other.Open(PdfBuilder::Pages(2).Build());
    IPages& pages = *document->GetPages();
    // Between begin and end, inserted pages are queued but already count for the range check. With
    // 1 page present, inserting at 1 and then at 2 is valid only because the first insert is
    // counted.
    document->BeginPageImport();
    pages.InsertPage(1, other->GetPages()->GetPage(0), 0);
    pages.InsertPage(2, other->GetPages()->GetPage(1), 0);
    // One page and two waiting ones make 3, the highest index accepted; 4 is beyond it.
    EXPECT_EQ(CodeOf([&] { pages.InsertPage(4, other->GetPages()->GetPage(1), 0); }), kErrorOutOfRange);
    document->EndPageImport(&*other, 0);
    // The document's own page comes first, then the two imported ones in the order they were
    // queued, with widths 200, 200 and 201.
    EXPECT_EQ(Order(pages), "001");
}

TEST(Pages, LabelAndThumbnailRanges) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(4).Build());
    IPages& pages = *document->GetPages();
    PDF_PageLabel label{};
    // A start value that no page of this document can have shows that the call really writes 0.
    uint32_t start = 99;
    pages.GetPageLabel(2, &label, &start);
    EXPECT_EQ(label.style, kNumberingDecimal);
    EXPECT_EQ(label.firstNumber, 1);
    EXPECT_EQ(start, 0u);

    PDF_PageLabel roman{kNumberingLowerRoman, L"", 1};
    wcscpy(roman.prefix, L"A-");
    // Both ends of the range are included. Pages 1 and 2 become "A-i" and "A-ii", while page 3
    // goes back to the decimal label it had before, "4", and does not restart at 1.
    pages.SetPageLabel(1, 2, &roman);
    EXPECT_STREQ(pages.GetPageLabelText(0), L"1");
    EXPECT_STREQ(pages.GetPageLabelText(2), L"A-ii");
    EXPECT_STREQ(pages.GetPageLabelText(3), L"4");
    pages.GetPageLabel(2, &label, &start);
    // Asking for page 2 returns the first page of the range that covers it, which is 1.
    EXPECT_EQ(start, 1u);
    EXPECT_STREQ(label.prefix, L"A-");
    // With 4 pages the last valid index is 3, so a range that ends at 4 is refused.
    EXPECT_EQ(CodeOf([&] { pages.SetPageLabel(1, 4, &roman); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { pages.SetPageLabel(1, 2, nullptr); }), kErrorBadPtr);

    PDF_ThumbnailSettings thumbnails{};
    // The start of the range is optional here, and null leaves it out. A document without settings
    // reports thumbnails as disabled but still gives a default size.
    pages.GetThumbnailSettings(3, &thumbnails, nullptr);
    EXPECT_EQ(thumbnails.enabled, 0);
    EXPECT_EQ(thumbnails.width, 106);
    const PDF_ThumbnailSettings small{1, 50, 60};
    pages.SetThumbnailSettings(2, 3, &small);
    pages.GetThumbnailSettings(3, &thumbnails, &start);
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(thumbnails.height, 60);
}

TEST(Page, BoxOperationsWriteTheMediaBox) {
    const std::string letter = PdfBuilder::OnePage("", "", "/MediaBox [0 0 612 792] /CropBox [0 0 612 792]").Build();
    LibraryDocument document;
    document.Open(letter);
    IPage& page = *document->GetPages()->GetPage(0);
    // The top edge stays and the bottom edge moves: 792 - 500 = 292. The crop box is dropped, so
    // it cannot go on limiting the page to its old area.
    page.SetHeight(500);
    EXPECT_EQ(page.GetHeight(), 500);
    EXPECT_THAT(document.Save(), testing::HasSubstr("/MediaBox[ 0 292 612 792]"));
    EXPECT_THAT(document.Save(), testing::Not(testing::HasSubstr("/CropBox")));

    // The letter page is opened anew so the move starts from the original box, and the page is
    // fetched again because the earlier reference belongs to the document's former content.
    document.Open(letter);
    IPage& moved = *document->GetPages()->GetPage(0);
    // The vertical offset counts downwards while PDF coordinates count upwards, so 20 is
    // subtracted from both y values: 0 becomes -20 and 792 becomes 772. The 10 is added to both x
    // values.
    moved.MoveBox({10, 20});
    EXPECT_THAT(document.Save(), testing::HasSubstr("/MediaBox[ 10 -20 622 772]"));
    moved.SetRotation(90);
    EXPECT_EQ(document->GetPages()->GetPageRotation(0), 90);
    EXPECT_EQ(moved.GetWidth(), 612);  // rotation exchanges nothing
}

TEST(Page, ScaledContentKeepsThePageSizeAndItsTopLeftCorner) {
    const Testing::ScratchFolder folder;
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());  // "Page 1" at (20, 100) on a page of 200 by 200
    IPage& page = *document->GetPages()->GetPage(0);
    page.ScaleContent({50, 50});
    EXPECT_EQ(page.GetWidth(), 200);
    EXPECT_EQ(page.GetHeight(), 200);
    folder.Write("scaled.pdf", document.Save());
    // Offsets for pdftotext run from the top-left corner, and at its default of 72 dpi one pixel
    // is one point, so the four windows of 100 by 100 tile the page.
    const char* quarters[] = {"-x 0 -y 0", "-x 100 -y 0", "-x 0 -y 100", "-x 100 -y 100"};
    std::string found;
    for (const char* quarter : quarters) {
        // Each window's text loses its white space and gets a closing bar, so the result shows
        // which quarter holds the text and that the other three are empty.
        found +=
            folder.Output(std::string("pdftotext -W 100 -H 100 ") + quarter + " scaled.pdf - | tr -d ' \\n\\f'") + "|";
    }
    // At half its size the text now starts at (10, 50): in the top-left quarter.
    EXPECT_EQ(found, "Page1||||");
}

TEST(Page, MetadataRoundTripsAndFailingStreamsAreReported) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IPage& page = *document->GetPages()->GetPage(0);
    // Text already in the stream makes a write of any kind visible, even one that would only empty
    // it.
    IStream* target = Testing::MemoryStream("untouched");
    page.GetMetadata(target);
    EXPECT_EQ(Testing::ContentOf(target), "untouched");  // no metadata: nothing written

    IStream* source = Testing::MemoryStream("<x:xmpmeta/>");
    page.SetMetadata(source);
    // The metadata replaces the earlier text and is not appended to it, and the same holds when
    // the stream is filled again below.
    page.GetMetadata(target);
    EXPECT_EQ(Testing::ContentOf(target), "<x:xmpmeta/>");
    EXPECT_EQ(CodeOf([&] { page.GetMetadata(nullptr); }), kErrorBadPtr);

    // A stream that fails is reported, and what could not be read leaves the metadata as it was.
    Testing::FailingStream failing;
    EXPECT_EQ(CodeOf([&] { page.GetMetadata(&failing); }), kErrorBadPtr);
    EXPECT_EQ(CodeOf([&] { page.SetMetadata(&failing); }), kErrorBadPtr);
    // Reading once more after the failed SetMetadata shows that the old metadata was not cleared
    // before the new could be read.
    page.GetMetadata(target);
    EXPECT_EQ(Testing::ContentOf(target), "<x:xmpmeta/>");
    source->Release();
    target->Release();
}

}  // namespace

namespace {

TEST(Pages, MetafilePagesRefuseWhatTheyCannotUse) {
    LibraryDocument document;
    IPages& pages = *document->GetPages();
    // Null is reported as a bad handle by the two calls that take a Windows metafile handle, and
    // as a bad pointer by the one for a metafile object.
    EXPECT_EQ(CodeOf([&] { pages.AddPageFromEMF(nullptr, nullptr); }), kErrorBadHandle);
    EXPECT_EQ(CodeOf([&] { pages.AddPageFromWMF(nullptr, nullptr); }), kErrorBadHandle);
    EXPECT_EQ(CodeOf([&] { pages.AddPageFromMetafile(nullptr, nullptr); }), kErrorBadPtr);

    // A rectangle on a frame of 100 by 50 millimetres.
    const RECT frame{0, 0, 10000, 5000};
    // The frame is given in hundredths of a millimetre, so 10000 is 100 mm, or 100 / 25.4 * 72 =
    // 283.5 points of page width.
    HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    Rectangle(recorder, 10, 10, 200, 100);
    // Closing ends the recording device context and yields the metafile, which cannot be used
    // before that.
    HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
    EXPECT_EQ(pages.AddPageFromEMF(metafile, nullptr), 0u);
    ASSERT_EQ(pages.GetCount(), 1u);
    // The page has the size of the frame: 100 by 50 millimetres.
    EXPECT_NEAR(pages.GetPage(0)->GetWidth(), 100 / 25.4 * 72, 0.5);
    // The handle stays with the caller after the page has been added, so the test deletes it.
    DeleteEnhMetaFile(metafile);
}

}  // namespace

namespace {

TEST(Pages, PlacedPagesShowOnTheTarget) {
    const Testing::ScratchFolder folder;
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(2).Build());
    LibraryDocument other;
    other.Open(PdfBuilder::Pages(3).Build());
    IPages& pages = *document->GetPages();
    // Page 3 of the other document, at half size, in the top-left quarter of page 2.
    pages.PlacePage(1, other->GetPages()->GetPage(2), {0, 0}, 50, 0, kNoAnnotations, 0, nullptr);
    // The target has 2 pages, so index 2 is out of range. The calls that follow distinguish a
    // missing source page, a bad handle, from a missing matrix, a bad pointer.
    EXPECT_EQ(CodeOf([&] { pages.PlacePage(2, pages.GetPage(0), {0, 0}, 50, 0, 0, 0, nullptr); }), kErrorOutOfRange);
    EXPECT_EQ(CodeOf([&] { pages.PlacePageUnder(0, nullptr, {0, 0}, 50, 0, 0, 0, nullptr); }), kErrorBadHandle);
    EXPECT_EQ(CodeOf([&] { pages.PlacePageWithMatrix(0, pages.GetPage(1), nullptr, 0, 0, nullptr); }), kErrorBadPtr);
    // Turned a quarter clockwise, page 1 still hangs from the top-left corner of page 1 and fills it.
    pages.PlacePage(0, pages.GetPage(0), {0, 0}, 100, 90, kNoAnnotations, 0, nullptr);

    folder.Write("placed.pdf", document.Save());
    // Page 2 has to hold its own text and the placed one. Runs of spaces, line ends and form feeds
    // become one space, so the layout of the output does not matter.
    EXPECT_THAT(folder.Output("pdftotext -f 2 -l 2 placed.pdf - | tr -s ' \\n\\f' ' '"),
                testing::AllOf(testing::HasSubstr("Page 2"), testing::HasSubstr("Page 3")));
    // The placed page lies within the top-left quarter of the target.
    EXPECT_THAT(folder.Output("pdftotext -f 2 -l 2 -x 0 -y 0 -W 101 -H 101 placed.pdf - | tr -s ' \\n\\f' ' '"),
                testing::HasSubstr("Page 3"));
    // The page was placed on itself, so its text appears exactly twice: the copy holds the content
    // from before the placement and does not repeat itself.
    EXPECT_EQ(folder.Output("pdftotext -f 1 -l 1 -x 0 -y 0 -W 200 -H 200 placed.pdf - | tr -s ' \\n\\f' ' '"),
              "Page 1 Page 1 ");
}

TEST(Pages, PlacedPagesBringTheAnnotationsAskedForAndJoinTheLayerGiven) {
    const Testing::ScratchFolder folder;
    LibraryDocument source;
    source.Open(
        PdfBuilder::OnePage("BT /F1 12 Tf 10 100 Td (Placed) Tj ET", "/Font << /F1 5 0 R >>", "/Annots [6 0 R 7 0 R]")
            .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
            .Object(6, "<< /Type /Annot /Subtype /Square /Rect [10 20 30 40] >>")
            .Object(7, "<< /Type /Annot /Subtype /Circle /Rect [0 0 10 10] >>")
            .Build());
    IPage* from = source->GetPages()->GetPage(0);
    LibraryDocument document;
    document.Open(PdfBuilder::OnePage().Build());
    IPages& pages = *document->GetPages();
    ILayerGroups& groups = *document->GetLayerGroups();
    // The group starts switched off, which is what lets the text check at the end tell the two
    // placements apart.
    ILayerGroup* hidden = groups.GetLayerGroup(groups.AddLayerGroup(L"Hidden", false));

    LibraryDocument other;
    ILayerGroups& foreign = *other->GetLayerGroups();
    ILayerGroup* elsewhere = foreign.GetLayerGroup(foreign.AddLayerGroup(L"Elsewhere", true));
    // A layer group belongs to one document. One from elsewhere is refused before anything is
    // placed, as the annotation count of 0 shows.
    EXPECT_EQ(CodeOf([&] {
                  pages.PlacePage(0, from, {0, 0}, 50, 0, kAnnotationSquare, 0, elsewhere);
              }),
              kErrorInvalidUse);
    EXPECT_EQ(pages.GetPage(0)->GetAnnotations()->GetCount(), 0);

    // Half size from the top-left corner: (x, y) of the source lands on (x / 2, 100 + y / 2).
    pages.PlacePage(0, from, {0, 0}, 50, 0, kAnnotationSquare, 0, hidden);
    IAnnotations& placed = *pages.GetPage(0)->GetAnnotations();
    // The mask asks for squares, so the circle on the source page stays behind.
    ASSERT_EQ(placed.GetCount(), 1);
    EXPECT_EQ(placed.GetAnnotation(0)->GetType(), kAnnotSquare);
    // The rectangle is measured from the top of the page. Source y values 20 and 40 land at 110
    // and 120 from the bottom, which is 90 and 80 from the top of a page 200 high; x values 10 and
    // 30 become 5 and 15.
    const PDF_Rect rect = placed.GetAnnotation(0)->GetRect();
    EXPECT_NEAR(rect.left, 5, 0.01);
    EXPECT_NEAR(rect.right, 15, 0.01);
    // Taking the smaller and the larger value keeps the check independent of which edge is called
    // top.
    EXPECT_NEAR(std::min(rect.top, rect.bottom), 80, 0.01);
    EXPECT_NEAR(std::max(rect.top, rect.bottom), 90, 0.01);

    // The matrix form copies no annotation; without a group its page shows.
    Gdiplus::Matrix identity;
    pages.PlacePageWithMatrix(0, from, &identity, 0, 0, nullptr);
    EXPECT_EQ(placed.GetCount(), 1);
    folder.Write("layered.pdf", document.Save());
    // Both placements carry the text, but pdftotext leaves out the one in the hidden layer, so a
    // single line remains.
    EXPECT_EQ(folder.Output("pdftotext layered.pdf - | grep -c Placed"), "1\n");
}

}  // namespace
