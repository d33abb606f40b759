#pragma once

#include "base/Bytes.h"

#include <cstdint>

namespace PDF {

/// A table's four characters read as a big-endian number, which is also the order of a directory.
enum class SfntTag : uint32_t {
    CFF = 0x43464620,
    OS2 = 0x4F532F32,
    Cmap = 0x636D6170,
    Cvt = 0x63767420,
    Fpgm = 0x6670676D,
    Glyf = 0x676C7966,
    Head = 0x68656164,
    Hhea = 0x68686561,
    Hmtx = 0x686D7478,
    Loca = 0x6C6F6361,
    Maxp = 0x6D617870,
    Name = 0x6E616D65,
    Post = 0x706F7374,
    Prep = 0x70726570,
};

/// The sum of the big-endian 32-bit words of `data`, padded with zeros.
uint32_t TableChecksum(ByteSpan data);

struct SfntTable {
    SfntTag tag{};
    /// Without the padding that follows a table in a file.
    Bytes data;

    uint32_t GetChecksum() const { return TableChecksum(data); }
    bool operator==(const SfntTable&) const = default;
};

}  // namespace PDF
