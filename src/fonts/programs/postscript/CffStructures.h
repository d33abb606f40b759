#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/Bytes.h"

namespace PDF {

/// An INDEX of a CFF program, whose bytes it borrows. One that cannot be read is empty.
class CffIndex {
public:
    CffIndex() = default;
    CffIndex(ByteSpan program, uint64_t offset);

    size_t GetCount() const { return m_count; }
    /// Nothing for an element that is missing or lies outside the program.
    std::optional<ByteSpan> Get(size_t index) const;
    /// The offset in the program of what follows the INDEX.
    uint64_t GetEnd() const { return m_end; }

private:
    uint32_t GetOffset(size_t index) const;

    size_t m_count = 0;
    size_t m_offsetSize = 0;
    ByteSpan m_offsets;
    ByteSpan m_data;
    uint64_t m_end = 0;
};

/// Two-byte operators hold the escape in their high byte.
enum class CffKey : uint16_t {
    Charset = 15,
    Encoding = 16,
    CharStrings = 17,
    Private = 18,
    Subrs = 19,
    CharstringType = 0x0C06,
    FontMatrix = 0x0C07,
    Ros = 0x0C1E,
    CidCount = 0x0C22,
    FdArray = 0x0C24,
    FdSelect = 0x0C25,
};

/// A DICT of a CFF program, read as far as it is sound.
class CffDict {
public:
    explicit CffDict(ByteSpan data);

    bool Has(CffKey key) const { return m_entries.contains(key); }
    std::span<const double> GetOperands(CffKey key) const;
    /// An offset, size or count; `fallback` when the operand is missing.
    uint32_t GetUnsigned(CffKey key, size_t operand = 0, uint32_t fallback = 0) const;

private:
    std::map<CffKey, std::vector<double>> m_entries;
};

}  // namespace PDF
