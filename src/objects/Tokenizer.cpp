/*
 * Splits PDF syntax into tokens, reading either a block of memory or a source through a sliding
 * window. Scanning runs over the buffered bytes from m_cursor to m_end; when they run out,
 * FillBuffer moves the unread rest to the front and reads more behind it. That move invalidates
 * views into the window, so a token that reaches its end is gathered in m_token instead.
 * SetPosition only rearranges pointers and offsets, and the next access does the reading. With
 * memory there is no source, FillBuffer fails, and the end of the window is the end of the data.
 */
#include "objects/Tokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace PDF {
namespace {

// A jump usually lands on one small object; the window doubles while reading goes straight on.
constexpr size_t kSmallestWindow = 2048;
constexpr size_t kLargestWindow = 65536;

enum class ByteClass : uint8_t { Regular, Whitespace, Delimiter };

constexpr auto kByteClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (size_t byte = 0; byte < classes.size(); ++byte) {
        if (IsWhitespace(static_cast<int>(byte))) classes[byte] = ByteClass::Whitespace;
    }
    for (const char byte : std::string_view("()/<>[]{}%")) {
        classes[static_cast<uint8_t>(byte)] = ByteClass::Delimiter;
    }
    return classes;
}();

constexpr auto kIsRegular = [](uint8_t byte) { return kByteClasses[byte] == ByteClass::Regular; };
constexpr auto kIsPlainInName = [](uint8_t byte) { return kIsRegular(byte) && byte != '#'; };
// CR is not plain because a line break inside a string is stored as LF, whatever its form in the
// file.
constexpr auto kIsPlainInString = [](uint8_t byte) {
    return byte != '(' && byte != ')' && byte != '\\' && byte != '\r';
};

constexpr bool IsOctalDigit(int byte) {
    return byte >= '0' && byte <= '7';
}

}  // namespace

bool IsRegular(int byte) {
    // The end must be tested first: cast to a byte, -1 becomes 255, which is a regular byte.
    return byte != Tokenizer::kEnd && kIsRegular(static_cast<uint8_t>(byte));
}

Tokenizer::Tokenizer(ByteSpan data) : m_begin(data.data()), m_cursor(m_begin), m_end(m_begin + data.size()) {}

Tokenizer::Tokenizer(IByteSource& source, uint64_t position) : m_windowOffset(position), m_source(&source) {}

void Tokenizer::SetPosition(uint64_t position) {
    const auto size = static_cast<size_t>(m_end - m_begin);
    if (!m_source) {
        const auto inside = static_cast<size_t>(std::min<uint64_t>(position, size));
        m_cursor = m_begin + inside;
        // Keeps GetPosition truthful past the end: with 10 bytes and position 15 the cursor stops
        // at 10 and the offset becomes 5. For a position inside the data the offset is 0.
        m_windowOffset = position - inside;
    } else if (position >= m_windowOffset && position - m_windowOffset <= size) {
        // The upper bound is inclusive, so a jump to the very end of the window keeps it, and its
        // size still counts when it grows.
        m_cursor = m_begin + static_cast<size_t>(position - m_windowOffset);
    } else if (position >= m_filledOffset && position - m_filledOffset <= m_filled) {
        // A jump elsewhere only emptied the pointers; m_window still holds the bytes of the last
        // read until FillBuffer overwrites them.
        m_windowOffset = m_filledOffset;
        m_begin = m_window.data();
        m_end = m_begin + m_filled;
        m_cursor = m_begin + static_cast<size_t>(position - m_filledOffset);
    } else {
        const uint64_t filledEnd = m_filledOffset + m_filled;
        // After a read of bytes 0 to 2047, a jump to 3000 skips 952 bytes, no more than the 2048
        // read, and counts as reading on. The next window is then 4096 bytes; after a jump farther
        // away it starts at 2048 again.
        const bool readsOn = position >= filledEnd && position - filledEnd <= m_filled;
        m_skippedWindow = readsOn ? m_filled : 0;
        m_windowOffset = position;
        m_cursor = m_end = m_begin;
    }
}

void Tokenizer::MoveBy(int64_t delta) {
    // A negative delta wraps around in unsigned arithmetic and so moves back as intended.
    SetPosition(GetPosition() + static_cast<uint64_t>(delta));
}

bool Tokenizer::FillBuffer(size_t count) {
    if (!m_source) return false;
    const size_t kept = Buffered();
    const size_t doubled = 2 * std::max(static_cast<size_t>(m_end - m_begin), std::exchange(m_skippedWindow, 0));
    // A large count may exceed the largest window, since the caller needs its bytes in one piece.
    const size_t wanted = std::max(count, std::clamp(doubled, kSmallestWindow, kLargestWindow));
    // This offset and the kept size must be computed before the resize, which may move the storage
    // that the pointers refer to.
    const auto consumed = static_cast<size_t>(m_cursor - m_begin);

    if (m_window.size() < wanted) m_window.resize(wanted);
    // The move below destroys the old layout, so if the read throws, SetPosition must not find
    // these bytes again.
    m_filled = 0;  // until the read below has succeeded
    std::memmove(m_window.data(), m_window.data() + consumed, kept);
    m_windowOffset += consumed;
    m_begin = m_cursor = m_window.data();
    m_end = m_begin + kept;
    m_end += m_source->ReadAt(m_windowOffset + kept, std::span(m_window).subspan(kept, wanted - kept));
    m_filledOffset = m_windowOffset;
    m_filled = static_cast<size_t>(m_end - m_begin);
    return Buffered() >= count;
}

template <class Predicate>
std::string_view Tokenizer::TakeBuffered(Predicate accepts) {
    const uint8_t* const start = m_cursor;
    const uint8_t* const end = m_end;
    const uint8_t* next = start;
    while (next != end && accepts(*next)) {
        ++next;
    }
    m_cursor = next;
    return AsText({start, next});
}

// Stopping inside the window means a byte was refused, and that byte stays unread. The predicate
// is copied for each window, so one that accumulates a value has to capture it by reference.
template <class Predicate>
void Tokenizer::SkipWhile(Predicate accepts) {
    do {
        TakeBuffered(accepts);
    } while (m_cursor == m_end && FillBuffer(1));
}

// Appends only, so the caller sets m_token first.
template <class Predicate>
void Tokenizer::CollectWhile(Predicate accepts) {
    do {
        m_token += TakeBuffered(accepts);
    } while (m_cursor == m_end && FillBuffer(1));
}

bool Tokenizer::SkipByte(int byte) {
    if (Peek() != byte) return false;
    Advance();
    return true;
}

std::string_view Tokenizer::PeekBytes(size_t count) {
    if (Buffered() < count) FillBuffer(count);
    return AsText({m_cursor, std::min(count, Buffered())});
}

size_t Tokenizer::ReadBytes(std::span<uint8_t> buffer) {
    const uint64_t start = GetPosition();
    size_t count = std::min(buffer.size(), Buffered());
    std::copy_n(m_cursor, count, buffer.begin());
    // The rest goes from the source straight into the caller's buffer, so a large read does not
    // pass through the window.
    if (m_source && count < buffer.size()) count += m_source->ReadAt(start + count, buffer.subspan(count));
    SetPosition(start + count);
    return count;
}

int Tokenizer::SkipBlanks() {
    for (;;) {
        SkipWhile([](uint8_t byte) { return kByteClasses[byte] == ByteClass::Whitespace; });
        // SkipWhile has already tried to refill, so an empty buffer here is the end of the data.
        if (m_cursor == m_end) return kEnd;
        if (*m_cursor != '%') return *m_cursor;
        SkipToEndOfLine();
    }
}

void Tokenizer::SkipToEndOfLine() {
    SkipWhile([](uint8_t byte) { return byte != '\n' && byte != '\r'; });
    if (ReadByte() == '\r') SkipByte('\n');
}

void Tokenizer::SkipToWhitespace() {
    SkipWhile([](uint8_t byte) { return !IsWhitespace(byte) && byte != '%'; });
}

void Tokenizer::SkipPastObjKeyword() {
    for (;;) {
        SkipWhile([](uint8_t byte) { return byte != 'o' && byte != '%'; });
        if (Peek() != '%') break;
        SkipToEndOfLine();
    }
    // "12 0 obj<<" leaves the position on "<<". MoveBy is used because the three bytes may reach
    // beyond the window.
    if (!AtEnd()) MoveBy(std::ssize(std::string_view("obj")));
}

bool Tokenizer::FindKeyword(std::string_view text) {
    // An empty text would make the size minus one below wrap around.
    if (text.empty()) return false;
    while (Buffered() >= text.size() || FillBuffer(text.size())) {
        const size_t found = AsText({m_cursor, m_end}).find(text);
        if (found != std::string_view::npos) {
            m_cursor += found + text.size();
            return true;
        }
        // Keeps the last bytes, one fewer than the text has, in case a match straddles two
        // windows. For "endobj" that is 5 bytes, and FillBuffer then has to find at least one
        // more.
        m_cursor = m_end - (text.size() - 1);
    }
    m_cursor = m_end;
    return false;
}

bool Tokenizer::MatchBytes(std::string_view bytes) {
    if (PeekBytes(bytes.size()) != bytes) return false;
    // The comparison has succeeded, so all these bytes are buffered and the cursor can move
    // directly.
    m_cursor += bytes.size();
    return true;
}

NumberToken Tokenizer::ReadNumber() {
    const int first = Peek();
    const bool hasSign = first == '-' || first == '+';
    if (hasSign) Advance();

    double value = 0;
    // The digits are summed up while they are skipped, which lets a number cross from one window
    // into the next.
    SkipWhile([&value](uint8_t byte) {
        if (!IsDigit(byte)) return false;
        value = value * 10 + (byte - '0');
        return true;
    });
    const bool hasPoint = SkipByte('.');
    if (hasPoint) value = ReadFraction(value);
    // The sign comes last because ReadFraction extends the magnitude: "-.5" goes through 0 and 0.5
    // to -0.5.
    return {first == '-' ? -value : value, hasSign || hasPoint};
}

// All digits go into one integer that is divided once, which gives the nearest double for up to 15
// significant digits.
double Tokenizer::ReadFraction(double whole) {
    constexpr double kEnoughDigits = 1e18;
    constexpr double kLargestScale = 1e300;

    double digits = whole;
    double scale = 1;
    SkipWhile([&](uint8_t byte) {
        if (!IsDigit(byte)) return false;
        // For "12.75" the digits grow from 12 to 1275 and the scale to 100. Beyond these limits
        // further digits are still consumed but no longer counted, which keeps the scale finite.
        if (digits < kEnoughDigits && scale < kLargestScale) {
            digits = digits * 10 + (byte - '0');
            scale *= 10;
        }
        return true;
    });
    return digits / scale;
}

std::optional<double> Tokenizer::ReadNumberToken() {
    if (!IsNumberStart(SkipBlanks())) return std::nullopt;
    return ReadNumber().value;
}

std::string_view Tokenizer::ReadKeyword() {
    const std::string_view start = TakeBuffered(kIsRegular);
    // A token that ends inside the window is returned in place. Otherwise it is copied before
    // CollectWhile, whose refill would move the bytes under the view.
    if (m_cursor != m_end) return start;
    m_token = start;
    CollectWhile(kIsRegular);
    return m_token;
}

std::string_view Tokenizer::ReadName() {
    const std::string_view start = TakeBuffered(kIsPlainInName);
    if (m_cursor != m_end && *m_cursor != '#') return start;

    m_token = start;
    CollectWhile(kIsPlainInName);
    // "A#42C" becomes "ABC": the escape adds its byte, then plain bytes are collected up to the
    // next "#".
    while (SkipByte('#')) {
        ReadNameEscape();
        CollectWhile(kIsPlainInName);
    }
    return m_token;
}

void Tokenizer::ReadNameEscape() {
    const int high = HexDigitValue(Peek());
    const int low = HexDigitValue(Peek(1));
    if (high >= 0 && low >= 0) {
        m_token += static_cast<char>(high << 4 | low);
        // Peek(1) has buffered both digits, so the cursor cannot pass the end of the window.
        m_cursor += 2;
        return;
    }
    // No escape after all: the byte behind the "#" belongs to the name, even if it is a delimiter.
    m_token += '#';
    if (!AtEnd()) m_token += static_cast<char>(ReadByte());
}

std::string_view Tokenizer::ReadLiteralString() {
    const std::string_view start = TakeBuffered(kIsPlainInString);
    if (m_cursor != m_end && *m_cursor == ')') {
        Advance();
        return start;
    }
    m_token = start;
    // Depth counts the open inner parentheses. In "a(b)c)" the first ")" closes the inner pair and
    // is kept, and the second ends the string. A string that is never closed ends with the data.
    for (size_t depth = 0;;) {
        CollectWhile(kIsPlainInString);
        const int byte = ReadByte();
        if (byte == kEnd || (byte == ')' && depth == 0)) return m_token;
        if (byte == '\\') {
            ReadStringEscape();
        } else if (byte == '\r') {
            SkipByte('\n');
            m_token += '\n';
        } else {
            // Only a parenthesis gets here, and a closing one only with depth above 0, so the
            // subtraction cannot wrap.
            depth = byte == '(' ? depth + 1 : depth - 1;
            m_token += static_cast<char>(byte);
        }
    }
}

void Tokenizer::ReadStringEscape() {
    constexpr int kOctalDigits = 3;

    int byte = ReadByte();
    switch (byte) {
        // A backslash before a line break continues the line, and neither of them enters the
        // string.
        case '\r': SkipByte('\n'); return;
        case '\n':
        case kEnd: return;
        case 'n': byte = '\n'; break;
        case 'r': byte = '\r'; break;
        case 't': byte = '\t'; break;
        case 'b': byte = '\b'; break;
        case 'f': byte = '\f'; break;
        default:
            // An unknown escape loses its backslash and keeps its byte, which also covers escaped
            // parentheses and the backslash itself.
            if (!IsOctalDigit(byte)) break;
            byte -= '0';
            // At most three digits belong to the code: "\0053" is the byte 5 followed by the
            // character 3. The cast below keeps the low eight bits, so "\777" gives 0xFF.
            for (int count = 1; count < kOctalDigits && IsOctalDigit(Peek()); ++count) {
                byte = byte * 8 + (ReadByte() - '0');
            }
    }
    m_token += static_cast<char>(byte);
}

std::string_view Tokenizer::ReadHexString() {
    const auto readDigit = [this] {
        const int digit = HexDigitValue(SkipBlanks());
        if (digit >= 0) Advance();
        return digit;
    };
    m_token.clear();
    for (int high = readDigit(); high >= 0; high = readDigit()) {
        // A missing last digit counts as 0: "901FA>" gives 90 1F A0.
        m_token += static_cast<char>(high << 4 | std::max(readDigit(), 0));
    }
    // Any other byte that is no hex digit ends the string too, but stays unread.
    SkipByte('>');
    return m_token;
}

}  // namespace PDF
