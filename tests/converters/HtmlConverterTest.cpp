#include <gtest/gtest.h>

#include <mvpdf/Callbacks.h>
#include <mvpdf/Exceptions.h>

#include <vector>

#include "converters/html/HtmlConverter.h"
#include "document/Document.h"
#include "platform/Com.h"

namespace PDF::Converters {
namespace {

struct Progress : MV_PDF_LIB::IProgress {
    void SetProgress(int percent) override { reports.push_back(percent); }
    std::vector<int> reports;
};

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
    EXPECT_THROW(ConvertHTMLDocument(nullptr, Letter(L"about:blank"), 0, nullptr, nullptr),
                 MV_PDF_LIB::IExceptionBadPtr);
}

// Here the browser control has no HTML engine behind it: the call ends at once, with nothing made.
TEST(HtmlConverter, WithoutABrowserEngineNothingIsMadeAndTheProgressEnds) {
    Win::ComSession com;
    CPDFDocument document;
    Progress progress;
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(ConvertHTMLDocument(&document, Letter(L"about:blank"), 0, nullptr, &progress), 0u);
    EXPECT_LT(GetTickCount64() - start, 10'000u);
    EXPECT_EQ(document.GetPageCount(), 0u);
    ASSERT_FALSE(progress.reports.empty());
    EXPECT_EQ(progress.reports.back(), 100);
}

}  // namespace
}  // namespace PDF::Converters
