#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "document/Document.h"
#include "document/forms/FieldEditing.h"
#include "document/forms/FormData.h"
#include "dom/annotations/Annotation.h"
#include "objects/Objects.h"
#include "objects/streams/MemoryStream.h"

namespace {

using namespace PDF;

/// The widget annotation type code.
constexpr uint32_t kWidget = 0x8;

/// Makes `count` text fields, each its own widget, in groups of ten under parent fields; fills each one by name,
/// finds each widget's field, and exports the whole form as FDF and as XFDF. Each step goes through the index,
/// so the whole grows with the count of fields and no faster.
void CreateFillAndExportFields(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        CPDFDocument document;
        std::vector<CPDFDictionary*> widgets;
        widgets.reserve(count);
        for (size_t index = 0; index < count; ++index) {
            auto* widget = DOM::Annotations::CPDFAnnotation::From(document.CreateAnnotation(kWidget));
            widget->SetName("FT", "Tx");
            AddField(document, L"group" + std::to_wstring(index / 10) + L".field" + std::to_wstring(index), *widget);
            widgets.push_back(widget);
        }
        FieldIndex& fields = GetFieldIndex(document);
        for (size_t index = 0; index < count; ++index) {
            const std::wstring name = L"group" + std::to_wstring(index / 10) + L".field" + std::to_wstring(index);
            fields.FindByName(name)->SetText("V", L"value " + std::to_wstring(index));
        }
        for (const CPDFDictionary* widget : widgets)
            benchmark::DoNotOptimize(fields.FindWidgetField(widget));
        DOM::Tools::CMemoryStream fdf;
        DOM::Tools::CMemoryStream xfdf;
        if (!ExportFDF(document, nullptr, L"", fdf, 0) || !ExportXFDF(document, nullptr, xfdf, 0))
            state.SkipWithError("the export failed");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(CreateFillAndExportFields)->DenseRange(1250, 5000, 1250)->Complexity();

}  // namespace
