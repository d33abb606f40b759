#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/Bytes.h"

// Samples packed most significant bit first, as in images and sampled functions.
namespace PDF {

/// The bytes that hold `count` samples of `bits` bits.
constexpr uint64_t PackedLength(uint64_t count, unsigned bits) {
    return (count * bits + 7) / 8;
}

/// The sample at `index`, for any width from 1 to 32 bits; 0 when `data` ends before it does.
inline uint32_t ReadSample(ByteSpan data, uint64_t index, unsigned bits) {
    const uint64_t endByte = PackedLength(index + 1, bits);
    if (endByte > data.size()) return 0;
    uint64_t window = 0;
    for (auto at = static_cast<size_t>(index * bits / 8); at < endByte; ++at)
        window = window << 8 | data[at];
    return static_cast<uint32_t>(window >> (endByte * 8 - (index + 1) * bits) & ((uint64_t{1} << bits) - 1));
}

/// Spreads the samples of `packed`, of 1, 2, 4 or 8 bits, over one byte each, from the one at `first` on.
inline void UnpackSamples(ByteSpan packed, unsigned bits, MutableByteSpan samples, size_t first = 0) {
    if (bits == 8) {
        std::ranges::copy(packed.subspan(first, samples.size()), samples.begin());
        return;
    }
    if (bits == 1 && first % 8 == 0) {
        // Eight samples a byte, as masks and bilevel images hold them. This runs for every pixel of a bilevel image,
        // so it walks plain pointers, which an unoptimised build does not check at each step.
        const size_t count = samples.size();
        const uint8_t* const bytes = packed.subspan(first / 8, PackedLength(count, 1)).data();
        uint8_t* const spread = samples.data();
        // Whole bytes first, eight samples at a time without a check for the end at each.
        const size_t wholeBytes = count / 8;
        for (size_t byte = 0; byte < wholeBytes; ++byte) {
            const unsigned value = bytes[byte];
            uint8_t* const eight = spread + byte * 8;
            for (unsigned i = 0; i < 8; ++i)
                eight[i] = static_cast<uint8_t>(value >> (7 - i) & 1);
        }
        const unsigned last = count % 8 != 0 ? bytes[wholeBytes] : 0;
        for (size_t at = wholeBytes * 8; at < count; ++at)
            spread[at] = static_cast<uint8_t>(last >> (7 - at % 8) & 1);
        return;
    }
    const unsigned mask = (1u << bits) - 1;
    size_t bit = first * bits;
    for (uint8_t& sample : samples) {
        sample = static_cast<uint8_t>(packed[bit / 8] >> (8 - bits - bit % 8) & mask);
        bit += bits;
    }
}

/// The inverse of UnpackSamples, for samples that fit `bits`. Unused bits of the last byte are cleared.
inline void PackSamples(ByteSpan samples, unsigned bits, MutableByteSpan packed) {
    size_t bit = 0;
    for (const uint8_t sample : samples) {
        uint8_t& byte = packed[bit / 8];
        byte = static_cast<uint8_t>((bit % 8 == 0 ? 0 : byte) | sample << (8 - bits - bit % 8));
        bit += bits;
    }
}

}  // namespace PDF
