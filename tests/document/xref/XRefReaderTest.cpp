#include <gtest/gtest.h>

#include <regex>

#include "base/NumberFormat.h"
#include "document/DocumentInfo.h"
#include "document/FormatInfo.h"
#include "document/Settings.h"
#include "objects/Objects.h"
#include "objects/streams/FileStream.h"
#include "support/Documents.h"

namespace Testing {
namespace {

using namespace PDF;

/// The offset that the last "startxref" gives.
size_t StartXRef(const std::string& file) {
    return std::stoul(file.substr(file.rfind("startxref") + 10));
}

/// Appends an update that defines `objects` (number, text) and frees `freed`, with a classic table whose trailer also
/// holds `trailerEntries`.
std::string AppendUpdate(std::string file, const std::vector<std::pair<int, std::string>>& objects, int freed = 0,
                         std::string_view trailerEntries = "") {
    const size_t previous = StartXRef(file);
    std::string table = "xref\n";
    for (const auto& [number, text] : objects) {
        table += std::to_string(number) + " 1\n" + FormatInteger(static_cast<int64_t>(file.size()), 10) + " 00000 n \n";
        file += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
    }
    if (freed != 0) table += std::to_string(freed) + " 1\n0000000000 00001 f \n";
    const size_t offset = file.size();
    return file + table + "trailer\n<< /Size 50 /Root 1 0 R /Prev " + std::to_string(previous) + " " +
           std::string(trailerEntries) + " >>\nstartxref\n" + std::to_string(offset) + "\n%%EOF\n";
}

std::string Replace(std::string text, const std::string& pattern, const std::string& replacement) {
    return std::regex_replace(text, std::regex(pattern), replacement);
}

/// `file` behind `junk`, its offsets counted from the start of the whole rather than from the header.
std::string WithAbsoluteOffsets(const std::string& junk, const std::string& file) {
    const auto shifted = [&](const std::string& offset) { return std::stoll(offset) + std::ssize(junk); };
    std::string result = junk;
    const std::regex entry("([0-9]{10})( 00000 n)");
    std::sregex_iterator match(file.begin(), file.end(), entry);
    size_t copied = 0;
    for (; match != std::sregex_iterator(); ++match) {
        result += file.substr(copied, static_cast<size_t>(match->position()) - copied);
        result += FormatInteger(shifted((*match)[1]), 10) + (*match)[2].str();
        copied = static_cast<size_t>(match->position() + match->length());
    }
    result += file.substr(copied, file.rfind("startxref") - copied);
    return result + "startxref\n" + std::to_string(shifted(std::to_string(StartXRef(file)))) + "\n%%EOF\n";
}

std::string MarkerOf(CPDFDocument& document, uint32_t number) {
    const CPDFDictionary* object = LoadAs<CPDFDictionary>(document, number);
    return object ? std::string(object->GetStringOr("M")) : "none";
}

struct XRefCase {
    const char* name;
    std::string file;
    std::string marker;
    bool repaired;
};

std::string Base() {
    return PdfBuilder::OnePage().Object(5, "<< /M (old) >>").Build();
}

std::vector<XRefCase> Cases() {
    const std::string base = Base();
    const std::string updated = AppendUpdate(base, {{5, "<< /M (new) >>"}});
    std::string twoStartXRefs = base;
    twoStartXRefs.insert(twoStartXRefs.find("xref\n"), "% startxref 9 in a comment\n");
    std::string lost = base.substr(0, base.find("trailer"));
    const std::string junk = "junk before the header\n";
    std::string withoutNumber = base;
    withoutNumber.replace(base.rfind("startxref"), std::string::npos, "startxref\n%%EOF\n");
    std::string mixedLines = base;
    mixedLines.replace(mixedLines.find(" n \n", mixedLines.find(" n \n", base.find("xref\n")) + 1), 4, " n\n");
    return {
        {"Plain", base, "old", false},
        {"NewerRevisionWins", updated, "new", false},
        // A free entry of the same generation in a newer revision hides nothing.
        {"FreedInNewerRevision", AppendUpdate(base, {}, 5), "old", false},
        {"LastStartXRefCounts", Replace(twoStartXRefs, "startxref\n([0-9]+)", "startxref\n$1"), "old", true},
        {"LinesOfNineteenBytes", Replace(base, " \n", "\n"), "old", false},
        // Only the first and the last entry have the fixed length.
        {"LinesOfMixedLength", mixedLines, "old", false},
        {"OffsetsCountedFromTheFileStart", WithAbsoluteOffsets(junk, base), "old", false},
        // The scan records where each object lies from the header, as the file's offsets would.
        {"ScanBehindBytesBeforeTheHeader", junk + Replace(base, "startxref", "startxrfe"), "old", true},
        // An offset of 0 leads to no section.
        {"StartXRefWithoutNumber", withoutNumber, "old", true},
        {"SubsectionCountedFromOne", Replace(base, "xref\n0 ", "xref\n1 "), "old", false},
        {"TableWithoutTrailer", lost, "none", true},
        {"PrevLeadsBackToItself", Replace(updated, "/Prev [0-9]+", "/Prev " + std::to_string(StartXRef(updated))),
         "new", true},
        {"HugeSubsectionCount", Replace(base, "xref\n0 6", "xref\n0 999999999"), "old", true},
    };
}

TEST(XRefReader, FindsTheNewestDefinitionInEveryKindOfTable) {
    for (const XRefCase& test : Cases()) {
        SCOPED_TRACE(test.name);
        CPDFDocument document;
        const OpenResult result = Open(document, test.file);
        if (test.marker == "none") {
            // Without a trailer there is nothing to open, but nothing breaks either.
            EXPECT_NE(result, OpenResult::Opened);
            continue;
        }
        ASSERT_EQ(result, OpenResult::Opened);
        EXPECT_EQ(MarkerOf(document, 5), test.marker);
        EXPECT_EQ(document.GetPageCount(), 1u);
        if (!test.repaired) {
            EXPECT_FALSE(document.GetXRefTable()->WasRepaired());
        }
    }
}

// Offsets here count from the header. The byte that the start offset shows, counted from the file's start, decides:
// one that may begin a table or an object means that offsets count from the file's start, and the file is scanned
// when nothing is found there.
TEST(XRefReader, TheByteAtTheStartOffsetSaysWhereOffsetsCountFrom) {
    const std::string base = Base();
    const uint64_t start = StartXRef(base);
    const struct {
        const char* name;
        size_t shown;
        bool repaired;
    } cases[] = {
        {"Letter", base.find("endobj"), false},
        {"DigitOfAnObjectHeader", base.find("5 0 obj"), true},
        {"DigitOfAnyNumber", base.find("/Count ") + 7, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string file = std::string(start - test.shown - 1, ' ') + "\n" + base;
        ASSERT_EQ(file[start], base[test.shown]);
        CPDFDocument document;
        ASSERT_EQ(Open(document, file), OpenResult::Opened);
        EXPECT_EQ(MarkerOf(document, 5), "old");
        EXPECT_EQ(document.GetXRefTable()->WasRepaired(), test.repaired);
    }
}

TEST(XRefReader, ALineOfAFixedTableThatIsNotInItsFormSendsTheFileToTheScan) {
    const std::string base = Base();
    const size_t lines = base.find("xref\n0 6\n") + std::string_view("xref\n0 6\n").size();
    const struct {
        const char* name;
        size_t at;
        char byte;
        bool repaired;
    } cases[] = {
        {"Plain", 0, '0', false},
        {"SignInTheOffsetOfTheThirdObject", 3 * 20, '-', true},
        {"LetterInTheGenerationOfTheFourth", 4 * 20 + 15, 'o', true},
        // The line-end bytes are not looked at.
        {"OtherLineEnd", 2 * 20 + 18, '\t', false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::string file = base;
        file[lines + test.at] = test.byte;
        CPDFDocument document;
        ASSERT_EQ(Open(document, file), OpenResult::Opened);
        EXPECT_EQ(MarkerOf(document, 5), "old");
        EXPECT_EQ(document.GetPageCount(), 1u);
        EXPECT_EQ(document.GetXRefTable()->WasRepaired(), test.repaired);
    }
}

// A source larger than the document's limit is read from a temporary file, one of the limit's size from memory.
TEST(XRefReader, ASourceBeyondTheMemoryLimitMovesToAFile) {
    const std::string file = Base();
    for (const bool beyond : {false, true}) {
        CPDFDocument document;
        document.GetSettings().memoryLimits.source = file.size() - (beyond ? 1 : 0);
        ASSERT_EQ(Open(document, file), OpenResult::Opened);
        EXPECT_EQ(dynamic_cast<DOM::Tools::CFileStream*>(document.GetXRefTable()->GetSource()) != nullptr, beyond);
        EXPECT_EQ(MarkerOf(document, 5), "old");
    }
}

// The index of entries keeps a second generation of one number, and numbers far beyond the count of objects.
TEST(XRefReader, FindsEveryGenerationAndNumbersFarBeyondTheCount) {
    std::string file = Base();
    const size_t previous = StartXRef(file);
    const size_t second = file.size();
    file += "5 1 obj\n<< /M (second) >>\nendobj\n";
    const size_t distant = file.size();
    file += "900000 0 obj\n<< /M (far) >>\nendobj\n";
    const size_t table = file.size();
    file += "xref\n5 1\n" + FormatInteger(static_cast<int64_t>(second), 10) + " 00001 n \n900000 1\n" +
            FormatInteger(static_cast<int64_t>(distant), 10) +
            " 00000 n \ntrailer\n<< /Size 900001 /Root 1 0 R /Prev " + std::to_string(previous) + " >>\nstartxref\n" +
            std::to_string(table) + "\n%%EOF\n";
    CPDFDocument document;
    ASSERT_EQ(Open(document, file), OpenResult::Opened);
    DOM::CPDFXRefTable& entries = *document.GetXRefTable();
    EXPECT_FALSE(entries.WasRepaired());
    const auto marker = [&](uint32_t number, uint32_t generation) {
        DOM::CPDFXRefEntry* entry = entries.FindXRefEntry(number, generation);
        const auto* object = entry ? As<CPDFDictionary>(entries.LoadObject(entry)) : nullptr;
        return object ? std::string(object->GetStringOr("M")) : "none";
    };
    EXPECT_EQ(marker(5, 0), "old");
    EXPECT_EQ(marker(5, 1), "second");
    EXPECT_EQ(marker(900000, 0), "far");
    EXPECT_EQ(marker(900000, 1), "none");
    EXPECT_EQ(marker(6, 0), "none");
}

/// A cross-reference stream over the objects of `file`, whose classic table it replaces.
std::string WithXRefStream(const std::string& file, const std::string& widths, bool typeThree) {
    std::string body = file.substr(0, file.find("xref\n"));
    std::string rows;
    const auto put = [&](uint64_t value, int width) {
        for (int byte = width - 1; byte >= 0; --byte)
            rows += static_cast<char>(value >> (8 * byte) & 0xFF);
    };
    const bool hasType = widths[1] != '0';
    // Object 6 is the stream itself.
    for (int number = 0; number < 7; ++number) {
        const size_t at = number == 0   ? 0
                          : number == 6 ? body.size()
                                        : body.find("\n" + std::to_string(number) + " 0 obj") + 1;
        if (hasType) put(number == 0 ? 0 : (typeThree && number == 5 ? 3 : 1), 1);
        put(number == 0 ? 0 : at, 2);
        put(number == 0 ? 65535 : 0, 1);
    }
    const size_t offset = body.size();
    body += "6 0 obj\n" + StreamText("/Type /XRef /Size 7 /Root 1 0 R /W " + widths, rows) + "\nendobj\n";
    return body + "startxref\n" + std::to_string(offset) + "\n%%EOF\n";
}

TEST(XRefReader, ReadsStreamsWithAndWithoutTheTypeField) {
    const std::string base = Base();
    struct {
        const char* widths;
        bool typeThree;
        const char* marker;
    } const cases[] = {{"[1 2 1]", false, "old"}, {"[0 2 1]", false, "old"}, {"[1 2 1]", true, "none"}};
    for (const auto& [widths, typeThree, marker] : cases) {
        SCOPED_TRACE(widths);
        auto document = OpenDocument(WithXRefStream(base, widths, typeThree));
        EXPECT_EQ(document->GetPageCount(), 1u);
        EXPECT_EQ(MarkerOf(*document, 5), marker);
    }
}

TEST(XRefReader, AnUpdateOfALinearisedFileEndsItsLinearisation) {
    const std::string file = PdfBuilder::Pages(2).Build();
    // Our own linearised layout is the fixture: the first-page section lies before the main one.
    auto document = OpenDocument(file);
    document->GetFormat().SetLinearize(true);
    DOM::Tools::CMemoryStream output;
    document->SaveDocument(output, nullptr, FileKind::Pdf);
    const std::string linearized(reinterpret_cast<const char*>(output.GetBytes().data()), output.GetBytes().size());

    EXPECT_TRUE(OpenDocument(linearized)->GetFormat().GetLinearize());
    const std::string updated = AppendUpdate(linearized, {{40, "<< /M (added) >>"}});
    auto reopened = OpenDocument(updated);
    EXPECT_FALSE(reopened->GetFormat().GetLinearize());
    EXPECT_EQ(reopened->GetXRefTable()->CountDescendingSections(), 2u);
    EXPECT_EQ(MarkerOf(*reopened, 40), "added");
}

TEST(XRefReader, ReadsTheDocumentInformationOfEveryRevisionAsTheFileHoldsIt) {
    const std::string base = PdfBuilder::OnePage().Object(5, "<< /Title (first) >>").Trailer("/Info 5 0 R").Build();
    const std::string retitled = AppendUpdate(base, {{5, "<< /Title (second) >>"}}, 0, "/Info 5 0 R");
    // The newest trailer names no /Info: that revision has none, whatever the older ones had.
    const std::string dropped = AppendUpdate(retitled, {});

    auto document = OpenDocument(dropped, OpenFlag::OnDemand);
    // The document's own objects play no part: the records say what each revision of the file holds.
    LoadAs<CPDFDictionary>(*document, 5)->SetText("Title", L"edited");
    const std::vector<DocumentInfoStrings> revisions = document->GetXRefTable()->ReadRevisionInfo();
    ASSERT_EQ(revisions.size(), 3u);
    EXPECT_EQ(revisions[0].title, L"");
    EXPECT_EQ(revisions[1].title, L"second");
    EXPECT_EQ(revisions[2].title, L"first");
    EXPECT_EQ(LoadAs<CPDFDictionary>(*document, 5)->GetText("Title"), L"edited");
    EXPECT_EQ(document->GetXRefTable()->ReadRevisionInfo()[2].title, L"first");
}

}  // namespace
}  // namespace Testing
