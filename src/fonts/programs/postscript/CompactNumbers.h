#pragma once

#include "base/ByteReader.h"

// The encoding that charstrings and CFF dictionaries share.

namespace PDF::CompactNumbers {

constexpr uint8_t kEscape = 12;
constexpr uint8_t kShortInteger = 28;
constexpr uint8_t kFirstInteger = 32;
constexpr uint8_t kLastInteger = 254;

/// The integer that begins with `first`, which is kShortInteger or from kFirstInteger to kLastInteger.
inline int ReadInteger(uint8_t first, ByteReader& rest) {
    constexpr int kZero = 139;
    constexpr int kFirstPositive = 247;
    constexpr int kFirstNegative = 251;
    constexpr int kSmallestOfTwoBytes = 108;
    if (first == kShortInteger) return rest.I16();
    if (first < kFirstPositive) return first - kZero;
    const bool negative = first >= kFirstNegative;
    const int magnitude =
        (first - (negative ? kFirstNegative : kFirstPositive)) * 256 + rest.U8() + kSmallestOfTwoBytes;
    return negative ? -magnitude : magnitude;
}

/// The operator that begins with `first`; one of two bytes holds kEscape in its high byte.
inline uint16_t ReadOperator(uint8_t first, ByteReader& rest) {
    return first == kEscape ? static_cast<uint16_t>(kEscape << 8 | rest.U8()) : first;
}

}  // namespace PDF::CompactNumbers
