#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "base/Bytes.h"

namespace PDF {

/// `value` as a `To`. Throws DataError when it does not fit.
template <std::integral To, std::integral From>
constexpr To CheckedCast(From value) {
    if (!std::in_range<To>(value)) throw DataError("number out of range");
    return static_cast<To>(value);
}

/// The sum of sizes. Throws DataError when one is negative or the sum overflows.
template <std::integral... Terms>
constexpr size_t CheckedAdd(Terms... terms) {
    size_t sum = 0;
    for (const size_t term : {CheckedCast<size_t>(terms)...}) {
        if (term > std::numeric_limits<size_t>::max() - sum) throw DataError("size overflow");
        sum += term;
    }
    return sum;
}

/// The product of sizes. Throws DataError when one is negative or the product overflows.
template <std::integral... Factors>
constexpr size_t CheckedMul(Factors... factors) {
    size_t product = 1;
    for (const size_t factor : {CheckedCast<size_t>(factors)...}) {
        if (factor != 0 && product > std::numeric_limits<size_t>::max() / factor) throw DataError("size overflow");
        product *= factor;
    }
    return product;
}

/// `value` truncated towards zero and held within the range of `To`; NaN gives 0.
/// A plain cast of a number from a file is undefined behaviour when it does not fit.
template <std::integral To>
constexpr To SaturatedCast(double value) {
    using Range = std::numeric_limits<To>;
    if constexpr (std::is_signed_v<To> && sizeof(To) > sizeof(void*)) {
        // 32-bit code makes a 64-bit integer in the x87 unit, switching its rounding mode there and back, while SSE
        // converts one of 32 bits directly; nearly every number of a file fits in that.
        constexpr double kBelowInt32 = -2147483649.0;
        constexpr double kAboveInt32 = 2147483648.0;
        if (value > kBelowInt32 && value < kAboveInt32) return static_cast<int32_t>(value);
    }
    if (value >= static_cast<double>(Range::max())) return Range::max();
    if (value > static_cast<double>(Range::min())) return static_cast<To>(value);
    return value < 0 ? Range::min() : 0;
}

/// `value` rounded half away from zero and held within the range of `To`; NaN gives 0.
template <std::integral To>
constexpr To SaturatedRound(double value) {
    return SaturatedCast<To>(value < 0 ? value - 0.5 : value + 0.5);
}

}  // namespace PDF
