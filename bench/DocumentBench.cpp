#include <benchmark/benchmark.h>
#include <mvpdf/engine/ContentProvider.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/NumberFormat.h"
#include "document/Document.h"
#include "objects/filters/Flate.h"
#include "pages/Page.h"
#include "pages/filters/TextFilter.h"
#include "support/ScratchFolder.h"

namespace {

using namespace PDF;

constexpr int kLinesPerPage = 20;

/// A book of `pages` text pages, each with its own compressed content stream and bookmark, in a classic file: the
/// document of the speed figures in docs/performance.md.
std::string MakeBook(int pages) {
    std::string file = "%PDF-1.7\n";
    std::string table;
    uint32_t number = 0;
    const auto add = [&](const std::string& body) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", file.size());
        table += line;
        file += FormatInteger(++number) + " 0 obj\n" + body + "\nendobj\n";
    };
    const auto ref = [](int object) { return FormatInteger(object) + " 0 R"; };
    constexpr int kFirstPage = 5;
    std::string kids;
    for (int page = 0; page < pages; ++page)
        kids += ref(kFirstPage + 3 * page) + ' ';
    add("<</Type/Catalog/Pages 2 0 R/Outlines 4 0 R>>");
    add("<</Type/Pages/Count " + FormatInteger(pages) + "/Kids[" + kids + "]>>");
    add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>");
    add("<</Type/Outlines/Count " + FormatInteger(pages) + "/First " + ref(kFirstPage + 2) + "/Last " +
        ref(kFirstPage + 3 * pages - 1) + ">>");
    for (int page = 0; page < pages; ++page) {
        const int own = kFirstPage + 3 * page;
        std::string text = "BT/F1 11 Tf 14 TL 72 740 Td ";
        for (int line = 0; line < kLinesPerPage; ++line)
            text +=
                "(Line " + FormatInteger(line) + " of page " + FormatInteger(page) + " carries a few more words.)' ";
        text += "ET";
        const Bytes content = DOM::Tools::FlateCompress(AsBytes(text)).value();
        const std::string links =
            (page ? "/Prev " + ref(own - 1) : "") + (page < pages - 1 ? "/Next " + ref(own + 5) : "");
        add("<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents " + ref(own + 1) +
            "/Resources<</Font<</F1 3 0 R>>>>>>");
        add("<</Filter/FlateDecode/Length " + FormatInteger(content.size()) + ">>stream\n" +
            std::string(AsText(content)) + "\nendstream");
        add("<</Title(Page " + FormatInteger(page) + ")/Parent 4 0 R" + links + "/Dest[" + ref(own) + "/Fit]>>");
    }
    const std::string size = FormatInteger(number + 1);
    return file + "xref\n0 " + size + "\n0000000000 65535 f \n" + table + "trailer\n<</Size " + size +
           "/Root 1 0 R>>\nstartxref\n" + FormatInteger(file.size()) + "\n%%EOF\n";
}

class CountingText final : public DOM::Tools::IPDFEnumTextCallback {
public:
    bool OnText(const wchar_t*, size_t length, const Content::Quad*, DOM::Tools::TextBreak) override {
        characters += length;
        return true;
    }
    size_t characters = 0;
};

/// Opens a book from a file, as a host does, and saves it whole into another: the work of copying a document.
void OpenAndSaveBook(benchmark::State& state) {
    const Testing::ScratchFolder folder;
    const std::wstring source = folder.Write("book.pdf", MakeBook(static_cast<int>(state.range(0))));
    const std::wstring target = folder.Path("copy.pdf");
    for (auto _ : state) {
        CPDFDocument document;
        if (document.OpenFile(source.c_str(), nullptr, nullptr, OpenFlag::Public) != OpenResult::Opened ||
            !document.SaveToFile(target.c_str(), nullptr, nullptr)) {
            state.SkipWithError("the book did not open and save");
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(OpenAndSaveBook)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

/// The book of a case's size in a scratch folder, opened afresh for each round as a host opens a file.
class BookFile {
public:
    explicit BookFile(const benchmark::State& state)
        : m_source(m_folder.Write("book.pdf", MakeBook(static_cast<int>(state.range(0))))) {}

    /// Opens the book into `document`; false, with the case marked as failed, when it does not open.
    bool Open(benchmark::State& state, CPDFDocument& document) const {
        if (document.OpenFile(m_source.c_str(), nullptr, nullptr, OpenFlag::Public) == OpenResult::Opened) return true;
        state.SkipWithError("the book did not open");
        return false;
    }

private:
    Testing::ScratchFolder m_folder;
    std::wstring m_source;
};

/// Opens a book and reads the text of every page in content order.
void ExtractBookText(benchmark::State& state) {
    const BookFile book(state);
    for (auto _ : state) {
        CPDFDocument document;
        if (!book.Open(state, document)) break;
        CountingText text;
        for (size_t index = 0; index < document.GetPageCount(); ++index) {
            document.GetPageAt(index)->EnumTextWithMatrix(text, 0, DOM::Tools::CPDFEnumTextFilter::kNoLimit, false,
                                                          true, nullptr);
        }
        benchmark::DoNotOptimize(text.characters);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ExtractBookText)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

/// Opens a book and takes each page's text, with separators, from the content provider, as the sample host's text
/// does: a run for every glyph, each measured against the one before.
void HandOverBookText(benchmark::State& state) {
    const BookFile book(state);
    for (auto _ : state) {
        CPDFDocument document;
        if (!book.Open(state, document)) break;
        PDFQUORVEL::IContentProvider& provider = *document.GetContentProvider();
        size_t characters = 0;
        for (uint32_t index = 0; index < document.GetPageCount(); ++index) {
            BSTR text = provider.GetPageText(index, 0, PDFQUORVEL::IContentProvider::kEndOfPage,
                                             PDFQUORVEL::PageTextFlag::Separators);
            characters += SysStringLen(text);
            SysFreeString(text);
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(HandOverBookText)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
