#pragma once

#include "fonts/programs/sfnt/SfntTable.h"

#include <functional>
#include <vector>

namespace PDF {

/// Gives the bytes of a range that lies inside the file, or fewer when reading fails.
using SfntFileReader = std::function<Bytes(uint32_t offset, uint32_t length)>;

struct SfntDirectoryEntry {
    SfntTag tag{};
    uint32_t offset = 0;
    uint32_t length = 0;
};

/// The tables of a font file, or of a collection's first font, each cut to what the file holds.
std::vector<SfntDirectoryEntry> ReadSfntDirectory(uint64_t fileSize, const SfntFileReader& read);

/// Appends searchRange, entrySelector and rangeShift for a binary search over `count` records.
void AppendSearchFields(Bytes& data, size_t count, size_t recordSize);

}  // namespace PDF
