#include "base/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace PDF {
namespace {

constexpr int kMaxDecimals = 20;
constexpr double kLargestExactInteger = 9007199254740992.0;

}  // namespace

void AppendInteger(std::string& text, int64_t value, int minDigits) {
    const auto bits = static_cast<uint64_t>(value);
    char digits[std::numeric_limits<uint64_t>::digits10 + 1];
    char* const end = std::to_chars(digits, std::end(digits), value < 0 ? 0 - bits : bits).ptr;
    if (value < 0) text += '-';
    if (minDigits > end - digits) text.append(static_cast<size_t>(minDigits - (end - digits)), '0');
    text.append(digits, end);
}

void AppendReal(std::string& text, double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    if (std::fabs(value) < kLargestExactInteger && value == static_cast<double>(static_cast<int64_t>(value))) {
        AppendInteger(text, static_cast<int64_t>(value));
        return;
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    char buffer[std::numeric_limits<double>::max_exponent10 + kMaxDecimals + sizeof "-0."];
    const char* const end = std::to_chars(buffer, std::end(buffer), value, std::chars_format::fixed, decimals).ptr;
    std::string_view digits(buffer, static_cast<size_t>(end - buffer));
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
    const char* const start = text.data() + (text.starts_with('+') ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(start, text.data() + text.size(), value);
    if (error != std::errc{} || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

}  // namespace PDF
