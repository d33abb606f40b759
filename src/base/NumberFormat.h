#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The host may set any C locale, so numbers in files never go through printf or strtod.
namespace PDF {

inline constexpr int kDefaultDecimals = 6;

/// The decimal digits of `value`, the sign included, into `buffer`, which has room for any.
std::string_view IntegerDigits(int64_t value, std::span<char, 24> buffer);

/// Appends `value` in decimal, filled with zeros on the left up to `minDigits` digits.
void AppendInteger(std::string& text, int64_t value, int minDigits = 1);

/// Appends `value` rounded to at most `decimals` (0 to 20) places: no exponent, no trailing zeros, no "-0".
/// NaN and the infinities are written as 0.
void AppendReal(std::string& text, double value, int decimals = kDefaultDecimals);

std::string FormatInteger(int64_t value, int minDigits = 1);
std::string FormatReal(double value, int decimals = kDefaultDecimals);

/// Reads a finite decimal number, with an optional sign and exponent, and removes it from the front of `text`.
std::optional<double> ConsumeReal(std::string_view& text);

}  // namespace PDF
