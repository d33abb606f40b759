#pragma once

#include <span>
#include <vector>

#include "objects/Object.h"

namespace PDF {

/// One entry of a stream's /Filter, with its entry of /DecodeParms.
struct FilterStage {
    /// Resolved. A name, unless the file is damaged.
    CPDFObject* filter = nullptr;
    /// As it is stored; may be null.
    CPDFObject* parameters = nullptr;
};

/// The filters of a stream dictionary in decoding order. A single filter takes /DecodeParms when that is no array,
/// an array of filters the elements of a /DecodeParms array; other parameters are not read.
std::vector<FilterStage> ReadFilterChain(const CPDFDictionary& streamDictionary);

/// Makes `stages` the filters of a stream dictionary. The old arrays, which other streams may share, stay as they are.
void WriteFilterChain(CPDFDictionary& streamDictionary, std::span<const FilterStage> stages);

}  // namespace PDF
