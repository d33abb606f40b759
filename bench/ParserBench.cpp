#include <benchmark/benchmark.h>

#include <string>

#include "base/NumberFormat.h"
#include "objects/Parser.h"
#include "support/SyntaxFixtures.h"

namespace {

using namespace PDF;

/// About `size` bytes of the objects that fill an ordinary file: page and font dictionaries, reference arrays,
/// rectangles, widths, names with escapes and strings.
std::string MakeObjects(size_t size) {
    std::string text;
    for (uint32_t number = 1; text.size() < size; ++number) {
        const std::string n = FormatInteger(number);
        text += "<</Type/Page/Parent 3 0 R/MediaBox[0 0 612 792]/Resources<</Font<</F1 " + n +
                " 0 R/F2 7 0 R>>/ProcSet[/PDF/Text/ImageC]>>/Contents " + n + " 0 R/Rotate 0>>\n";
        text +=
            "<</Type/Font/Subtype/TrueType/BaseFont/ABCDEF#2BArial-Bold/FirstChar 32/LastChar 40"
            "/Widths[278 333 474 556 556 889 722 238 333]/FontDescriptor 12 0 R>>\n";
        text += "[" + n + " 0 R 4.25 -17.5 .5 (Hello \\(world\\)\\n) <48656C6C6F> true null /Name]\n";
        text += "<</Title(Chapter " + n + ")/Dest[5 0 R/XYZ 72 720.5 0]/Next 9 0 R/Prev 8 0 R/Count -3>>\n";
    }
    return text;
}

void ParseAll(benchmark::State& state, Parser& parser, IObjectFactory& factory, size_t size) {
    size_t count = 0;
    while (ObjectPtr value = parser.ParseObject(factory)) {
        benchmark::DoNotOptimize(value.get());
        ++count;
    }
    if (count == 0 || !parser.AtEnd()) state.SkipWithError("the objects did not parse to the end");
    state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(size));
}

void ParseFromMemory(benchmark::State& state) {
    const std::string text = MakeObjects(static_cast<size_t>(state.range(0)));
    Testing::NamedReferenceFactory factory;
    for (auto _ : state) {
        Parser parser(AsBytes(text));
        ParseAll(state, parser, factory, text.size());
    }
}
BENCHMARK(ParseFromMemory)->Arg(4 << 20);

/// Through the sliding window that a file or stream source is read with.
void ParseFromSource(benchmark::State& state) {
    const std::string text = MakeObjects(static_cast<size_t>(state.range(0)));
    Testing::PaddedSource source(0, text);
    Testing::NamedReferenceFactory factory;
    for (auto _ : state) {
        Parser parser(source);
        ParseAll(state, parser, factory, text.size());
    }
}
BENCHMARK(ParseFromSource)->Arg(4 << 20);

}  // namespace
