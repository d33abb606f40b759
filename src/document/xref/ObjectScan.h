#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "document/xref/FileSyntax.h"

namespace PDF::DOM {

struct ScannedObject {
    ObjectId id;
    /// Of the object's header, from the start of the source.
    uint64_t position;
    bool isObjectStream = false;
};

/// What a damaged file is found to hold when it is read from end to end without its cross-reference data.
struct ObjectScan {
    /// In file order, with every redefinition.
    std::vector<ScannedObject> objects;
    /// The position of each object number's last definition.
    std::unordered_map<uint32_t, uint64_t> latestPositions;
    /// Of the last trailer or cross-reference stream dictionary that has a /Root, or else of the last one.
    std::optional<uint64_t> trailerPosition;
    bool trailerHasRoot = false;
};

/// Scans from the position of `tokens` to the end. The data of streams is passed over.
ObjectScan ScanForObjects(Tokenizer& tokens);

}  // namespace PDF::DOM
