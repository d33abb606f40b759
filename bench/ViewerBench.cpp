#include <benchmark/benchmark.h>

#include <vector>

#include "viewer/ViewerFixture.h"

namespace {

using namespace MV_PDF_LIB::QuickViewer;
using Testing::SizedDocument;
using Testing::ViewerHost;

constexpr int kSmall = 20;
constexpr int kLarge = 20000;

/// Pages of three sizes in turn, so that the layout is not one of equal pages.
std::vector<MV_PDF_LIB::PDF_Size> Sizes(int count) {
    std::vector<MV_PDF_LIB::PDF_Size> sizes;
    for (int i = 0; i < count; ++i)
        sizes.push_back(i % 3 == 0   ? MV_PDF_LIB::PDF_Size{612, 792}
                        : i % 3 == 1 ? MV_PDF_LIB::PDF_Size{792, 612}
                                     : MV_PDF_LIB::PDF_Size{420, 595});
    return sizes;
}

// Repainting a window whose pages are all cached draws no page: "pages drawn" stays 0.
void RepaintOverCachedPages(benchmark::State& state) {
    SizedDocument document(Sizes(kSmall));
    ViewerHost host(800, 600);
    host.layout->SetZoom(0.5);
    host.layout->SetDocument(&document);
    host.Paint();
    const int before = document.draws;
    for (auto _ : state) {
        host.layout->Repaint();
        host.Paint();
    }
    state.counters["pages drawn"] = document.draws - before;
}
BENCHMARK(RepaintOverCachedPages)->Unit(benchmark::kMillisecond);

// Scrolling back and forth over pages already cached draws none of them again.
void ScrollOverCachedPages(benchmark::State& state) {
    SizedDocument document(Sizes(kSmall));
    ViewerHost host(800, 600);
    host.layout->SetZoom(0.5);
    host.layout->SetDocument(&document);
    for (int step = 0; step < 5; ++step) {
        host.layout->ScrollCommand(0, kScrollPageDown, true);
        host.Paint();
    }
    host.layout->ScrollCommand(0, kScrollTop, true);
    host.Paint();
    const int before = document.draws;
    for (auto _ : state) {
        host.layout->ScrollCommand(0, state.iterations() % 2 ? kScrollPageDown : kScrollPageUp, true);
        host.Paint();
    }
    state.counters["pages drawn"] = document.draws - before;
}
BENCHMARK(ScrollOverCachedPages)->Unit(benchmark::kMillisecond);

// Showing a document measures every page once and draws only those in view.
void SetDocument(benchmark::State& state) {
    SizedDocument document(Sizes(static_cast<int>(state.range(0))));
    ViewerHost host(800, 600);
    int drawn = 0;
    for (auto _ : state) {
        document.draws = 0;
        host.layout->SetDocument(&document);
        host.Paint();
        drawn = document.draws;
        state.PauseTiming();
        host.layout->SetDocument(nullptr);
        state.ResumeTiming();
    }
    state.counters["pages drawn"] = drawn;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(SetDocument)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// Going to a page, and moving the mouse, cost the same in a long document as in a short one.
void JumpToPage(benchmark::State& state) {
    SizedDocument document(Sizes(static_cast<int>(state.range(0))));
    ViewerHost host(800, 600);
    host.layout->SetDocument(&document);
    const unsigned count = document.GetPageCount();
    unsigned page = 0;
    for (auto _ : state) {
        page = (page * 7 + 13) % count;
        host.layout->SetCurrentPage(page);
        benchmark::DoNotOptimize(host.layout->GetFirstVisiblePage());
    }
}
BENCHMARK(JumpToPage)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

void MoveTheMouse(benchmark::State& state) {
    SizedDocument document(Sizes(static_cast<int>(state.range(0))));
    ViewerHost host(800, 600);
    host.layout->SetDocument(&document);
    host.layout->SetCurrentPage(document.GetPageCount() / 2);
    int x = 0;
    for (auto _ : state) {
        x = (x + 37) % 800;
        host.input->OnMouseMove(0, x, (x * 3) % 600);
    }
}
BENCHMARK(MoveTheMouse)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

}  // namespace
