#pragma once

#include "base/Bytes.h"

#include <algorithm>
#include <cstdint>

// Big-endian fields of font programs. Tables in real files are often cut short and still usable, so a
// field past the end reads as 0 instead of failing. Offsets are 64 bits wide so that sums cannot wrap.

namespace PDF::FontBytes {

/// 1.0 as a 16.16 fixed-point number.
constexpr double kFixedOne = 0x10000;

inline bool Fits(ByteSpan data, uint64_t offset, uint64_t length) {
    return offset <= data.size() && length <= data.size() - offset;
}

/// As much of the range as `data` holds.
inline ByteSpan Clip(ByteSpan data, uint64_t offset, uint64_t length = UINT64_MAX) {
    if (offset >= data.size()) return {};
    return data.subspan(static_cast<size_t>(offset),
                        static_cast<size_t>(std::min<uint64_t>(length, data.size() - offset)));
}

/// A field of 1 to 4 bytes.
inline uint32_t UInt(ByteSpan data, uint64_t offset, size_t size) {
    if (!Fits(data, offset, size)) return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = value << 8 | data[static_cast<size_t>(offset) + i];
    return value;
}

inline uint8_t U8(ByteSpan data, uint64_t offset) {
    return static_cast<uint8_t>(UInt(data, offset, 1));
}
inline uint16_t U16(ByteSpan data, uint64_t offset) {
    return static_cast<uint16_t>(UInt(data, offset, 2));
}
inline int16_t S16(ByteSpan data, uint64_t offset) {
    return static_cast<int16_t>(UInt(data, offset, 2));
}
inline uint32_t U32(ByteSpan data, uint64_t offset) {
    return UInt(data, offset, 4);
}

/// Stores the low 16 bits; does nothing past the end.
inline void Put16(Bytes& data, size_t offset, uint64_t value) {
    if (!Fits(data, offset, 2)) return;
    data[offset] = static_cast<uint8_t>(value >> 8);
    data[offset + 1] = static_cast<uint8_t>(value);
}

inline void Put32(Bytes& data, size_t offset, uint64_t value) {
    Put16(data, offset, value >> 16);
    Put16(data, offset + 2, value);
}

/// Appends the low 16 bits of each value.
template <class... Integers>
void Append16(Bytes& data, Integers... values) {
    ((data.push_back(static_cast<uint8_t>(values >> 8)), data.push_back(static_cast<uint8_t>(values))), ...);
}

inline void Append32(Bytes& data, uint64_t value) {
    Append16(data, value >> 16, value);
}

}  // namespace PDF::FontBytes
