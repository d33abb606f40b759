#include "objects/SyntaxWriter.h"

#include <cmath>
#include <string>

#include "base/Bytes.h"
#include "base/NumberFormat.h"
#include "objects/Tokenizer.h"

namespace PDF {
namespace {

// Control bytes are regular characters in the file format, but other readers take some of them (0x0B among them)
// for white space and would split the name there, so every byte outside the printable range is escaped.
bool NeedsEscapeInName(char byte) {
    constexpr uint8_t kFirstPrintable = 0x21;
    constexpr uint8_t kLastPrintable = 0x7E;
    const auto value = static_cast<uint8_t>(byte);
    return value == '#' || value < kFirstPrintable || value > kLastPrintable || !IsRegular(value);
}

}  // namespace

void AppendNumber(std::string& text, double value) {
    constexpr double kSmallestAtDefaultPrecision = 0.1;
    constexpr double kNegligible = 1e-7;

    const double magnitude = std::fabs(value);
    if (!(magnitude > kNegligible)) {
        text += '0';
        return;
    }
    int decimals = kDefaultDecimals;
    if (magnitude <= kSmallestAtDefaultPrecision) decimals -= static_cast<int>(std::log10(magnitude));

    const size_t firstDigit = text.size() + (value < 0 ? 1 : 0);
    AppendReal(text, value, decimals);
    if (firstDigit + 1 < text.size() && text[firstDigit] == '0') text.erase(firstDigit, 1);
}

void WriteNumber(Output& output, double value, TrailingPoint point) {
    std::string text(1, ' ');
    AppendNumber(text, value);
    if (point == TrailingPoint::Keep && text != " 0" && text.find('.') == std::string::npos) text += '.';
    output.Put(text);
}

void WriteBoolean(Output& output, bool value) {
    output.Put(value ? " true" : " false");
}

void WriteNull(Output& output) {
    output.Put(" null");
}

void WriteReference(Output& output, uint32_t number, uint32_t generation) {
    std::string text(1, ' ');
    AppendInteger(text, number);
    text += ' ';
    AppendInteger(text, generation);
    text += " R";
    output.Put(text);
}

void WriteName(Output& output, std::string_view name) {
    std::string text(1, '/');
    for (const char byte : name.substr(0, name.find('\0'))) {
        if (NeedsEscapeInName(byte)) {
            text += '#';
            AppendHexByte(text, static_cast<uint8_t>(byte));
        } else {
            text += byte;
        }
    }
    output.Put(text);
}

void WriteLiteralString(Output& output, std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + 2);
    text += '(';
    for (const char byte : bytes) {
        switch (byte) {
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            case '(':
            case ')':
            case '\\': text += '\\'; [[fallthrough]];
            default: text += byte;
        }
    }
    text += ')';
    output.Put(text);
}

void WriteHexString(Output& output, std::string_view bytes) {
    std::string text(1, '<');
    for (const char byte : bytes) {
        AppendHexByte(text, static_cast<uint8_t>(byte));
    }
    text += '>';
    output.Put(text);
}

}  // namespace PDF
