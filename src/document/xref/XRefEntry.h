#pragma once

#include <cstdint>

#include "objects/Value.h"

namespace PDF {
class CPDFObject;
}

namespace PDF::DOM {

enum class EntryKind : uint8_t {
    Free = 0,
    InFile = 1,
    InObjectStream = 2,
};

/// Where the source keeps one object. It is the target of the references to that object until they are resolved.
class CPDFXRefEntry final : public IObject {
public:
    CPDFXRefEntry(EntryKind entryKind, uint32_t objectNumber, uint64_t entryPosition, uint32_t entryGenerationOrIndex)
        : position(entryPosition), number(objectNumber), generationOrIndex(entryGenerationOrIndex), kind(entryKind) {}

    ObjectType GetType() const override { return ObjectType::PendingEntry; }
    /// An entry ends with its table.
    void Release() override {}

    uint32_t GetGeneration() const { return kind == EntryKind::InObjectStream ? 0 : generationOrIndex; }

    CPDFObject* object = nullptr;
    /// The offset from the file's header, or the number of the object stream.
    uint64_t position;
    uint32_t number;
    uint32_t generationOrIndex;
    EntryKind kind;
    /// A load is under way or over. It is never tried again, which also ends cycles.
    bool loadAttempted = false;
    /// Found by a scan rather than listed in the file.
    bool recovered = false;
    /// An object stream whose decoded data has been added to what the loader may parse.
    bool budgeted = false;
    /// Read once already by a look that paid for its load too, so that the load is not refused for the parse budget.
    bool prepaid = false;
};

}  // namespace PDF::DOM
