/*
 * Builds small PDFs in memory, opens them and checks how a page reads, joins and edits its
 * content. The content is looked at in two ways: as parsed operators that WrittenContent writes
 * back, and as the single stream that GetPlainContentStream returns. The later tests turn to
 * resources and forms, where two pages share one dictionary or a form leads back to itself. Each
 * test opens a document of its own, so changes made in one do not reach another.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "content/Page.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "support/Documents.h"

namespace PDF {
namespace {

using Testing::PdfBuilder;
using Testing::StreamText;

// Writes the parsed operators back out, so the result shows what was understood and not the source
// bytes: comments are gone, and every token has a space before it, even the first.
std::string WrittenContent(IPDFDrawable& drawable) {
    return std::string(AsText(drawable.GetLoadedContent().Write()));
}

// The third stream, object 6, is empty here; a test can supply 6 again to see what becomes of
// content after the second stream.
PdfBuilder TwoStreams(std::string_view first, std::string_view second, std::string_view secondEntries = "") {
    return PdfBuilder::OnePage()
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [4 0 R 5 0 R 6 0 R] >>")
        .Stream(4, "", first)
        .Stream(5, secondEntries, second)
        .Stream(6, "", "");
}

TEST(PageContents, StreamsOfOneContentEndTheirTokensWhereTheyEnd) {
    const auto document = Testing::OpenDocument(TwoStreams("0 0 10 10 re % the rest is a comment", "f"));
    CPDFPage& page = *document->GetPageAt(0);
    EXPECT_EQ(WrittenContent(page), " 0 0 10 10 re f");
    CPDFStream* merged = page.GetPlainContentStream();
    ASSERT_TRUE(merged);
    // The newline between the streams ends the comment. Joined directly, the f would become part
    // of it and the rectangle would not be filled. The empty third stream adds nothing.
    EXPECT_EQ(AsText(merged->GetDecodedData()->GetBytes()), "0 0 10 10 re % the rest is a comment\nf");
}

TEST(PageContents, AStreamThatCannotBeDecodedEndsTheContent) {
    const auto document = Testing::OpenDocument(TwoStreams("0 g", "f", "/Filter /Unknown").Stream(6, "", "S"));
    CPDFPage& page = *document->GetPageAt(0);
    // Loading still counts as a success with what came before the failure. The S of stream 6 is
    // dropped, although that stream has no filter that could fail.
    EXPECT_TRUE(page.LoadContent());
    EXPECT_EQ(WrittenContent(page), " 0 g");
    // No joined stream is made from a part of the content, and /Contents keeps its three entries,
    // so the unreadable data stays in the page.
    EXPECT_FALSE(page.GetPlainContentStream());
    EXPECT_EQ(page.GetArray("Contents")->GetCount(), 3U);
}

TEST(PageContents, APageWithoutContentGetsAnEmptyStream) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage().Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"));
    CPDFPage& page = *document->GetPageAt(0);
    EXPECT_FALSE(page.LoadContent());
    CPDFStream* plain = page.GetPlainContentStream();
    ASSERT_TRUE(plain);
    // The new stream is entered in the page as its /Contents, not just handed back.
    EXPECT_EQ(page.GetStream("Contents"), plain);
    EXPECT_TRUE(plain->GetDecodedData()->GetBytes().empty());
}

// Two pages that share one resource dictionary: what one page stops using stays for the other.
TEST(PageContents, RemovingTheLastUseOfAResourceLeavesSharedDictionariesAlone) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage()
            .Object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>")
            .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources 8 0 R >>")
            .Stream(4, "", "/Im0 Do /F1 9 Tf (a) Tj")
            .Object(6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 7 0 R /Resources 8 0 R >>")
            .Stream(7, "", "/Im0 Do /F1 9 Tf (b) Tj")
            .Object(8, "<< /XObject << /Im0 9 0 R >> /Font << /F1 10 0 R >> >>")
            .Stream(9, "/Subtype /Form /BBox [0 0 1 1]", "0 0 1 1 re f")
            .Object(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    CPDFPage& first = *document->GetPageAt(0);
    CPDFPage& second = *document->GetPageAt(1);
    Content::Page& content = first.GetLoadedContent();
    // Fetches the first operator anew each time, so no pointer to a removed one is used again. The
    // loop ends only because RemoveOperator takes the operator out of this list.
    while (Content::IOperator* op = content.GetOperatorList().GetFirst())
        first.RemoveOperator(op);
    EXPECT_EQ(WrittenContent(first), "");
    // With their last uses gone, the names no longer resolve on the first page, though both pages
    // started from object 8.
    EXPECT_FALSE(first.GetResource(ResourceCategory::XObject, "Im0"));
    EXPECT_FALSE(first.GetResource(ResourceCategory::Font, "F1"));
    EXPECT_TRUE(second.GetResource(ResourceCategory::XObject, "Im0"));
    EXPECT_TRUE(second.GetResource(ResourceCategory::Font, "F1"));
    EXPECT_TRUE(Testing::LoadAs<CPDFDictionary>(*document, 8)->GetDictionary("XObject")->HasKey("Im0"));
}

// A form that draws itself, and one that draws another that draws the first.
TEST(PageContents, FormsThatContainThemselvesAreWalkedOnce) {
    const auto document = Testing::OpenDocument(
        PdfBuilder::OnePage("/Fm Do", "/XObject << /Fm 5 0 R >>")
            .Stream(5, "/Subtype /Form /BBox [0 0 9 9] /Resources << /XObject << /Fm 5 0 R /Gm 6 0 R >> >>",
                    "/Auto <</T (x)>> BDC (a) Tj EMC /Fm Do /Gm Do")
            .Stream(6, "/Subtype /Form /BBox [0 0 9 9] /Resources << /XObject << /Fm 5 0 R >> >>", "/Fm Do"));
    CPDFPage& page = *document->GetPageAt(0);
    EXPECT_EQ(page.GetFormTree().size(), 3U);
    std::unordered_set<IPDFDrawable*> drawables;
    page.CollectDrawables(drawables);
    // These are the page, /Fm and /Gm. A set hides repeated visits, so what counts here is that
    // the walk ends and misses none.
    EXPECT_EQ(drawables.size(), 3U);
    EXPECT_FALSE(page.HasNormalOrOverprintExtGState());
    // The /Auto sequence stands in /Fm and not in the page's own content, so the call has to go
    // into forms to find it.
    EXPECT_TRUE(page.UpdateAutoText("Auto", "T"));
    const AutoTextMap replacements = {{L"x", L"y"}};
    EXPECT_FALSE(page.UpdateAutoTextEx("Auto", "T", &replacements)) << "no font to show it with";
}

}  // namespace
}  // namespace PDF
