/*
 * Runs ConvertHTMLDocument from a job record to the pages it leaves in a document, and in one test
 * drives HtmlBrowser's wait directly. Tests that need a loaded page describe it in a
 * BrowserScript, install a StandInBrowser over it, convert, and then read from the same script
 * what the control was asked to do. The script has to be declared before the browser that refers
 * to it, and its inputs set before the conversion starts. A ComSession is the first local of each
 * test, so it is destroyed after everything that uses COM.
 */
#include <gtest/gtest.h>

#include <mvpdf/Callbacks.h>
#include <mvpdf/Exceptions.h>

#include <vector>

#include "converters/html/HtmlBrowser.h"
#include "converters/html/HtmlConverter.h"
#include "document/Document.h"
#include "pages/Page.h"
#include "platform/Com.h"
#include "support/StandInBrowser.h"
#include "support/TestPrinter.h"

namespace PDF::Converters {
namespace {

// Keeps the percentages in order of arrival, so a test can tell a run that reported nothing from
// one that ended at 100.
struct Progress : MV_PDF_LIB::IProgress {
    void SetProgress(int percent) override { reports.push_back(percent); }
    std::vector<int> reports;
};

// Sizes are in points: 612 by 792 less 36 on each side leaves 540 by 720, which at 96 dpi is 540 ×
// 96 / 72 = 720 by 960 pixels.
HTMLConversionJob Letter(const wchar_t* url) {
    HTMLConversionJob job;
    job.layout.pageWidth = 612;
    job.layout.pageHeight = 792;
    job.layout.leftMargin = job.layout.rightMargin = job.layout.topMargin = job.layout.bottomMargin = 36;
    job.url = url;
    return job;
}

TEST(HtmlConverter, AnEmptyUrlMakesNoPageAndReportsNoProgress) {
    Win::ComSession com;
    CPDFDocument document;
    Progress progress;
    EXPECT_EQ(ConvertHTMLDocument(&document, Letter(L""), 0, nullptr, &progress), 0u);
    EXPECT_TRUE(progress.reports.empty());
    // The URL is not empty here, so the early return checked above cannot stand in for the check
    // of the document pointer.
    EXPECT_THROW(ConvertHTMLDocument(nullptr, Letter(L"about:blank"), 0, nullptr, nullptr),
                 MV_PDF_LIB::IExceptionBadPtr);
}

// Here the browser control has no HTML engine behind it: the call ends at once, with nothing made.
TEST(HtmlConverter, WithoutABrowserEngineNothingIsMadeAndTheProgressEnds) {
    Win::ComSession com;
    CPDFDocument document;
    Progress progress;
    EXPECT_EQ(ConvertHTMLDocument(&document, Letter(L"about:blank"), 0, nullptr, &progress), 0u);
    EXPECT_EQ(document.GetPageCount(), 0u);
    // Asserted rather than expected, because back() on an empty vector is undefined.
    ASSERT_FALSE(progress.reports.empty());
    EXPECT_EQ(progress.reports.back(), 100);
}

using Testing::BrowserScript;

// A Letter page with half-inch margins is 720 by 960 pixels of content at 96 dpi: a document 3000 pixels high makes
// four pages, the last with the control 120 pixels high.
TEST(HtmlConverter, ADocumentIsRecordedOneContentHeightAPage) {
    Win::ComSession com;
    BrowserScript script;
    const Testing::StandInBrowser browser(script);
    CPDFDocument document;
    Progress progress;
    ASSERT_EQ(ConvertHTMLDocument(&document, Letter(L"file:///page.html"), 0, nullptr, &progress), 4u);
    EXPECT_EQ(script.url, L"file:///page.html");
    EXPECT_EQ(script.navigateFlags, 14);
    EXPECT_EQ(script.downloadControl, 0x90);
    EXPECT_EQ(script.hostFlags, 12u);
    // Each page scrolls on by one content height, 960. The last starts at 3 × 960 = 2880 and has
    // 3000 - 2880 = 120 pixels left, the height checked below.
    EXPECT_EQ(script.scrollTops, (std::vector<int32_t>{0, 960, 1920, 2880}));
    EXPECT_EQ(script.heights.front(), 960);
    EXPECT_EQ(script.heights.back(), 120);
    EXPECT_EQ(script.draws, 4u);
    EXPECT_EQ(progress.reports.front(), 0);
    EXPECT_EQ(progress.reports.back(), 100);
    ASSERT_EQ(document.GetPageCount(), 4u);
    // The last page holds only 120 pixels of content, yet it has to be as large as the others.
    const Rect box = document.GetPageAt(3)->GetVisibleBox();
    EXPECT_NEAR(box.Width(), 612, 1);
    EXPECT_NEAR(box.Height(), 792, 1);
    // The band that the page keeps is its content box.
    const Rect first = document.GetPageAt(0)->GetVisibleBox();
    Rect drawn;
    ASSERT_TRUE(document.GetPageAt(0)->GetContentBounds(drawn));
    // Content has to stay within the margins: 792 - 2 × 36 = 720 points high, with one point of
    // slack for rounding to pixels.
    EXPECT_GE(drawn.bottom, first.bottom + 36 - 1);
    EXPECT_LE(drawn.top, first.top - 36 + 1);
    EXPECT_NEAR(drawn.Height(), 720, 1);
    // `browser` is still in scope, so the conversion itself must have closed the control and
    // dropped its event connection.
    EXPECT_TRUE(script.closed);
    EXPECT_FALSE(script.eventsConnected);
}

TEST(HtmlConverter, ADocumentTwiceAsWideMakesPagesTwiceAsLargeUnlessShrunk) {
    Win::ComSession com;
    // The document is 1440 pixels wide against 720 of content, a zoom of 2. Without the option the
    // page grows to 1224 by 1584 points; with it the page stays 612 by 792.
    for (const uint32_t options : {0u, kHtmlShrinkToPageWidth}) {
        BrowserScript script;
        script.scrollWidth = 1440;
        const Testing::StandInBrowser browser(script);
        CPDFDocument document;
        HTMLConversionJob job = Letter(L"file:///wide.html");
        job.options = options;
        ASSERT_GT(ConvertHTMLDocument(&document, job, 0, nullptr, nullptr), 0u);
        // The control gets the full 1440 pixels in both passes; the option changes the page's
        // scale and not the width the document is laid out in.
        EXPECT_EQ(script.widths.back(), 1440);
        const double scale = options ? 1 : 2;
        const Rect box = document.GetPageAt(0)->GetVisibleBox();
        EXPECT_NEAR(box.Width(), 612 * scale, 1) << options;
        EXPECT_NEAR(box.Height(), 792 * scale, 1) << options;
    }
}

TEST(HtmlConverter, ThroughAPrinterTheElementDrawsItselfIntoThePrintersMetafiles) {
    Win::ComSession com;
    const Testing::TestPrinter printer(L"mv-pdf-lib HTML printer");
    BrowserScript script;
    const Testing::StandInBrowser browser(script);
    CPDFDocument document;
    EXPECT_EQ(ConvertHTMLDocument(&document, Letter(L"file:///page.html"), 0, printer.GetName().c_str(), nullptr), 4u);
    EXPECT_EQ(script.printer, printer.GetName());
    // The two ways of drawing are counted apart: given a printer's name, all four pages have to
    // take the printer's way and none the other.
    EXPECT_EQ(script.printerDraws, 4u);
    EXPECT_EQ(script.draws, 0u);
    ASSERT_EQ(document.GetPageCount(), 4u);
    const Rect box = document.GetPageAt(0)->GetVisibleBox();
    EXPECT_NEAR(box.Width(), 612, 1);
    EXPECT_NEAR(box.Height(), 792, 1);
}

TEST(HtmlConverter, APageThatFailsToLoadMakesNoPage) {
    Win::ComSession com;
    BrowserScript script;
    script.outcome = BrowserScript::Outcome::NavigateError;
    const Testing::StandInBrowser browser(script);
    CPDFDocument document;
    Progress progress;
    EXPECT_EQ(ConvertHTMLDocument(&document, Letter(L"http://example.invalid/"), 0, nullptr, &progress), 0u);
    EXPECT_EQ(script.draws, 0u);
    // Compares the whole list: a failed load reports 100 once, without the 0 that starts a
    // successful run.
    EXPECT_EQ(progress.reports, std::vector<int>{100});
}

// A page that keeps the loop handling messages, one after another, still ends the wait at its limit.
TEST(HtmlConverter, TheWaitForALoadEndsAtItsLimitThoughMessagesKeepComing) {
    Win::ComSession com;
    BrowserScript script;
    script.outcome = BrowserScript::Outcome::KeepsLoading;
    const Testing::StandInBrowser control(script);
    // Used without ConvertHTMLDocument so that the test can set its own short limit. Create and
    // Navigate are asserted first, so the false below can only come from the wait.
    HtmlBrowser browser;
    ASSERT_TRUE(browser.Create());
    ASSERT_TRUE(browser.Navigate(L"file:///busy.html"));
    EXPECT_FALSE(browser.WaitForDocument(200));
}

}  // namespace
}  // namespace PDF::Converters
