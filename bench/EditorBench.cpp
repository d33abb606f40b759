#include <benchmark/benchmark.h>

#include <string>

#include "document/Document.h"
#include "platform/GdiPlus.h"
#include "richedit/Page.h"
#include "support/Documents.h"

namespace {

using Testing::PdfBuilder;

/// Each repetition is seven operators: a clip, a form drawn inside it, and the state around them.
constexpr std::string_view kClippedForm = "q 0 0 1 1 re W n /Fm Do Q\n";
constexpr int64_t kOperatorsEach = 7;

/// Opens `file`, builds its first page's objects and writes the page's content from them, once a repetition.
void BuildAndWriteEachTime(benchmark::State& state, const std::string& file) {
    for (auto _ : state) {
        const auto document = Testing::OpenDocument(file);
        auto* page = new MV_PDF_LIB::RichEdit::CPage();
        page->LoadFromPage(document.get(), 0, 0, nullptr);
        page->SaveToPage(document.get(), 0);
        page->DeleteIfUnreferenced();
    }
    state.SetComplexityN(state.range(0));
}

/// Builds a page's objects from its content and writes the content again from them. Both passes walk the
/// operators once, so the time grows with their count and no faster.
void BuildAndWritePage(benchmark::State& state) {
    const Win::GdiPlusSession gdiplus;
    std::string content;
    for (int64_t operators = 0; operators < state.range(0); operators += kOperatorsEach)
        content += kClippedForm;
    const std::string file = PdfBuilder::OnePage(content, "/XObject << /Fm 5 0 R >>")
                                 .Stream(5, "/Subtype /Form /BBox [0 0 1 1]", "")
                                 .Build();
    BuildAndWriteEachTime(state, file);
}
BENCHMARK(BuildAndWritePage)->RangeMultiplier(2)->Range(12'500, 100'000)->Complexity()->Unit(benchmark::kMillisecond);

/// Each repetition is four operators of one long text object: a word, a move along the line, a word on the next
/// line and a kerned pair.
constexpr std::string_view kTextLine = "(word) Tj 30 0 Td (next) ' [(A) -80 (V)] TJ\n";
constexpr int64_t kTextOperatorsEach = 4;

/// One text object that grows with the count: its lines and gaps are measured as they come, so that the time
/// stays linear in the operators.
void BuildAndWriteText(benchmark::State& state) {
    const Win::GdiPlusSession gdiplus;
    std::string content = "BT /F1 10 Tf 12 TL\n";
    for (int64_t operators = 0; operators < state.range(0); operators += kTextOperatorsEach)
        content += kTextLine;
    content += "ET";
    const std::string file = PdfBuilder::OnePage(content, "/Font << /F1 5 0 R >>")
                                 .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
                                 .Build();
    BuildAndWriteEachTime(state, file);
}
BENCHMARK(BuildAndWriteText)->RangeMultiplier(2)->Range(12'500, 100'000)->Complexity()->Unit(benchmark::kMillisecond);

/// Forms that each draw the next one twice, twenty deep: a million forms if nothing stopped them. The budget of
/// forms entered stops the build at a fixed count.
void BuildExplodingForms(benchmark::State& state) {
    const Win::GdiPlusSession gdiplus;
    constexpr int kDepth = 20;
    PdfBuilder builder = PdfBuilder::OnePage("/F Do", "/XObject << /F 5 0 R >>");
    for (int level = 0; level < kDepth; ++level) {
        const int number = 5 + level;
        const std::string resources =
            level + 1 < kDepth ? " /Resources << /XObject << /F " + std::to_string(number + 1) + " 0 R >> >>" : "";
        builder.Stream(number, "/Subtype /Form /BBox [0 0 1 1]" + resources, level + 1 < kDepth ? "/F Do /F Do" : "");
    }
    const std::string file = builder.Build();
    for (auto _ : state) {
        const auto document = Testing::OpenDocument(file);
        auto* page = new MV_PDF_LIB::RichEdit::CPage();
        page->LoadFromPage(document.get(), 0, 0, nullptr);
        page->DeleteIfUnreferenced();
    }
}
BENCHMARK(BuildExplodingForms)->Unit(benchmark::kMillisecond);

}  // namespace
