#include "objects/SyntaxWriter.h"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "base/Bytes.h"
#include "base/Checked.h"
#include "base/NumberFormat.h"
#include "base/ShortCopy.h"
#include "objects/Tokenizer.h"

namespace PDF {
namespace {

// Control bytes are regular characters in the file format, but other readers take some of them (0x0B among them)
// for white space and would split the name there, so every byte outside the printable range is escaped.
bool NeedsEscapeInName(char byte) {
    constexpr uint8_t kFirstPrintable = 0x21;
    constexpr uint8_t kLastPrintable = 0x7E;
    static const std::array<bool, 256> kEscaped = [] {
        std::array<bool, 256> escaped{};
        for (size_t value = 0; value < escaped.size(); ++value) {
            escaped[value] = value == '#' || value < kFirstPrintable || value > kLastPrintable ||
                             !IsRegular(static_cast<int>(value));
        }
        return escaped;
    }();
    return kEscaped[static_cast<uint8_t>(byte)];
}

/// Collects the bytes of a token so that a short one goes out in one write and a long one in a few, without
/// allocating: a save writes millions of tokens. What is added after the last Flush is not written.
class TokenText {
public:
    explicit TokenText(Output& output) : m_output(output) {}
    TokenText(const TokenText&) = delete;
    TokenText& operator=(const TokenText&) = delete;

    void Add(char byte) {
        if (m_size == sizeof m_bytes) Flush();
        m_bytes[m_size++] = byte;
    }
    void Add(std::string_view bytes) {
        if (bytes.size() > sizeof m_bytes - m_size) {
            Flush();
            if (bytes.size() > sizeof m_bytes) return m_output.Put(bytes);
        }
        CopyBytes(m_bytes + m_size, bytes.data(), bytes.size());
        m_size += bytes.size();
    }
    void AddHexByte(uint8_t byte) {
        Add(HexDigit(byte >> 4));
        Add(HexDigit(byte));
    }
    void Flush() {
        m_output.Put({m_bytes, m_size});
        m_size = 0;
    }

private:
    static constexpr size_t kCapacity = 128;

    Output& m_output;
    char m_bytes[kCapacity];
    size_t m_size = 0;
};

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
    // Most numbers of a file are integers, which need none of the rounding below.
    constexpr double kLargestExactInteger = 9007199254740992.0;
    const int64_t whole = SaturatedCast<int64_t>(value);
    if (point == TrailingPoint::Drop && std::fabs(value) < kLargestExactInteger &&
        value == static_cast<double>(whole)) {
        TokenText text(output);
        text.Add(' ');
        std::array<char, 24> digits;
        text.Add(IntegerDigits(whole, digits));
        text.Flush();
        return;
    }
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
    std::array<char, 24> digits;
    TokenText text(output);
    text.Add(' ');
    text.Add(IntegerDigits(number, digits));
    text.Add(' ');
    text.Add(IntegerDigits(generation, digits));
    text.Add(" R");
    text.Flush();
}

void WriteName(Output& output, std::string_view name) {
    TokenText text(output);
    text.Add('/');
    for (const char byte : name.substr(0, name.find('\0'))) {
        if (NeedsEscapeInName(byte)) {
            text.Add('#');
            text.AddHexByte(static_cast<uint8_t>(byte));
        } else {
            text.Add(byte);
        }
    }
    text.Flush();
}

void WriteLiteralString(Output& output, std::string_view bytes) {
    TokenText text(output);
    text.Add('(');
    for (const char byte : bytes) {
        switch (byte) {
            case '\n': text.Add("\\n"); break;
            case '\r': text.Add("\\r"); break;
            case '(':
            case ')':
            case '\\': text.Add('\\'); [[fallthrough]];
            default: text.Add(byte);
        }
    }
    text.Add(')');
    text.Flush();
}

void WriteHexString(Output& output, std::string_view bytes) {
    TokenText text(output);
    text.Add('<');
    for (const char byte : bytes) {
        text.AddHexByte(static_cast<uint8_t>(byte));
    }
    text.Add('>');
    text.Flush();
}

}  // namespace PDF
