/*
 * Drives a document through opening, saving, updating and closing, and checks both the error codes
 * and the state that a failure leaves behind. Inputs come from PdfBuilder, as bytes, as files in a
 * scratch folder or as memory streams; results are read back from the saved bytes or through a
 * second LibraryDocument. Several tests run a table of lambdas against one shared document, so a
 * refused call must also leave that document fit for the next one. Incremental saves need an
 * earlier open for update, and PDF/A saves must not change how the document saves afterwards.
 */
#include <gmock/gmock.h>
#include <mvpdf/DocumentInfo.h>
#include <mvpdf/Page.h>
#include <mvpdf/Pages.h>
#include <mvpdf/SecurityInfo.h>
#include <mvpdf/engine/Document.h>

#include <functional>
#include <string_view>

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
    // Declared before the document and so destroyed after it, which means that the folder outlives
    // any file the document still has open.
    const Testing::ScratchFolder folder;
    const std::wstring garbage = folder.Write("garbage.pdf", "this is no PDF at all, not even close");
    const std::wstring pageless = folder.Write("pageless.pdf", PdfBuilder::Pages(0).Build());
    // A revision of the standard security handler that does not exist.
    const std::wstring unreadable = folder.Write(
        "unreadable.pdf", PdfBuilder::Pages(1)
                              .Object(20, "<< /Filter /Standard /V 9 /R 9 /Length 128 /O <00> /U <00> /P -4 >>")
                              .Trailer("/Encrypt 20 0 R /ID [<01> <01>]")
                              .Build());
    LibraryDocument document;
    struct Case {
        const char* what;
        std::function<void()> open;
        int code;
    };
    // The lambdas capture by reference and run later in the loop, so the paths, the folder and the
    // document must stay in scope until then.
    const Case cases[] = {
        {"missing file", [&] { document->OpenFile(folder.Path("missing.pdf").c_str(), nullptr, nullptr, nullptr); },
         kErrorBadPath},
        {"empty path", [&] { document->OpenFile(L"", nullptr, nullptr, nullptr); }, kErrorBadPath},
        {"null stream", [&] { document->OpenStream(nullptr, nullptr, nullptr, nullptr); }, kErrorBadPtr},
        {"not a PDF", [&] { document->OpenFile(garbage.c_str(), nullptr, nullptr, nullptr); }, kErrorBadFormat},
        {"no page", [&] { document->OpenFile(pageless.c_str(), nullptr, nullptr, nullptr); }, kErrorBadFormat},
        {"unreadable encryption", [&] { document->OpenFile(unreadable.c_str(), nullptr, nullptr, nullptr); },
         kErrorBadFormat},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(CodeOf(test.open), test.code) << test.what;
        // A failed open leaves an empty document, not a half-loaded one. The next case starts from
        // there.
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
    // The builder makes each of these pages one unit wider than the one before, starting from 200,
    // so the page at index 2 is 202 wide. The width thus tells which page was read.
    EXPECT_EQ(copy->GetPages()->GetPageSize(2).width, 202);
    const wchar_t* producer = copy->GetDocumentInfo()->GetProducer();
    ASSERT_NE(producer, nullptr);
    EXPECT_THAT(std::wstring(producer), HasSubstr(L"mv-pdf-lib"));
}

TEST(Document, PagesOfEarlierContentEndWithIt) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(2).Build());
    // This pointer is good only until the next open or close, so it is read before the document
    // opens other content and not touched afterwards.
    IPage* before = document->GetPages()->GetPage(1);
    EXPECT_EQ(before->GetWidth(), 201);
    // The engine pages behind the wrappers go with the content they belong to, and so must the wrappers.
    document.Open(PdfBuilder::Pages(3).Build());
    EXPECT_EQ(document->GetPages()->GetPage(1)->GetWidth(), 201);
    // Index 2 exists only in the second file, so this page cannot come from wrappers made for the
    // first.
    EXPECT_EQ(document->GetPages()->GetPage(2)->GetWidth(), 202);
    document->Close();
    EXPECT_EQ(document->GetPages()->GetCount(), 0u);
    EXPECT_EQ(document->GetDocumentInfo()->GetTitle(), nullptr);
    // A closed document is like a new one: it has no pages and no title, but a creator again.
    EXPECT_NE(document->GetDocumentInfo()->GetCreator(), nullptr);
}

TEST(Document, OpenOptionsAndCompressionHaveTheirDefaults) {
    LibraryDocument document;
    EXPECT_FALSE(document->GetLoadOnDemand());
    EXPECT_TRUE(document->GetKeepSourceOpen());
    // Set before the open, since it governs how a file is loaded, and still in force after it.
    document->SetLoadOnDemand(true);
    document.Open(PdfBuilder::Pages(1).Build());
    EXPECT_TRUE(document->GetLoadOnDemand());
    EXPECT_FALSE(document->GetCompression());
    document->SetCompression(true);
    // Compression packs objects into object streams, whose /ObjStm type stays readable in the
    // bytes of the file.
    EXPECT_THAT(document.Save(), HasSubstr("/ObjStm"));
}

/// Answers the password it was made with, and counts how often it was asked.
class CountingPassword final : public IPassword {
public:
    // Keeps the pointer and not a copy of the text, so the answer must outlive this object. String
    // literals do.
    explicit CountingPassword(const wchar_t* answer) : m_answer(answer) {}
    const wchar_t* GetPassword(wchar_t* buffer) override {
        ++asked;
        wcscpy(buffer, m_answer);
        return buffer;
    }
    int asked = 0;

private:
    const wchar_t* m_answer;
};

// Every way in which a host opens a file refuses one that it cannot work on as that, and lets the file go: the host
// may then move, mend or replace it.
TEST(Document, EveryOpenRefusesAPagelessOrUnreadableFileAsItsFormatAndLetsItGo) {
    const Testing::ScratchFolder folder;
    const std::string pageless =
        PdfBuilder::Pages(0).Object(20, "<< /Title (left over) >>").Trailer("/Info 20 0 R").Build();
    // A revision of the standard security handler that does not exist.
    const std::string unreadable =
        PdfBuilder::Pages(1)
            .Object(20, "<< /Filter /Standard /V 9 /R 9 /Length 128 /O <00> /U <00> /P -4 >>")
            .Trailer("/Encrypt 20 0 R /ID [<01> <01>]")
            .Build();
    LibraryDocument document;
    // Opens made directly on the engine document must leave the wrapper just as empty, so both go
    // through the same checks below.
    PDFQUORVEL::IDocument& engine = *document->GetEngineDocument(0);
    CountingPassword password(L"user");
    using Open = std::function<void(const wchar_t* path, IStream* stream)>;
    const struct {
        const char* way;
        Open open;
    } ways[] = {
        {"OpenFile", [&](const wchar_t* path, IStream*) { document->OpenFile(path, nullptr, nullptr, nullptr); }},
        {"OpenFileForUpdate",
         [&](const wchar_t* path, IStream*) { document->OpenFileForUpdate(path, nullptr, nullptr, nullptr); }},
        {"OpenStream",
         [&](const wchar_t*, IStream* stream) { document->OpenStream(stream, nullptr, nullptr, nullptr); }},
        {"OpenStreamForUpdate",
         [&](const wchar_t*, IStream* stream) { document->OpenStreamForUpdate(stream, nullptr, nullptr, nullptr); }},
        {"OpenFile with a password callback",
         [&](const wchar_t* path, IStream*) { document->OpenFile(path, nullptr, &password, nullptr); }},
        {"engine OpenFile kept open",
         [&](const wchar_t* path, IStream*) { engine.OpenFile(path, L"user", nullptr, nullptr, true); }},
        {"engine OpenFile copied",
         [&](const wchar_t* path, IStream*) { engine.OpenFile(path, nullptr, &password, nullptr, false); }},
        {"engine OpenStream kept open",
         [&](const wchar_t*, IStream* stream) { engine.OpenStream(stream, nullptr, nullptr, nullptr, true); }},
    };
    // Two loading modes, eight ways and two files make 32 refused opens on the same document.
    for (const bool onDemand : {false, true}) {
        document->SetLoadOnDemand(onDemand);
        for (const auto& way : ways) {
            for (const std::string* file : {&pageless, &unreadable}) {
                SCOPED_TRACE(testing::Message() << way.way << (onDemand ? ", on demand" : "")
                                                << (file == &pageless ? ", no page" : ", unreadable encryption"));
                // The same name is written anew in each round, after the previous round has
                // deleted it.
                const std::wstring path = folder.Write("refused.pdf", *file);
                IStream* stream = Testing::MemoryStream(*file);
                EXPECT_EQ(CodeOf([&] { way.open(path.c_str(), stream); }), kErrorBadFormat);
                // Release returns the references that remain. The test held one, so zero means
                // that the failed open kept none, or gave back what it took. For the ways that use
                // the path the stream is untouched and the result is the same.
                EXPECT_EQ(stream->Release(), 0u);
                EXPECT_EQ(document->GetPages()->GetCount(), 0u);
                // The pageless file carries the title "left over", which must not show once the
                // file has been refused.
                EXPECT_EQ(document->GetDocumentInfo()->GetTitle(), nullptr);
                // Deleting fails while the file is open without delete sharing, so success here
                // shows that no such handle was left behind.
                EXPECT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
            }
        }
    }
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // The name decides whether a way takes a path, so a stream entry added to the table needs
        // "Stream" in its name. Five of the eight ways remain, and for them an empty and a null
        // path are the same error.
        if (std::string_view(way.way).find("Stream") != std::string_view::npos) continue;
        EXPECT_EQ(CodeOf([&] { way.open(L"", nullptr); }), kErrorBadPath);
        EXPECT_EQ(CodeOf([&] { way.open(nullptr, nullptr); }), kErrorBadPath);
    }
}

class LastProgress final : public IProgress {
public:
    void SetProgress(int percent) override { last = percent; }
    // Starts outside the range of percentages, so that a callback that was not called differs from
    // one that reported 0.
    int last = -1;
};

TEST(Document, PasswordCallbackIsAskedInsteadOfThePassword) {
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    document->GetSecurityInfo()->SetEncrypted(true);
    document->GetSecurityInfo()->SetUserPassword(L"user");
    IStream* file = Testing::MemoryStream(document.Save());

    CountingPassword callback(L"user");
    LastProgress progress;
    LibraryDocument reader;
    // With a callback present the password argument is not used: "wrong" does no harm, and the
    // callback is asked exactly once.
    reader->OpenStream(file, L"wrong", &callback, &progress);
    EXPECT_EQ(callback.asked, 1);
    EXPECT_EQ(progress.last, 100);
    file->Release();

    // A document that opens with the empty password asks nobody.
    CountingPassword unused(L"");
    IStream* plain = Testing::MemoryStream(PdfBuilder::Pages(1).Build());
    reader->OpenStream(plain, nullptr, &unused, nullptr);
    EXPECT_EQ(unused.asked, 0);
    plain->Release();
}

TEST(Document, IncrementalSavesAppendOnlyAfterAnOpenForUpdate) {
    const Testing::ScratchFolder folder;
    const std::string original = PdfBuilder::Pages(2).Build();
    const std::wstring path = folder.Write("in.pdf", original);
    LibraryDocument document;
    document->OpenFile(path.c_str(), nullptr, nullptr, nullptr);
    // A null path means the file that was opened. After a plain open there is none to append to,
    // so the call fails and the file keeps its bytes.
    EXPECT_EQ(CodeOf([&] { document->SaveIncrementalToFile(nullptr, nullptr, nullptr, nullptr); }), kErrorBadPath);
    EXPECT_EQ(folder.Read("in.pdf"), original);

    document->OpenFileForUpdate(path.c_str(), nullptr, nullptr, nullptr);
    document->GetDocumentInfo()->SetTitle(L"Updated");
    document->SaveIncrementalToFile(nullptr, nullptr, nullptr, nullptr);
    // Closes the document before its file is read back from the folder.
    document->Close();
    const std::string updated = folder.Read("in.pdf");
    // An incremental save adds changed objects behind the old content, so the original must be an
    // unchanged prefix of the result.
    EXPECT_EQ(updated.substr(0, original.size()), original);
    EXPECT_GT(updated.size(), original.size());

    LibraryDocument reader;
    reader.Open(updated);
    EXPECT_STREQ(reader->GetDocumentInfo()->GetTitle(), L"Updated");
    EXPECT_EQ(reader->GetPages()->GetCount(), 2u);
}

TEST(Document, AnIncrementalSaveToAStreamAppendsToTheStreamThatWasOpened) {
    const std::string original = PdfBuilder::Pages(2).Build();
    IStream* stream = Testing::MemoryStream(original);
    LibraryDocument document;
    document->OpenStream(stream, nullptr, nullptr, nullptr);
    // Even the very stream that was opened is refused unless it was opened for update.
    EXPECT_EQ(CodeOf([&] { document->SaveIncrementalToStream(stream, nullptr, nullptr); }), kErrorInvalidUse);
    EXPECT_EQ(Testing::ContentOf(stream), original);

    document->OpenStreamForUpdate(stream, nullptr, nullptr, nullptr);
    document->GetDocumentInfo()->SetTitle(L"Updated");
    IStream* other = Testing::MemoryStream(PdfBuilder::Pages(3).Build());
    // Only the stream opened for update can be appended to, because the new part refers to offsets
    // in the old one. The other stream must keep its bytes.
    EXPECT_EQ(CodeOf([&] { document->SaveIncrementalToStream(other, nullptr, nullptr); }), kErrorInvalidUse);
    EXPECT_EQ(Testing::ContentOf(other), PdfBuilder::Pages(3).Build());
    other->Release();
    EXPECT_EQ(CodeOf([&] { document->SaveIncrementalToStream(nullptr, nullptr, nullptr); }), kErrorBadPtr);

    // Comes after two refused saves on purpose: they must not have used up or lost the pending
    // title change.
    document->SaveIncrementalToStream(stream, nullptr, nullptr);
    const std::string updated = Testing::ContentOf(stream);
    stream->Release();
    EXPECT_EQ(updated.substr(0, original.size()), original);
    ASSERT_GT(updated.size(), original.size());
    const Testing::ScratchFolder folder;
    folder.Write("updated.pdf", updated);
    // Needs qpdf to be installed. It checks the appended structure independently of the library's
    // own reader.
    EXPECT_THAT(folder.Output("qpdf --check updated.pdf"), HasSubstr("No syntax or stream encoding errors"));
    LibraryDocument reader;
    reader.Open(updated);
    EXPECT_STREQ(reader->GetDocumentInfo()->GetTitle(), L"Updated");
    EXPECT_EQ(reader->GetPages()->GetCount(), 2u);
}

// Saves three times to the same path, with conformance B, then A, then A for a plain 2. The
// version is read after each save, because PDF/A-1 builds on an older one than the 1.7 expected
// here.
TEST(Document, PdfASavesChooseTheLevelAndRestoreTheMode) {
    const Testing::ScratchFolder folder;
    LibraryDocument document;
    document.Open(PdfBuilder::Pages(1).Build());
    const struct {
        int32_t level;
        const char* conformance;
    } cases[] = {
        {kPdfA1b, "pdfaid:conformance=\"B\""}, {kPdfA1a, "pdfaid:conformance=\"A\""}, {2, "pdfaid:conformance=\"A\""}};
    for (const auto& test : cases) {
        document->SaveAsPDFAToFile(folder.Path("a.pdf").c_str(), test.level, nullptr, nullptr);
        EXPECT_THAT(folder.Read("a.pdf"), HasSubstr(test.conformance)) << test.level;
        EXPECT_EQ(document->GetDocumentInfo()->GetVersion().version, MakePdfVersion(1, 7)) << test.level;
    }
}

TEST(Document, APdfASaveThatCannotEmbedAFontFailsAndWritesNothing) {
    const Testing::ScratchFolder folder;
    LibraryDocument document;
    // A CID font with compact outlines that the file leaves out: the system has no program of that kind to give.
    document.Open(PdfBuilder::OnePage("BT /F 12 Tf <0001> Tj ET", "/Font << /F 5 0 R >>")
                      .Object(5,
                              "<< /Type /Font /Subtype /Type0 /BaseFont /KozMinPro-Regular /Encoding /Identity-H "
                              "/DescendantFonts [6 0 R] >>")
                      .Object(6,
                              "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /KozMinPro-Regular "
                              "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 4 >> "
                              "/FontDescriptor 7 0 R >>")
                      .Object(7,
                              "<< /Type /FontDescriptor /FontName /KozMinPro-Regular /Flags 4 "
                              "/FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 "
                              "/StemV 80 >>")
                      .Build());
    const std::wstring path = folder.Path("a.pdf");
    EXPECT_EQ(CodeOf([&] { document->SaveAsPDFAToFile(path.c_str(), kPdfA1b, nullptr, nullptr); }), kErrorInvalidUse);
    // There is no file at the path at all: a failed save leaves neither a partial nor an empty
    // one.
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    // The document is as it was, and saves as before.
    document->SaveToFile(path.c_str(), nullptr, nullptr);
    // GTS_PDFA1 names the output intent of a PDF/A file. Its absence shows that the failed save
    // did not leave the document in PDF/A mode.
    EXPECT_THAT(folder.Read("a.pdf"), testing::Not(HasSubstr("GTS_PDFA1")));
}

}  // namespace
