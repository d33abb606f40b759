/*
 * Writes numbers as decimal text and reads reals back with the charconv functions. Integer digits
 * are made in a fixed buffer and appended from there. Reals that hold a whole number below 2^53
 * take that same integer path; other finite ones are printed in fixed notation, then trimmed.
 */
#include "base/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace PDF {
namespace {

constexpr int kMaxDecimals = 20;
// 2^53: below it a double holds every integer exactly.
constexpr double kLargestExactInteger = 9007199254740992.0;

}  // namespace

std::string_view IntegerDigits(int64_t value, std::span<char, 24> buffer) {
    const auto bits = static_cast<uint64_t>(value);
    // Negated as unsigned, since the magnitude of INT64_MIN, 2^63, does not fit int64_t.
    const uint64_t magnitude = value < 0 ? 0 - bits : bits;
    char* digits = buffer.data();
    if (value < 0) *digits++ = '-';
    char* const last = buffer.data() + buffer.size();
    // 32-bit code divides a 64-bit integer by calling a helper; nearly every number of a file is smaller.
    char* const end = magnitude <= UINT32_MAX ? std::to_chars(digits, last, static_cast<uint32_t>(magnitude)).ptr
                                              : std::to_chars(digits, last, magnitude).ptr;
    return {buffer.data(), static_cast<size_t>(end - buffer.data())};
}

void AppendInteger(std::string& text, int64_t value, int minDigits) {
    std::array<char, 24> buffer;
    std::string_view digits = IntegerDigits(value, buffer);
    if (value < 0) {
        // The sign goes ahead of the padding and is no digit: -5 with minDigits 3 gives -005.
        text += '-';
        digits.remove_prefix(1);
    }
    if (minDigits > std::ssize(digits)) text.append(static_cast<size_t>(minDigits) - digits.size(), '0');
    text += digits;
}

void AppendReal(std::string& text, double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    // The size test comes first because casting a double outside the range of int64_t is
    // undefined.
    if (std::fabs(value) < kLargestExactInteger && value == static_cast<double>(static_cast<int64_t>(value))) {
        AppendInteger(text, static_cast<int64_t>(value));
        return;
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    char buffer[std::numeric_limits<double>::max_exponent10 + kMaxDecimals + sizeof "-0."];
    const char* const end = std::to_chars(buffer, std::end(buffer), value, std::chars_format::fixed, decimals).ptr;
    std::string_view digits(buffer, static_cast<size_t>(end - buffer));
    // Without decimals there is no point, and the zeros of 100 must stay. With 6, -0.0000001 goes
    // from -0.000000 through -0. and -0 to 0.
    if (decimals > 0) digits = digits.substr(0, digits.find_last_not_of('0') + 1);
    if (digits.ends_with('.')) digits.remove_suffix(1);
    text += digits == "-0" ? "0" : digits;
}

std::string FormatInteger(int64_t value, int minDigits) {
    std::string text;
    AppendInteger(text, value, minDigits);
    return text;
}

std::string FormatReal(double value, int decimals) {
    std::string text;
    AppendReal(text, value, decimals);
    return text;
}

std::optional<double> ConsumeReal(std::string_view& text) {
    // from_chars takes a minus sign but no plus.
    const char* const start = text.data() + (text.starts_with('+') ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(start, text.data() + text.size(), value);
    // On failure `text` is left as it was.
    if (error != std::errc{} || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

}  // namespace PDF
