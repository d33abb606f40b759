#include <gmock/gmock.h>
#include <mvpdf/DocumentInfo.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"
#include "support/ScratchFolder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::CodeOf;
using testing::HasSubstr;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

TEST(Document, OpenFailuresRaiseWhatTheyStandFor) {
    const Testing::ScratchFolder folder;
    const std::wstring garbage = folder.Write("garbage.pdf", "this is no PDF at all, not even close");
    LibraryDocument document;
    struct Case {
        const char* what;
        std::function<void()> open;
        int code;
    };
    const Case cases[] = {
        {"missing file", [&] { document->OpenFile(folder.Path("missing.pdf").c_str(), nullptr, nullptr, nullptr); },
         kErrorBadPath},
        {"empty path", [&] { document->OpenFile(L"", nullptr, nullptr, nullptr); }, kErrorOutOfMemory},
        {"null stream", [&] { document->OpenStream(nullptr, nullptr, nullptr, nullptr); }, kErrorOutOfMemory},
        {"not a PDF", [&] { document->OpenFile(garbage.c_str(), nullptr, nullptr, nullptr); }, kErrorBadFormat},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(CodeOf(test.open), test.code) << test.what;
        EXPECT_EQ(document->GetPages()->GetCount(), 0u) << test.what;
    }
}

TEST(Document, SavesWhatItOpenedAndMarksItAsItsProducer) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(3).Build());
    EXPECT_EQ(document->GetPages()->GetCount(), 3u);
    const std::string saved = document.Save();

    LibraryDocument copy;
    copy.Open(saved);
    EXPECT_EQ(copy->GetPages()->GetCount(), 3u);
    EXPECT_EQ(copy->GetPages()->GetPageSize(2).width, 202);
    const wchar_t* producer = copy->GetDocumentInfo()->GetProducer();
    ASSERT_NE(producer, nullptr);
    EXPECT_THAT(std::wstring(producer), HasSubstr(L"mv-pdf-lib"));
}

TEST(Document, PagesOfEarlierContentEndWithIt) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(2).Build());
    IPage* before = document->GetPages()->GetPage(1);
    EXPECT_EQ(before->GetWidth(), 201);
    // The engine pages behind the wrappers go with the content they belong to, and so must the wrappers.
    document.Open(PdfBuilder::Pages(3).Build());
    EXPECT_EQ(document->GetPages()->GetPage(1)->GetWidth(), 201);
    EXPECT_EQ(document->GetPages()->GetPage(2)->GetWidth(), 202);
    document->Close();
    EXPECT_EQ(document->GetPages()->GetCount(), 0u);
    EXPECT_EQ(document->GetDocumentInfo()->GetTitle(), nullptr);
    EXPECT_NE(document->GetDocumentInfo()->GetCreator(), nullptr);
}

TEST(Document, OpenOptionsAndCompressionHaveTheirDefaults) {
    LibraryDocument document;
    EXPECT_FALSE(document->GetLoadOnDemand());
    EXPECT_TRUE(document->GetKeepSourceOpen());
    document->SetLoadOnDemand(true);
    document.Open(PdfBuilder::Pages(1).Build());
    EXPECT_TRUE(document->GetLoadOnDemand());
    EXPECT_FALSE(document->GetCompression());
    document->SetCompression(true);
    EXPECT_THAT(document.Save(), HasSubstr("/ObjStm"));
}

}  // namespace
