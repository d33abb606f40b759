#pragma once

#include <cstddef>
#include <cstdint>

namespace PDF {

/// The one to four bytes of a string that select a glyph, with the first byte lowest.
using CharCode = uint32_t;

inline constexpr size_t kMaxCodeLength = 4;
inline constexpr size_t kByteCodeCount = 256;

/// The text of a code that has none.
inline constexpr uint16_t kNoUnicode = 0xFDFF;

/// Turns a code of `length` bytes into the number that a CMap writes for it, first byte highest, or back.
constexpr uint32_t ReverseBytes(uint32_t value, size_t length) {
    uint32_t reversed = 0;
    for (; length != 0; --length, value >>= 8) {
        reversed = reversed << 8 | (value & 0xFF);
    }
    return reversed;
}

}  // namespace PDF
