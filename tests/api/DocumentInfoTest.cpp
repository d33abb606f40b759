/*
 * Reads and changes titles, producers and custom entries through IDocumentInfo, then in most tests
 * saves to bytes and opens those in a second LibraryDocument, so that the checks see what was
 * written and not what the first document still holds in memory. Where an input needs an info
 * dictionary, PdfBuilder puts it in object 9 and names it in the trailer. A null text stands for
 * an absent entry.
 */
#include <gmock/gmock.h>
#include <mvpdf/DocumentInfo.h>

#include <string>

#include "api/ApiFixtures.h"
#include "support/PdfBuilder.h"

namespace {

using namespace MV_PDF_LIB;
using Testing::LibraryDocument;
using Testing::PdfBuilder;

TEST(DocumentInfo, NewDocumentsNameTheLibraryAsCreatorAndProducer) {
    LibraryDocument document;
    IDocumentInfo& info = *document->GetDocumentInfo();
    ASSERT_NE(info.GetProducer(), nullptr);
    EXPECT_THAT(std::wstring(info.GetProducer()), testing::StartsWith(L"mv-pdf-lib "));
    EXPECT_STREQ(info.GetCreator(), info.GetProducer());
    EXPECT_EQ(info.GetTitle(), nullptr);
    // A version of zero is not kept as such: it reads back as 1.7.
    info.SetVersion({0, 0});
    EXPECT_EQ(info.GetVersion().version, MakePdfVersion(1, 7));
}

TEST(DocumentInfo, CustomEntriesAreTextsOtherThanTheStandardOnes) {
    // Title, Producer, CreationDate and a name: two custom entries, one of which is no text.
    const std::string file = PdfBuilder::Pages(1)
                                 .Object(9,
                                         "<< /Title (T) /Producer (P) /CreationDate (D:20200101) /Kind /Report "
                                         "/Stadt <FEFF004B00F6006C006E> /title (lower) >>")
                                 .Trailer("/Info 9 0 R")
                                 .Build();
    LibraryDocument document;
    document.Open(file);
    IDocumentInfo& info = *document->GetDocumentInfo();
    EXPECT_EQ(info.GetCustomCount(), 4u);
    EXPECT_EQ(info.GetCustomValue(L"Title"), nullptr);
    // Keys are case-sensitive: /title is an entry of its own beside the standard /Title.
    EXPECT_STREQ(info.GetCustomValue(L"title"), L"lower");
    EXPECT_EQ(info.GetCustomValue(L"Kind"), nullptr);
    // The hex string starts with the byte order mark FEFF, so 004B 00F6 006C 006E are read as
    // UTF-16 units: K, ö, l, n.
    EXPECT_STREQ(info.GetCustomValue(L"Stadt"), L"K\u00F6ln");

    // Texts and keys outside any one code page come back as they went in.
    info.SetCustomValue(L"\u6771\u4EAC", L"\u65E5\u672C \u0391\u03B8\u03AE\u03BD\u03B1");
    // A standard key raises nothing here, but the value does not reach the copy, where the
    // library's own name has replaced the P of the input.
    info.SetCustomValue(L"Producer", L"refused");
    info.RemoveCustomValue(L"title");
    LibraryDocument copy;
    copy.Open(document.Save());
    IDocumentInfo& saved = *copy->GetDocumentInfo();
    EXPECT_STREQ(saved.GetCustomValue(L"\u6771\u4EAC"), L"\u65E5\u672C \u0391\u03B8\u03AE\u03BD\u03B1");
    EXPECT_EQ(saved.GetCustomValue(L"title"), nullptr);
    EXPECT_STREQ(saved.GetTitle(), L"T");
    EXPECT_THAT(std::wstring(saved.GetProducer()), testing::StartsWith(L"mv-pdf-lib "));
    std::wstring keys;
    for (uint32_t index = 0; index < saved.GetCustomCount(); ++index)
        keys += saved.GetCustomKey(index) + std::wstring(L" ");
    EXPECT_THAT(keys, testing::HasSubstr(L"\u6771\u4EAC "));
    // An index equal to the count gives null instead of raising an exception.
    EXPECT_EQ(saved.GetCustomKey(saved.GetCustomCount()), nullptr);
}

TEST(DocumentInfo, StandardTextsAreWrittenIntoANewInfoDictionary) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    IDocumentInfo& info = *document->GetDocumentInfo();
    EXPECT_EQ(info.GetCustomCount(), 0u);
    info.SetTitle(L"\u00C9t\u00E9 \u2013 \u6771\u4EAC");
    LibraryDocument copy;
    copy.Open(document.Save());
    EXPECT_STREQ(copy->GetDocumentInfo()->GetTitle(), L"\u00C9t\u00E9 \u2013 \u6771\u4EAC");
}

TEST(DocumentInfo, AnEmptyTextIsNoEntry) {
    // An empty title reads as none; an empty author removes the entry, as null does.
    const std::string file =
        PdfBuilder::Pages(1).Object(9, "<< /Title () /Author (A) /Subject (S) >>").Trailer("/Info 9 0 R").Build();
    LibraryDocument document;
    document.Open(file);
    IDocumentInfo& info = *document->GetDocumentInfo();
    EXPECT_EQ(info.GetTitle(), nullptr);
    info.SetAuthor(L"");
    info.SetSubject(nullptr);

    // Searching the raw bytes shows that the entries are gone and do not just read as null. This
    // relies on compression being off, as it is by default: inside a compressed object stream the
    // names would not be found either way.
    const std::string saved = document.Save();
    EXPECT_THAT(saved, testing::Not(testing::HasSubstr("/Author")));
    EXPECT_THAT(saved, testing::Not(testing::HasSubstr("/Subject")));
    LibraryDocument copy;
    copy.Open(saved);
    EXPECT_EQ(copy->GetDocumentInfo()->GetAuthor(), nullptr);
    EXPECT_EQ(copy->GetDocumentInfo()->GetSubject(), nullptr);
}

}  // namespace
