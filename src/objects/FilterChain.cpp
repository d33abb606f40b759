#include "objects/FilterChain.h"

#include <algorithm>

#include "objects/Objects.h"

namespace PDF {

std::vector<FilterStage> ReadFilterChain(const CPDFDictionary& streamDictionary) {
    // The parameters take the form of the filters: a dictionary beside one name, an array beside an array. Beside
    // the other form they are not the filters' parameters, and the filters run with their defaults.
    std::vector<FilterStage> stages;
    CPDFObject* const filter = streamDictionary.Get("Filter");
    const CPDFArray* const parameterList = streamDictionary.GetArray("DecodeParms");
    if (const CPDFArray* const filters = As<CPDFArray>(filter)) {
        for (size_t index = 0; index < filters->GetCount(); ++index) {
            stages.push_back(
                {CPDFObject::Resolve(filters->GetRaw(index)), parameterList ? parameterList->GetRaw(index) : nullptr});
        }
    } else if (As<CPDFName>(filter)) {
        stages.push_back({filter, parameterList ? nullptr : streamDictionary.GetRaw("DecodeParms")});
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
