/*
 * Separates a Type 1 file into clear text, cipher and trailer, whatever container or notation it
 * uses. Split first strips segment headers, then finds the end of "eexec", probes for the true
 * start of the cipher, and cuts the trailer off before hexadecimal becomes binary. The encrypted
 * part is returned still encrypted; DecryptType1 serves both the probe here and the callers that
 * need plain text.
 */
#include "fonts/programs/postscript/Type1Program.h"

#include "base/ByteReader.h"
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/postscript/PostScriptScanner.h"

namespace PDF {
namespace {

constexpr size_t kNotFound = std::string_view::npos;
constexpr uint8_t kSegmentMark = 0x80;
constexpr size_t kSegmentHeaderSize = 6;
enum SegmentType : uint8_t { kTextSegment = 1, kBinarySegment = 2, kEndSegment = 3 };

bool StartsWithSegment(ByteSpan data) {
    // A header is the mark, a type and a four-byte length. The end segment is not accepted, which
    // stops the loop in RemoveSegmentHeaders.
    return data.size() >= kSegmentHeaderSize && data[0] == kSegmentMark &&
           (data[1] == kTextSegment || data[1] == kBinarySegment);
}

Bytes RemoveSegmentHeaders(ByteSpan file) {
    Bytes program;
    ByteReader reader(file);
    while (StartsWithSegment(reader.Rest())) {
        reader.Skip(2);
        const size_t length = reader.Read<uint32_t>();
        // A length beyond the end of the file is cut to what is left, so a truncated segment still
        // contributes its data.
        Append(program, reader.Take(std::min(length, reader.Remaining())));
    }
    // Bytes after the last segment are kept unless they begin with the end mark 0x80 0x03.
    if (FontBytes::U16(reader.Rest(), 0) != (kSegmentMark << 8 | kEndSegment)) Append(program, reader.Rest());
    return program;
}

/// The position after the keyword, which may also occur in a comment or a notice.
size_t FindEexec(std::string_view text) {
    constexpr std::string_view kKeyword = "eexec";
    PostScriptScanner scanner(text);
    std::string_view previous;
    for (std::string_view token = scanner.Next(); !token.empty(); token = scanner.Next()) {
        // The scanner skips comments, and the word before must match too. The keyword ends where
        // the unread rest begins, hence the subtraction. Only if no such pair exists does the
        // plain search below accept the first occurrence.
        if (token == kKeyword && previous == "currentfile") return text.size() - scanner.Rest().size();
        previous = token;
    }
    const size_t found = text.find(kKeyword);
    return found == kNotFound ? kNotFound : found + kKeyword.size();
}

bool IsHexadecimal(std::string_view cipher) {
    constexpr size_t kDecidingBytes = 4;
    // The first four characters decide, because a binary cipher must have at least one among them
    // that is not a hexadecimal digit. Shorter input counts as binary.
    return cipher.size() >= kDecidingBytes &&
           std::ranges::all_of(cipher.substr(0, kDecidingBytes), [](char digit) { return HexDigitValue(digit) >= 0; });
}

Bytes ToBinary(std::string_view cipher) {
    if (!IsHexadecimal(cipher)) return ToBytes(cipher);
    Bytes binary;
    size_t digits = 0;
    for (const char character : cipher) {
        const int value = HexDigitValue(character);
        if (value < 0) continue;
        // Digits are counted, not positions, so line breaks do not upset the pairing. "4F 2" gives
        // 0x4F and 0x20: an odd last digit fills the high half.
        if (digits++ % 2 == 0)
            binary.push_back(static_cast<uint8_t>(value << 4));
        else
            binary.back() |= static_cast<uint8_t>(value);
    }
    return binary;
}

/// The cipher must not begin with white space, but in some fonts it does, and others put stray bytes
/// before it. Only the right start decrypts to text.
size_t FindCipherStart(std::string_view text, size_t keywordEnd) {
    constexpr size_t kProbeLength = 256;
    constexpr size_t kStartsTried = 16;
    // If only white space follows, npos becomes the text size and the cipher is empty.
    const size_t usual = std::min(text.find_first_not_of(" \t\r\n", keywordEnd), text.size());
    const auto decryptsToText = [&](size_t start) {
        const Bytes plain = DecryptType1(kEexecKey, ToBinary(text.substr(start, kProbeLength)));
        return AsText(plain).find("/Private") != kNotFound;
    };
    if (decryptsToText(usual)) return usual;
    // The bytes right after the keyword are tried one by one, white space included. This finds a
    // cipher whose first byte happens to be a line feed, which the usual start has skipped.
    for (size_t start = keywordEnd; start < std::min(keywordEnd + kStartsTried, text.size()); ++start) {
        if (decryptsToText(start)) return start;
    }
    return usual;
}

/// The trailer is 512 zeros, broken into lines at will, and "cleartomark".
size_t FindTrailer(std::string_view cipher) {
    constexpr size_t kZeros = 512;
    const size_t keyword = cipher.rfind("cleartomark");
    if (keyword == kNotFound) return cipher.size();
    size_t start = keyword;
    size_t zeros = 0;
    // Walks back from the keyword until 512 zeros are counted or another character appears. start
    // moves only on a zero, so white space in front of the first zero stays with the cipher.
    for (size_t at = keyword; at > 0 && zeros < kZeros; --at) {
        if (cipher[at - 1] == '0') {
            ++zeros;
            start = at - 1;
        } else if (!PostScriptScanner::IsWhiteSpace(cipher[at - 1])) {
            break;
        }
    }
    return start;
}

}  // namespace

Bytes DecryptType1(uint16_t key, ByteSpan cipher) {
    constexpr uint32_t kMultiplier = 52845;
    constexpr uint32_t kIncrement = 22719;
    Bytes plain(cipher.size());
    for (size_t i = 0; i < cipher.size(); ++i) {
        const uint8_t byte = cipher[i];
        // The shift binds tighter than the xor, so the byte is combined with the high byte of the
        // key. With kEexecKey that is 55665 >> 8 = 217 for the first byte.
        plain[i] = static_cast<uint8_t>(byte ^ key >> 8);
        // The next key depends on the cipher byte, not the plain one. The product can reach about
        // 3.48 billion, which fits uint32_t but would overflow int; the cast keeps the low 16
        // bits.
        key = static_cast<uint16_t>((uint32_t{byte} + key) * kMultiplier + kIncrement);
    }
    return plain;
}

Type1Program Type1Program::Split(ByteSpan file) {
    const Bytes program = StartsWithSegment(file) ? RemoveSegmentHeaders(file) : ToBytes(file);
    const std::string_view text = AsText(program);
    const size_t keywordEnd = FindEexec(text);
    // An empty encrypted part tells CType1Glyphs::Init to look for charstrings in the clear text.
    if (keywordEnd == kNotFound) return {program, {}, {}};
    const size_t start = FindCipherStart(text, keywordEnd);
    const std::string_view cipher = text.substr(start);
    const size_t end = FindTrailer(cipher);
    // Each part is copied because text is only a view of the local program. end counts from start,
    // not from the beginning of the file.
    return {ToBytes(text.substr(0, start)), ToBinary(cipher.substr(0, end)), ToBytes(cipher.substr(end))};
}

bool Type1Program::HasSignature(ByteSpan start) {
    return AsText(start.subspan(StartsWithSegment(start) ? kSegmentHeaderSize : 0)).starts_with("%!");
}

std::string Type1Program::GetFontName() const {
    const std::string_view name = PostScriptScanner::After("/FontName", AsText(clearText)).Next();
    return PostScriptScanner::IsName(name) ? std::string(name.substr(1)) : std::string();
}

}  // namespace PDF
