#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace PDF {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;

/// Thrown when data from outside is cut short, inconsistent, or larger than a limit allows.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline ByteSpan AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes ToBytes(ByteSpan bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

inline Bytes ToBytes(std::string_view text) {
    return ToBytes(AsBytes(text));
}

inline void Append(Bytes& target, ByteSpan bytes) {
    target.insert(target.end(), bytes.begin(), bytes.end());
}

inline void Append(Bytes& target, std::string_view text) {
    Append(target, AsBytes(text));
}

/// The value of a hexadecimal digit, or -1 for any other character.
constexpr int HexDigitValue(int character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

/// The hexadecimal digit of the low four bits of `value`.
constexpr char HexDigit(unsigned value, bool lowercase = false) {
    return (lowercase ? "0123456789abcdef" : "0123456789ABCDEF")[value & 0xF];
}

/// Appends the two hexadecimal digits of `byte`, the high one first, to narrow or wide text.
template <class Text>
void AppendHexByte(Text& text, uint8_t byte, bool lowercase = false) {
    using Character = typename Text::value_type;
    text += static_cast<Character>(HexDigit(byte >> 4, lowercase));
    text += static_cast<Character>(HexDigit(byte, lowercase));
}

}  // namespace PDF
