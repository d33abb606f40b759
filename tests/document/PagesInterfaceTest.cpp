/*
 * Checks page access through IPages: what sizes, boxes, rotation, labels and thumbnail settings
 * come back for ordinary, missing and out-of-range pages, and how creating, inserting and removing
 * pages changes them. The tests build a small PDF in memory, load it into a document and talk to
 * the interface that GetPages returns, sometimes asking the document itself where a setting is
 * kept. An index past the end gives null or raises an exception, depending on the call, while a
 * page in range that cannot be loaded gives neutral values.
 */
#include <gtest/gtest.h>

#include <mvpdf/Exceptions.h>
#include <mvpdf/PageLabel.h>
#include <mvpdf/engine/Page.h>
#include <mvpdf/engine/Pages.h>

#include <string>
#include <tuple>

#include "document/Document.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "pages/PageRecords.h"
#include "platform/GdiPlus.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;
using PDFQUORVEL::IPages;

// The string that GetPageLabel returns belongs to the caller, so it is copied with its stored
// length and then freed.
std::wstring Label(IPages& pages, unsigned index) {
    BSTR label = pages.GetPageLabel(index);
    std::wstring text(label, SysStringLen(label));
    SysFreeString(label);
    return text;
}

// copy() writes no terminator, so at most kPageLabelPrefixSize - 1 characters go in and the
// zero-initialised last element ends the string. A longer prefix is cut without notice.
MV_PDF_LIB::PDF_PageLabel MakeLabel(int32_t style, std::wstring_view prefix, int32_t first) {
    MV_PDF_LIB::PDF_PageLabel label{style, {}, first};
    prefix.copy(label.prefix, MV_PDF_LIB::kPageLabelPrefixSize - 1);
    return label;
}

// The quarter turn swaps 612 by 792 to 792 by 612, and the user unit of 2 doubles both, which
// gives 1584 by 1224. An index past the end gives a null page but makes the other two calls raise.
TEST(PagesInterface, SizesFollowRotationAndUserUnitAndIndexesAreChecked) {
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "/MediaBox [0 0 612 792] /Rotate 90 /UserUnit 2"));
    IPages& pages = *document->GetPages();
    const MV_PDF_LIB::PDF_Size size = pages.GetPageSize(0);
    EXPECT_EQ(size.width, 1584);
    EXPECT_EQ(size.height, 1224);
    EXPECT_EQ(pages.GetPage(1), nullptr);
    EXPECT_THROW(pages.GetPageSize(1), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(pages.GetPageRotation(1), MV_PDF_LIB::IExceptionOutOfRange);
}

TEST(PagesInterface, AnEntryWithoutAPageObjectAnswersNeutralValues) {
    const Win::GdiPlusSession gdiPlus;
    // Opened on demand from a source that is then cut short in front of the second of three pages, which can no
    // longer be loaded; the contents, the first filling its page blue, are long enough that no read holds two pages.
    PdfBuilder builder = PdfBuilder::Pages(3);
    const std::string padding(70'000, ' ');
    builder.Stream(5, "", "0 0 1 rg 0 0 300 300 re f" + padding).Stream(7, "", padding);
    const std::string file = builder.Build();
    CPDFDocument document;
    auto source = std::make_unique<DOM::Tools::CMemoryStream>(ToBytes(file));
    DOM::Tools::CMemoryStream& cut = *source;
    document.LoadDocument(OpenFlag::OnDemand | OpenFlag::ReadInPlace | OpenFlag::Public, std::move(source), nullptr,
                          nullptr);
    ULARGE_INTEGER kept;
    // The builder numbers its three page objects 4, 6 and 8, with the contents at 5, 7 and 9, so a
    // cut at object 6 keeps the first page and its contents whole.
    kept.QuadPart = file.find("6 0 obj");
    cut.SetSize(kept);
    IPages& pages = *document.GetPages();
    ASSERT_EQ(pages.GetPageCount(), 3u);
    ASSERT_EQ(pages.GetPage(1), nullptr);

    const MV_PDF_LIB::PDF_Rect box = pages.GetPageBox(1);
    EXPECT_EQ(std::tie(box.left, box.top, box.right, box.bottom), std::tuple(0.0, 0.0, 0.0, 0.0));
    EXPECT_EQ(pages.GetPageRotation(1), 0);
    EXPECT_EQ(pages.GetPageUserUnit(1), 1);
    EXPECT_EQ(pages.GetPageAnnotations(1), nullptr);
    const MV_PDF_LIB::PDF_Size size = pages.GetPageSize(1);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);

    // The first page, drawn the same way, paints the bitmap blue; the missing one leaves it white.
    const auto centre = [&](unsigned index, bool ownTransform) {
        Gdiplus::Bitmap bitmap(50, 50, PixelFormat24bppRGB);
        {
            // The Graphics ends with this scope, so its drawing is finished before the pixel is
            // read.
            Gdiplus::Graphics graphics(&bitmap);
            graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
            if (ownTransform) {
                pages.DrawPageEx(index, &graphics, 0, 0);
            } else {
                pages.DrawPage(index, &graphics, 0, 1, 0, 0, nullptr);
            }
        }
        Gdiplus::Color colour;
        bitmap.GetPixel(25, 25, &colour);
        // The mask drops the alpha byte and leaves red, green and blue, so blue reads 0x0000FF and
        // white 0xFFFFFF.
        return colour.GetValue() & 0xFFFFFF;
    };
    for (const bool ownTransform : {true, false}) {
        EXPECT_EQ(centre(0, ownTransform), 0x0000FFu);
        EXPECT_EQ(centre(1, ownTransform), 0xFFFFFFu);
    }

    // Past the end each still raises, a null graphics first.
    EXPECT_THROW(pages.GetPageBox(3), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(pages.GetPageUserUnit(3), MV_PDF_LIB::IExceptionOutOfRange);
    EXPECT_THROW(pages.GetPageAnnotations(3), MV_PDF_LIB::IExceptionOutOfRange);
    // The index is in range but its page cannot be loaded. The raise shows that the pointer is
    // checked before the missing page turns the call into one that draws nothing.
    EXPECT_THROW(pages.DrawPageEx(1, nullptr, 0, 0), MV_PDF_LIB::IExceptionBadPtr);
    Gdiplus::Bitmap bitmap(1, 1, PixelFormat24bppRGB);
    Gdiplus::Graphics graphics(&bitmap);
    EXPECT_THROW(pages.DrawPageEx(3, &graphics, 0, 0), MV_PDF_LIB::IExceptionOutOfRange);
}

// The fallback is 612 by 792 with its origin at zero, also when /MediaBox is not an array. A crop
// box is cut to it: 700 on the right becomes 612, while the top at 500 stays.
TEST(PagesInterface, APageWithoutAMediaBoxIsUsLetter) {
    struct Case {
        const char* entries;
        MV_PDF_LIB::PDF_Rect visible;
    };
    const Case cases[] = {
        {"", {0, 792, 612, 0}},
        {"/CropBox [100 100 700 500]", {100, 500, 612, 100}},
        {"/MediaBox 7", {0, 792, 612, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.entries);
        auto document =
            OpenDocument(PdfBuilder()
                             .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                             .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
                             .Object(3, std::string("<< /Type /Page /Parent 2 0 R ") + test.entries + " >>"));
        MV_PDF_LIB::PDF_Rect box{};
        document->GetPages()->GetPage(0)->GetBox(&box, PDFQUORVEL::kVisibleBox);
        EXPECT_EQ(box.left, test.visible.left);
        EXPECT_EQ(box.top, test.visible.top);
        EXPECT_EQ(box.right, test.visible.right);
        EXPECT_EQ(box.bottom, test.visible.bottom);
    }
}

TEST(PagesInterface, CreatedPagesStandApartUntilInserted) {
    auto document = OpenDocument(PdfBuilder::Pages(2));
    IPages& pages = *document->GetPages();
    PDFQUORVEL::IPage* created = pages.CreatePage(200, 100);
    ASSERT_TRUE(created);
    EXPECT_EQ(pages.GetPageCount(), 2u);
    EXPECT_EQ(pages.GetPageIndex(created), -1);
    MV_PDF_LIB::PDF_Rect box{};
    created->GetBox(&box, PDFQUORVEL::kVisibleBox);
    EXPECT_EQ(box.right, 200);
    EXPECT_EQ(box.top, 100);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.bottom, 0);

    EXPECT_EQ(pages.InsertPage(created, 1), created);
    EXPECT_EQ(pages.GetPageCount(), 3u);
    EXPECT_EQ(pages.GetPageIndex(created), 1);
    EXPECT_EQ(pages.GetPage(1), created);

    // While a batch defers, an insertion waits for its end.
    EXPECT_TRUE(pages.BeginPageUpdate(true));
    // The null return means that the insertion is pending, not refused: the page appears at index
    // 0, with its width of 50, once EndPageUpdate runs.
    EXPECT_EQ(pages.InsertPage(pages.CreatePage(50, 50), 0), nullptr);
    EXPECT_EQ(pages.GetPageCount(), 3u);
    pages.EndPageUpdate(nullptr, false, false, false, false);
    EXPECT_EQ(pages.GetPageCount(), 4u);
    EXPECT_EQ(pages.GetPageSize(0).width, 50);
    // A second end without a begin changes nothing, so the pending insertion is not carried out
    // twice.
    pages.EndPageUpdate(nullptr, true, true, true, true);
    EXPECT_EQ(pages.GetPageCount(), 4u);
}

// A label or thumbnail range is recorded on the page where it starts and applies to those after
// it. Removing page 0 therefore has to move the record to the next page, or the rest would lose
// their numbering: A-I, A-II, A-III becomes A-I, A-II.
TEST(PagesInterface, ARemovedPageHandsItsRangesToThePageAfterIt) {
    auto document = OpenDocument(PdfBuilder::Pages(3));
    IPages& pages = *document->GetPages();
    const MV_PDF_LIB::PDF_PageLabel roman = MakeLabel(MV_PDF_LIB::kNumberingUpperRoman, L"A-", 1);
    pages.SetPageLabelRange(0, 2, &roman);
    pages.EnableThumbnails(0, 1);
    EXPECT_EQ(Label(pages, 1), L"A-II");

    PDFQUORVEL::IPage* removed = pages.RemovePage(0);
    ASSERT_TRUE(removed);
    EXPECT_EQ(pages.GetPageCount(), 2u);
    EXPECT_EQ(pages.GetPageIndex(removed), -1);
    EXPECT_EQ(Label(pages, 0), L"A-I");
    EXPECT_TRUE(document->GetThumbnailSettingsForPage(0).enabled);
    EXPECT_EQ(document->GetThumbnailSettingsForPage(0).width, ThumbnailSettings::kDefaultSide);
    EXPECT_FALSE(document->GetThumbnailSettingsForPage(1).enabled);
    EXPECT_EQ(pages.RemovePage(5), nullptr);

    // Put back where it was, the page starts its ranges again and the page after it gives up the copies.
    EXPECT_EQ(pages.InsertPage(removed, 0), removed);
    EXPECT_EQ(Label(pages, 0) + Label(pages, 1) + Label(pages, 2), L"A-IA-IIA-III");
    // Page 1 holds no record of its own again but still has thumbnails, through the range that
    // starts on page 0.
    EXPECT_EQ(document->GetPageAt(1)->GetPageLabel(), nullptr);
    EXPECT_EQ(document->GetPageAt(1)->GetThumbnailSettings(), nullptr);
    EXPECT_TRUE(document->GetThumbnailSettingsForPage(1).enabled);
    EXPECT_EQ(pages.RemovePage(0), removed);

    // A prefix that fills the description comes back whole.
    const std::wstring longest(MV_PDF_LIB::kPageLabelPrefixSize - 1, L'p');
    const MV_PDF_LIB::PDF_PageLabel full = MakeLabel(MV_PDF_LIB::kNumberingDecimal, longest, 7);
    pages.SetPageLabelRange(1, 1, &full);
    EXPECT_EQ(Label(pages, 1), longest + L"7");
    EXPECT_THROW(pages.SetPageLabelRange(0, 0, nullptr), MV_PDF_LIB::IExceptionBadPtr);
}

}  // namespace
}  // namespace Testing
