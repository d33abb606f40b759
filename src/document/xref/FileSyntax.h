#pragma once

#include <cstdint>
#include <optional>

#include "objects/Parser.h"

// The syntax around the objects of a file, as the reader, the scan and the loader all meet it.
namespace PDF::DOM {

struct ObjectId {
    uint32_t number;
    uint32_t generation;
};

/// Consumes "12 0 obj". On anything else the position is left somewhere inside it.
std::optional<ObjectId> ReadObjectHeader(Tokenizer& tokens);

/// The dictionary at `position`, not given a class; empty when there is none.
Dictionary ReadTrailerDictionary(Parser& parser, uint64_t position, IObjectFactory& factory);

/// Where the data of a stream lies.
struct StreamExtent {
    uint64_t start;
    uint64_t length;
};

/// Measures the data of the stream whose keyword "stream" comes next, and moves behind its "endstream".
/// `declaredLength` holds where that keyword bears it out, or where nothing else marks the end.
StreamExtent MeasureStreamData(Tokenizer& tokens, std::optional<uint64_t> declaredLength);

}  // namespace PDF::DOM
