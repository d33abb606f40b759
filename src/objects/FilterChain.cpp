#include "objects/FilterChain.h"

#include <algorithm>

#include "objects/Objects.h"

namespace PDF {

std::vector<FilterStage> ReadFilterChain(const CPDFDictionary& streamDictionary) {
    std::vector<FilterStage> stages;
    CPDFObject* const filter = streamDictionary.Get("Filter");
    if (const CPDFArray* const filters = As<CPDFArray>(filter)) {
        for (CPDFObject* const element : *filters) {
            stages.push_back({CPDFObject::Resolve(element)});
        }
    } else if (As<CPDFName>(filter)) {
        stages.push_back({filter});
    }

    if (const CPDFArray* const parameters = streamDictionary.GetArray("DecodeParms")) {
        for (size_t index = 0; index < stages.size(); ++index) {
            stages[index].parameters = parameters->GetRaw(index);
        }
    } else if (stages.size() == 1) {
        stages.front().parameters = streamDictionary.GetRaw("DecodeParms");
    }
    return stages;
}

void WriteFilterChain(CPDFDictionary& streamDictionary, std::span<const FilterStage> stages) {
    const auto setColumn = [&](std::string_view key, CPDFObject* FilterStage::*column) {
        if (std::ranges::none_of(stages, [column](const FilterStage& stage) { return stage.*column != nullptr; })) {
            streamDictionary.RemoveKey(key);
            return;
        }
        CPDFArray* const array = streamDictionary.SetNewArray(key);
        for (const FilterStage& stage : stages) {
            // A dangling reference would be left out of the written array and shift the stages behind it.
            CPDFObject* const value = stage.*column;
            array->Add(CPDFObject::Resolve(value) ? value : array->New<CPDFNull>());
        }
    };
    setColumn("Filter", &FilterStage::filter);
    setColumn("DecodeParms", &FilterStage::parameters);
}

}  // namespace PDF
