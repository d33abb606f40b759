#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace PDF {

/// Bytes that are fetched piecewise, such as a file that is read in place.
class IByteSource {
public:
    /// Fills `buffer` from `offset` on and returns the count, which is short only at the end of the data.
    virtual size_t ReadAt(uint64_t offset, std::span<uint8_t> buffer) = 0;

protected:
    ~IByteSource() = default;
};

}  // namespace PDF
