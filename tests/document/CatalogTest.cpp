/*
 * Tests what hangs from a document's catalog and trailer: name trees, scripts, named appearances,
 * the information dictionary with its metadata, embedded files, page labels and copied pages. A
 * test usually writes a small PDF as text with PdfBuilder, opens it, changes it through the
 * document or one of its interfaces, and looks at the objects themselves. Where the saved form
 * matters, SaveToText writes the document to memory and the result is opened anew or given to
 * command line tools such as pdfinfo and qpdf. NameList gathers enumerated names, and Take turns a
 * returned BSTR into a value and frees it.
 */
#include <gtest/gtest.h>

#include <mvpdf/Drawing.h>
#include <mvpdf/engine/DocumentInformation.h>
#include <mvpdf/engine/NamedObjects.h>

#include <optional>

#include "document/DocumentInfo.h"
#include "document/FormatInfo.h"
#include "document/NameTree.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "platform/Com.h"
#include "support/Documents.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;
using DOM::Tools::CMemoryStream;

std::string SaveToText(CPDFDocument& document) {
    // The bytes are copied with their length, as a PDF may hold zero bytes.
    CMemoryStream output;
    document.SaveDocument(output, nullptr, FileKind::Pdf);
    return {reinterpret_cast<const char*>(output.GetBytes().data()), output.GetBytes().size()};
}

/// Two leaves, "b" to "d" and "f" to "h", under one root.
std::string FileWithNameTree() {
    return PdfBuilder::OnePage("", "", "", "/Names << /Dests 5 0 R >>")
        .Object(5, "<< /Kids [6 0 R 7 0 R] >>")
        .Object(6, "<< /Limits [(b) (d)] /Names [(b) [3 0 R /Fit] (d) [3 0 R /Fit]] >>")
        .Object(7, "<< /Limits [(f) (h)] /Names [(f) [3 0 R /Fit] (h) [3 0 R /Fit]] >>")
        .Build();
}

TEST(NameTrees, KeysBeyondEveryLimitAndOutsideLatinAreFoundAgain) {
    auto document = OpenDocument(FileWithNameTree());
    CPDFDictionary* tree = document->GetNameTree(kDestsTree, false);
    ASSERT_TRUE(tree);
    // In turn: before the first leaf, between the two, after the last, far beyond Latin, and
    // inside the second leaf where no limit has to move.
    const std::wstring keys[] = {L"a", L"e", L"z", L"\u0416\u6771", L"g"};
    for (const std::wstring& key : keys)
        NameTreeInsert(tree, key, document->New<CPDFArray>());
    for (const std::wstring& key : keys)
        EXPECT_TRUE(NameTreeLookup(tree, key)) << std::string(key.begin(), key.end());
    EXPECT_TRUE(NameTreeLookup(tree, L"h"));

    // The limits were widened, so that a reader that trusts them finds every key too.
    auto reopened = OpenDocument(SaveToText(*document));
    CPDFDictionary* saved = reopened->GetNameTree(kDestsTree, false);
    std::set<std::wstring> found;
    GetNameTreeKeys(saved, found);
    // Four keys from the file and five added.
    EXPECT_EQ(found.size(), 9u);
    for (const std::wstring& key : keys)
        EXPECT_TRUE(NameTreeLookup(saved, key));
    // A node without names, such as a root with kids, is passed over. Returning true keeps the
    // walk going.
    WalkTreeNodes(saved, [](CPDFDictionary& node) {
        const CPDFArray* limits = node.GetArray("Limits");
        const CPDFArray* names = node.GetArray("Names");
        if (limits && names) {
            // Names holds key and value in turn, so the keys are at the even positions.
            for (size_t position = 0; position < names->GetCount(); position += 2) {
                EXPECT_GE(names->GetText(position), limits->GetText(0));
                EXPECT_LE(names->GetText(position), limits->GetText(1));
            }
        }
        return true;
    });
}

TEST(NameTrees, LargeLeavesFindEveryKeyWhetherTheirKeysAreInOrderOrNot) {
    CPDFDocument document;
    // Adding 100 keeps the numbers at three digits, so that text order and number order agree:
    // k100 to k219.
    const auto key = [](int number) { return L"k" + std::to_wstring(100 + number); };
    // Inserted out of order, the keys end up sorted, so that the leaf is searched by halves.
    CPDFDictionary* ordered = document.New<CPDFDictionary>();
    // 37 shares no factor with 60, so the steps reach each number below 60 once, in a mixed order,
    // and doubling leaves the odd keys free as misses: 0, 74, 28 and so on.
    for (int step = 0; step < 60; ++step)
        NameTreeInsert(ordered, key((step * 37) % 60 * 2), document.New<CPDFArray>());
    const CPDFArray* names = ordered->GetArray("Names");
    ASSERT_EQ(names->GetCount(), 120u);
    for (size_t position = 2; position < names->GetCount(); position += 2)
        EXPECT_LT(names->GetText(position - 2), names->GetText(position));
    for (int number = 0; number < 120; ++number)
        EXPECT_EQ(NameTreeLookup(ordered, key(number)) != nullptr, number % 2 == 0) << number;
    // A null value removes the key. The multiples of 8 from 0 to 112 go, and their neighbours must
    // still be found by the halving search.
    for (int number = 0; number < 120; number += 8)
        NameTreeInsert(ordered, key(number), nullptr);
    for (int number = 0; number < 120; ++number)
        EXPECT_EQ(NameTreeLookup(ordered, key(number)) != nullptr, number % 2 == 0 && number % 8 != 0) << number;

    // A leaf that a writer left out of order, or with a key that is no string, is searched from end to end.
    for (const bool withNumber : {false, true}) {
        CPDFDictionary* unordered = document.New<CPDFDictionary>();
        CPDFArray* pairs = unordered->SetNewArray("Names");
        // Counts down from 39 to 0, so the keys stand in falling order.
        for (int number = 40; number-- > 0;) {
            // A number in the place of key 20 still has its value after it, so the pairs stay
            // aligned. Key 20 is then the one that cannot be found.
            if (withNumber && number == 20)
                pairs->AddNumber(7);
            else
                pairs->Add(document.New<CPDFString>(std::wstring_view(key(number))));
            pairs->Add(document.New<CPDFArray>());
        }
        // Adding to and removing from a leaf in the wrong order must not lose the other keys that
        // are there.
        NameTreeInsert(unordered, key(50), document.New<CPDFArray>());
        for (int number = 0; number < 40; ++number)
            EXPECT_EQ(NameTreeLookup(unordered, key(number)) != nullptr, !withNumber || number != 20) << number;
        EXPECT_TRUE(NameTreeLookup(unordered, key(50)));
        NameTreeInsert(unordered, key(3), nullptr);
        EXPECT_FALSE(NameTreeLookup(unordered, key(3)));
        EXPECT_TRUE(NameTreeLookup(unordered, key(4)));
    }
}

/// Collects the names that an enumeration reports, up to `wanted` of them.
class NameList final : public PDFQUORVEL::INameCallback {
public:
    explicit NameList(size_t wanted = SIZE_MAX) : m_wanted(wanted) {}

    bool OnName(const wchar_t* name) override {
        names.emplace_back(name);
        // False ends the enumeration. With 1 wanted, the first name makes the size 1, and 1 < 1
        // stops it; with the default it runs to the end.
        return names.size() < m_wanted;
    }

    std::vector<std::wstring> names;

private:
    size_t m_wanted;
};

TEST(DocumentScripts, AreReadFromStringsAndStreamsAndSetOrRemovedByName) {
    auto document = OpenDocument(PdfBuilder::OnePage("", "", "", "/Names << /JavaScript 5 0 R >>")
                                     .Object(5,
                                             "<< /Names [(one) 6 0 R (two) << /S /JavaScript /JS (b\\(\\)) >> "
                                             "(link) << /S /URI /URI (http://x) >>] >>")
                                     .Object(6, "<< /S /JavaScript /JS 7 0 R >>")
                                     .Stream(7, "", "app.beep()"));
    PDFQUORVEL::IJavaScripts& scripts = *document->GetJavaScripts();
    NameList all;
    scripts.GetNames(&all);
    EXPECT_EQ(all.names, (std::vector<std::wstring>{L"one", L"two", L"link"}));
    NameList first(1);
    scripts.GetNames(&first);
    EXPECT_EQ(first.names.size(), 1u);
    scripts.GetNames(nullptr);

    const auto scriptOf = [&](const wchar_t* name) {
        // Get hands over a BSTR that the wrapper frees; null means that there is no script to give
        // for that name.
        Win::Bstr text;
        *text.Put() = scripts.Get(name);
        return text.Get() ? std::wstring(text.View()) : L"(none)";
    };
    EXPECT_EQ(scriptOf(L"one"), L"app.beep()");
    EXPECT_EQ(scriptOf(L"two"), L"b()");
    // The entry is listed among the names, but its action is a URI and not a script, so it has no
    // text to give.
    EXPECT_EQ(scriptOf(L"link"), L"(none)");
    EXPECT_EQ(scriptOf(L"missing"), L"(none)");

    scripts.Set(L"one", nullptr);
    scripts.Set(L"three", L"c()");
    EXPECT_EQ(scriptOf(L"one"), L"(none)");
    EXPECT_EQ(scriptOf(L"three"), L"c()");
}

TEST(NamedAppearances, AreStoredAndFoundByName) {
    CPDFDocument document;
    PDFQUORVEL::IAppearances& appearances = *document.GetAppearances();
    EXPECT_EQ(appearances.Get(L"seal"), nullptr);
    // Setting null in a document without appearances must not create an empty tree.
    appearances.Set(L"nothing", nullptr);
    EXPECT_EQ(document.GetNameTree("AP", false), nullptr);

    PDFQUORVEL::IStream* seal = document.CreateStream();
    appearances.Set(L"seal", seal);
    // The stream itself comes back, not a copy of it.
    EXPECT_EQ(appearances.Get(L"seal"), seal);
    NameList names;
    appearances.GetNames(&names);
    EXPECT_EQ(names.names, std::vector<std::wstring>{L"seal"});
    appearances.Set(L"seal", nullptr);
    EXPECT_EQ(appearances.Get(L"seal"), nullptr);
}

TEST(DocumentInformation, TextOutsideTheCodePageSurvivesASave) {
    auto document = OpenDocument(PdfBuilder::Pages(1));
    DocumentInfoStrings info;
    info.title = L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u4e2d\u6587";
    info.author = L"Ad\u00e8le";
    document->SetDocumentInfo(&info);
    ScratchFolder folder;
    folder.Write("out.pdf", SaveToText(*document));
    // A separate reader confirms the encoding: the expected bytes are the UTF-8 form of the same
    // Greek and Chinese title.
    const std::string shown = folder.Output("pdfinfo -enc UTF-8 out.pdf");
    EXPECT_NE(shown.find("\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac \xe4\xb8\xad\xe6\x96\x87"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Ad\xc3\xa8le"), std::string::npos);

    auto reopened = OpenDocument(folder.Read("out.pdf"));
    DocumentInfoStrings read;
    ASSERT_TRUE(reopened->GetDocumentInfo(read));
    EXPECT_EQ(read.title, info.title);
}

TEST(DocumentInformation, ThePdfAPacketIsUtf8WithTheStandardId) {
    auto document = OpenDocument(PdfBuilder::Pages(1));
    DocumentInfoStrings info;
    info.title = L"\u4e2d\u6587";
    document->SetDocumentInfo(&info);
    document->GetFormat().SetComplianceMode(PDFQUORVEL::ComplianceMode::PdfA1b);
    auto reopened = OpenDocument(SaveToText(*document));
    CPDFStream* metadata = reopened->GetCatalog(false)->GetStream("Metadata");
    ASSERT_TRUE(metadata);
    const ByteSpan data = metadata->GetData();
    const std::string packet(data.begin(), data.end());
    EXPECT_NE(packet.find("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d' ?>"), std::string::npos) << packet;
    // U+4E2D and U+6587 in UTF-8, three bytes each.
    EXPECT_NE(packet.find("\xe4\xb8\xad\xe6\x96\x87"), std::string::npos);
    EXPECT_EQ(metadata->GetDictionary().GetNameOr("Subtype"), "XML");
}

/// The text of a BSTR that the callee handed over; none for null.
std::optional<std::wstring> Take(BSTR text) {
    if (!text) return std::nullopt;
    // The length comes from the BSTR, so zero characters inside it are kept. Null and empty stay
    // apart: null gives nullopt, an empty BSTR gives an empty string.
    std::wstring taken(text, SysStringLen(text));
    SysFreeString(text);
    return taken;
}

TEST(DocumentInformation, SavingDatesTheStringsThatHoldTheDatesWhereTheyLie) {
    // An indirect creation date, a modification date given as a name, and one string that holds both dates.
    auto document = OpenDocument(PdfBuilder::Pages(1)
                                     .Object(20, "<< /CreationDate 21 0 R /ModDate /Yesterday >>")
                                     .Object(21, "(D:20200304050607+00'00')")
                                     .Object(22, "<< /CreationDate 23 0 R /ModDate 23 0 R >>")
                                     .Object(23, "(D:20110203040506+00'00')")
                                     .Trailer("/Info 20 0 R"));
    document->SynchronizeMetadata();
    const CPDFDictionary& info = *document->GetTrailer().GetDictionary("Info");
    // The reference must survive, with the old creation date still in object 21. The modification
    // date was a name, which cannot be changed in place as a string, so a string has to take its
    // place.
    EXPECT_EQ(info.GetRaw("CreationDate")->GetType(), ObjectType::Indirect);
    EXPECT_EQ(LoadAs<CPDFString>(*document, 21)->GetValue().substr(0, 10), "D:20200304");
    ASSERT_TRUE(info.GetString("ModDate"));
    EXPECT_EQ(info.GetString("ModDate")->GetValue().substr(0, 2), "D:");

    CPDFDictionary& shared = *LoadAs<CPDFDictionary>(*document, 22);
    // Points the trailer at the second dictionary, where both dates are object 23. Writing the new
    // modification date there would change the creation date too, so the two have to part.
    document->GetTrailer().SetReference("Info", &shared);
    document->SynchronizeMetadata();
    EXPECT_EQ(LoadAs<CPDFString>(*document, 23)->GetValue().substr(0, 10), "D:20110203");
    EXPECT_NE(shared.GetString("ModDate"), shared.GetString("CreationDate"));
}

TEST(DocumentInformation, TheEngineInterfaceReadsAndWritesEntriesByKey) {
    const std::string bare = PdfBuilder::Pages(1).Build();
    auto plain = OpenDocument(bare);
    PDFQUORVEL::IDocumentInformation& none = *plain->GetDocumentInformation();
    // Without an information dictionary a read gives null, and setting null must not create one.
    EXPECT_EQ(Take(none.GetTitle()), std::nullopt);
    none.SetTitle(nullptr);
    EXPECT_FALSE(plain->GetTrailer().HasKey("Info"));
    EXPECT_EQ(none.GetCreationDate().wYear, 0);
    // The document was opened from bytes in memory, so it has no path, yet its size is known.
    EXPECT_EQ(Take(none.GetFilePath()), L"");
    EXPECT_EQ(none.GetFileSize(), bare.size());

    auto document = OpenDocument(PdfBuilder::Pages(1)
                                     .Object(20, "<< /Title 21 0 R /CreationDate 42 /Author /Name >>")
                                     .Object(21, "(old)")
                                     .Trailer("/Info 20 0 R /ID [<00414243> (xyz)]"));
    PDFQUORVEL::IDocumentInformation& info = *document->GetDocumentInformation();
    EXPECT_EQ(Take(info.GetTitle()), L"old");
    // A name object is not taken for a string.
    EXPECT_EQ(Take(info.GetAuthor()), std::nullopt);
    // A date that is not a string reads as the present time.
    EXPECT_GE(info.GetCreationDate().wYear, 1980);
    // The first identifier begins with a zero byte and reads as empty text, while the second is
    // plain letters.
    EXPECT_EQ(Take(info.GetOriginalID()), L"");
    EXPECT_EQ(Take(info.GetModifiedID()), L"xyz");

    // An indirect title is changed where it lies, so that whatever else refers to it sees the change.
    info.SetTitle(L"new");
    const CPDFDictionary& entries = *document->GetTrailer().GetDictionary("Info");
    EXPECT_EQ(entries.GetRaw("Title")->GetType(), ObjectType::Indirect);
    EXPECT_EQ(LoadAs<CPDFString>(*document, 21)->GetText(), L"new");

    // Keys are names of their UTF-8 bytes.
    info.SetValue(L"R\u00e9sum\u00e9", L"\u4e2d");
    EXPECT_EQ(entries.GetText("R\xc3\xa9sum\xc3\xa9"), L"\u4e2d");
    EXPECT_EQ(Take(info.GetValue(L"R\u00e9sum\u00e9")), L"\u4e2d");
    // Setting null removes the entry rather than leaving an empty string.
    info.SetValue(L"R\u00e9sum\u00e9", nullptr);
    EXPECT_FALSE(entries.HasKey("R\xc3\xa9sum\xc3\xa9"));
    EXPECT_EQ(Take(info.GetValue(nullptr)), std::nullopt);
}

TEST(EmbeddedFiles, AreAddedByNameAndChangedWhereTheirSpecificationLies) {
    auto document =
        OpenDocument(PdfBuilder::OnePage("", "", "", "/Names << /EmbeddedFiles << /Names [(kept) 5 0 R] >> >>")
                         .Object(5, "<< /Type /Filespec /F (a.txt) /EF << /F 6 0 R >> /CI << /Rank 3 >> >>")
                         .Stream(6, "/Type /EmbeddedFile", "attached"));
    PDFQUORVEL::IEmbeddedFileStreams& files = *document->GetEmbeddedFileStreams();
    EXPECT_EQ(Take(files.GetFileName(L"kept")), L"a.txt");
    // The file exists without a description, which gives an empty string and not null as a missing
    // title does.
    EXPECT_EQ(Take(files.GetDescription(L"kept")), L"");

    // The portfolio's entry for the file, and whatever refers to its /Filespec dictionary, stay.
    files.SetDescription(L"kept", L"An attachment");
    files.SetFileName(L"kept", L"b \u4e2d.txt");
    auto* spec = As<CPDFDictionary>(document->GetEmbeddedFileSpec(L"kept"));
    ASSERT_TRUE(spec && spec->GetDictionary("CI"));
    EXPECT_EQ(spec->GetDictionary("CI")->GetIntOr("Rank"), 3);
    // Still object 5 itself: a new dictionary in its place would leave other references pointing
    // at the old one.
    EXPECT_EQ(spec, LoadAs<CPDFDictionary>(*document, 5));
    EXPECT_EQ(Take(files.GetDescription(L"kept")), L"An attachment");
    EXPECT_EQ(Take(files.GetFileName(L"kept")), L"b \u4e2d.txt");
    files.SetDescription(L"kept", nullptr);
    EXPECT_FALSE(spec->HasKey("Desc"));

    PDFQUORVEL::IStream* data = document->CreateStream();
    files.Add(L"new", data);
    files.SetSubtype(L"new", L"text/plain");
    EXPECT_EQ(files.GetStream(L"new"), data);
    EXPECT_EQ(Take(files.GetSubtype(L"new")), L"text/plain");
    // A file added without a file name of its own goes by its key.
    EXPECT_EQ(Take(files.GetFileName(L"new")), L"new");
    NameList names;
    files.GetNames(&names);
    EXPECT_EQ(names.names, (std::vector<std::wstring>{L"kept", L"new"}));

    // A name without a file changes nothing and reads as empty.
    files.SetDescription(L"absent", L"text");
    // The setter must not create an entry for a name that is not there.
    EXPECT_EQ(document->GetEmbeddedFileSpec(L"absent"), nullptr);
    EXPECT_EQ(files.GetStream(L"absent"), nullptr);
    EXPECT_EQ(Take(files.GetDescription(L"absent")), L"");
}

TEST(PageLabels, ARangeWithoutStyleShowsOnlyItsPrefix) {
    // The first range covers page 0 and has no style, hence no number after its prefix. The second
    // starts at page 1 with 5, so page 2 shows 6.
    auto document = OpenDocument(
        PdfBuilder::Pages(3, "/PageLabels << /Nums [0 << /P (Cover) >> 1 << /S /D /St 5 >>] >>"), OpenFlag::None);
    EXPECT_EQ(document->GetPageLabelText(0), L"Cover");
    EXPECT_EQ(document->GetPageLabelText(1), L"5");
    EXPECT_EQ(document->GetPageLabelText(2), L"6");
    auto reopened = OpenDocument(SaveToText(*document), OpenFlag::None);
    EXPECT_EQ(reopened->GetPageLabelText(0), L"Cover");
    EXPECT_EQ(reopened->GetPageLabelText(2), L"6");
}

TEST(PageLabels, AMovedPageThatStartedARangeLeavesItToThePageAfterIt) {
    auto document = OpenDocument(PdfBuilder::Pages(4, "/PageLabels << /Nums [0 << /S /D >> 1 << /S /D /P (A-) >>] >>"),
                                 OpenFlag::None);
    // The page pointers are taken before the move, so that the order afterwards can be checked by
    // identity.
    std::vector<CPDFPage*> pages;
    for (size_t index = 0; index < 4; ++index)
        pages.push_back(document->GetPageAt(index));

    // Moves the page at index 1 to index 3. It began the A- range, which must stay at index 1 and
    // now begin with the former page 2; the moved page becomes its third, A-3.
    document->MovePages(1, 1, 3);
    const std::vector<CPDFPage*> order = {pages[0], pages[2], pages[3], pages[1]};
    const std::vector<std::wstring> labels = {L"1", L"A-1", L"A-2", L"A-3"};
    for (size_t index = 0; index < 4; ++index) {
        EXPECT_EQ(document->GetPageAt(index), order[index]) << index;
        EXPECT_EQ(document->GetPageLabelText(index), labels[index]) << index;
    }
    auto reopened = OpenDocument(SaveToText(*document), OpenFlag::None);
    EXPECT_EQ(reopened->GetPageLabelText(1), L"A-1");
    EXPECT_EQ(reopened->GetPageLabelText(3), L"A-3");
}

TEST(PageCopies, ACopyOfAPageNotYetLoadedKeepsItsContentAndOwnsItsAnnotations) {
    const std::string file =
        PdfBuilder::OnePage("BT /F 12 Tf 10 10 Td (Original) Tj ET",
                            "/Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>", "/Annots [5 0 R]")
            .Object(5, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /Contents (note) >>")
            .Build();
    // With OnDemand the source page has not been read yet when the copy is made, so its content
    // has to be loaded for the copy.
    auto document = OpenDocument(file, OpenFlag::OnDemand);
    CPDFPage* copy = document->InsertPage(document->GetPageAt(0), 1, MV_PDF_LIB::kAllAnnotations);
    ASSERT_TRUE(copy);
    ASSERT_EQ(document->GetPageCount(), 2u);
    EXPECT_NE(copy, document->GetPageAt(0));
    const CPDFArray* annotations = copy->GetArray("Annots");
    ASSERT_TRUE(annotations && annotations->GetCount() == 1);
    // The annotation is a dictionary of its own, so a change to one page's note leaves the other
    // alone.
    EXPECT_NE(annotations->GetDictionary(0), document->GetPageAt(0)->GetArray("Annots")->GetDictionary(0));
    EXPECT_EQ(annotations->GetDictionary(0)->GetStringOr("Contents"), "note");

    ScratchFolder folder;
    folder.Write("out.pdf", SaveToText(*document));
    // Page 2 alone is extracted, and its text must begin with the copied word. The check by qpdf
    // then looks at the structure of the whole file.
    EXPECT_EQ(folder.Output("pdftotext -f 2 -l 2 out.pdf -").find("Original"), 0u);
    EXPECT_EQ(folder.Run("qpdf --check out.pdf").exitCode, 0);
}

}  // namespace
}  // namespace Testing
