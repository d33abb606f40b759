#include <gtest/gtest.h>

#include <psapi.h>

#include "base/NumberFormat.h"
#include "content/Page.h"
#include "document/FormatInfo.h"
#include "pages/Page.h"
#include "support/Documents.h"
#include "support/ProcessMemory.h"
#include "support/ScratchFolder.h"

namespace Testing {
namespace {

using namespace PDF;
using std::to_string;

constexpr int kPages = 20000;
constexpr size_t kMemoryLimit = size_t{200} << 20;
/// A quarter of what a 32-bit host can address, for the operators of every page at once. A 64-bit build's operators
/// are half as large again, since their table pointer, list links, spans and views are twice as wide (this book: 378
/// MB in the 32-bit build, 559 in the 64-bit one), so it is held to the same limit for operators of that size.
constexpr size_t kParsedContentLimit = (size_t{512} << 20) / 2 * (sizeof(void*) == 8 ? 3 : 2);
#ifdef MVPDF_CHECKED
/// The checked build measures no memory, since it puts a guard page behind every block, and parses several times
/// slower: a shorter book serves there to load the content of every page together.
constexpr int kContentPages = kPages / 4;
#else
constexpr int kContentPages = kPages;
#endif

/// Pages with a content stream and a bookmark each; the bookmarks form one long /Next chain.
std::string Book(int pages, const std::string& drawing = "") {
    constexpr int kFirst = 5;
    std::string kids;
    for (int page = 0; page < pages; ++page)
        kids += to_string(kFirst + 3 * page) + " 0 R ";
    std::vector<std::string> bodies = {
        "<</Type/Catalog/Pages 2 0 R/Outlines 4 0 R>>",
        "<</Type/Pages/Count " + to_string(pages) + "/Kids[" + kids + "]>>",
        "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
        "<</Type/Outlines/Count " + to_string(pages) + "/First " + to_string(kFirst + 2) + " 0 R/Last " +
            to_string(kFirst + 3 * pages - 1) + " 0 R>>",
    };
    for (int page = 0; page < pages; ++page) {
        const int own = kFirst + 3 * page;
        std::string links;
        if (page > 0) links += "/Prev " + to_string(own - 1) + " 0 R";
        if (page < pages - 1) links += "/Next " + to_string(own + 5) + " 0 R";
        bodies.push_back("<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents " + to_string(own + 1) +
                         " 0 R/Resources<</Font<</F1 3 0 R>>>>>>");
        bodies.push_back(StreamText("", drawing + "BT/F1 11 Tf 72 740 Td (Page " + to_string(page) + ") Tj ET"));
        bodies.push_back("<</Title(Page " + to_string(page) + ")/Parent 4 0 R" + links + "/Dest[" + to_string(own) +
                         " 0 R/Fit]>>");
    }
    std::string file = "%PDF-1.7\n";
    std::string table = "0000000000 65535 f \n";
    for (size_t number = 1; number <= bodies.size(); ++number) {
        table += FormatInteger(static_cast<int64_t>(file.size()), 10) + " 00000 n \n";
        file += to_string(number) + " 0 obj\n" + bodies[number - 1] + "\nendobj\n";
    }
    const std::string size = to_string(bodies.size() + 1);
    return file + "xref\n0 " + size + "\n" + table + "trailer\n<</Size " + size + "/Root 1 0 R>>\nstartxref\n" +
           to_string(file.size()) + "\n%%EOF\n";
}

[[maybe_unused]] size_t PeakMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

// On a 32-bit host's 1 MB stack, too, since tests run with one.
TEST(Scale, ALongBookOpensAndSavesInEveryLayout) {
    ScratchFolder folder;
    const std::wstring path = folder.Write("book.pdf", Book(kPages));
    for (const bool onDemand : {true, false}) {
        CPDFDocument document;
        const OpenFlag flags = onDemand ? OpenFlag::OnDemand | OpenFlag::TrackChanges : OpenFlag::None;
        ASSERT_EQ(document.OpenFile(path.c_str(), nullptr, nullptr, flags | OpenFlag::Public), OpenResult::Opened);
        ASSERT_EQ(document.GetPageCount(), static_cast<size_t>(kPages));
        document.GetFormat().SetCompress(onDemand);
        document.GetFormat().SetLinearize(!onDemand);
        ASSERT_TRUE(document.SaveToFile(folder.Path("out.pdf").c_str(), nullptr));
        EXPECT_EQ(folder.Output("qpdf --show-npages out.pdf"), to_string(kPages) + "\n");
        if (onDemand) {
            ASSERT_EQ(document.SaveIncrementalToFile(folder.Path("update.pdf").c_str(), nullptr, nullptr),
                      IncrementalResult::Saved);
            EXPECT_EQ(folder.Output("qpdf --show-npages update.pdf"), to_string(kPages) + "\n");
        }
    }
#ifndef MVPDF_CHECKED
    // The checked build puts a guard page behind every block.
    EXPECT_LT(PeakMemory(), kMemoryLimit);
#endif
}

/// About as many operators as a page of plain text and a few rules has.
std::string Drawing() {
    std::string drawing;
    for (int line = 0; line < 40; ++line) {
        const std::string y = to_string(700 - 15 * line);
        drawing += "q .5 .5 .5 rg 72 " + y + " 468 .5 re f Q BT/F1 10 Tf 72 " + y + " Td[(Line)-250(" +
                   to_string(line) + ")]TJ ET\n";
    }
    return drawing;
}

TEST(Scale, TheContentOfEveryPageOfALongBookFitsInMemoryAtOnce) {
    ScratchFolder folder;
    const std::wstring path = folder.Write("book.pdf", Book(kContentPages, Drawing()));
    CPDFDocument document;
    ASSERT_EQ(document.OpenFile(path.c_str(), nullptr, nullptr, OpenFlag::OnDemand), OpenResult::Opened);
    const size_t before = CommittedMemory();
    size_t operators = 0;
    for (size_t index = 0; index < document.GetPageCount(); ++index) {
        CPDFPage* page = document.GetPageAt(index);
        ASSERT_TRUE(page->LoadContent());
        operators += page->GetContent()->GetOperatorList().size();
    }
    EXPECT_EQ(operators, size_t{kContentPages} * (40 * 10 + 5));
    const size_t held = CommittedMemory() - before;
    RecordProperty("ParsedContentMegabytes", static_cast<int>(held >> 20));
#ifndef MVPDF_CHECKED
    EXPECT_LT(held, kParsedContentLimit);
#endif
}

TEST(Scale, InsertingManyPagesKeepsEveryOne) {
    CPDFDocument document;
    for (int page = 0; page < kPages; ++page) {
        ASSERT_TRUE(document.InsertPage(document.New<CPDFPage>(true), document.GetPageCount(), 0));
    }
    EXPECT_EQ(document.GetPageCount(), static_cast<size_t>(kPages));
}

}  // namespace
}  // namespace Testing
