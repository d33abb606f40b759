// The first search of a process for a font of the system, which a page whose fonts are not embedded makes before it
// draws: each case searches with a finder that has read no font yet, as a new process's finder has. The drawing
// cases cannot show it, since the process keeps what its first search read.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <string>

#include "fonts/FontDescription.h"
#include "fonts/system/FontFinder.h"

namespace {

void FindSystemFont(benchmark::State& state, const std::wstring& name) {
    PDF::FontDescription description;
    description.fontName = name;
    for (auto _ : state) {
        PDF::DOM::Tools::CPDFFindFont finder;
        LOGFONTW found{};
        benchmark::DoNotOptimize(finder.FindFont(description, PDF::CIDOrdering::Other, found));
    }
}

// A family that is installed, under its face name and under its PostScript name, which only the reading of every
// font can rule on; and a family that is not installed, which weighs every installed font.
BENCHMARK_CAPTURE(FindSystemFont, faceName, std::wstring(L"Times New Roman,Bold"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindSystemFont, postScriptName, std::wstring(L"TimesNewRomanPS-BoldMT"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindSystemFont, missing, std::wstring(L"CenturyGothic-Bold"))->Unit(benchmark::kMillisecond);

}  // namespace
