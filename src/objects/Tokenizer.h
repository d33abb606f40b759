#pragma once

#include "base/Bytes.h"
#include "objects/ByteSource.h"

#include <optional>
#include <string>
#include <string_view>

namespace PDF {

constexpr bool IsWhitespace(int byte) {
    return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t' || byte == '\f' || byte == 0;
}

constexpr bool IsDigit(int byte) {
    return byte >= '0' && byte <= '9';
}

constexpr bool IsNumberStart(int byte) {
    return IsDigit(byte) || byte == '.' || byte == '-' || byte == '+';
}

/// Neither white space, nor a delimiter, nor the start of a comment, nor the end of the data.
bool IsRegular(int byte);

struct NumberToken {
    double value = 0;
    /// The number had a sign or a point, so it is no object number.
    bool isReal = false;
};

/// Reads the tokens of PDF syntax from memory, or through a window that slides over a source.
///
/// It is lenient and reports no errors: a token ends at the first byte it cannot use. The views that
/// it returns are valid until its next call.
class Tokenizer {
public:
    static constexpr int kEnd = -1;

    /// The bytes are borrowed.
    explicit Tokenizer(ByteSpan data);
    /// The source is borrowed, and others may read from it in between.
    explicit Tokenizer(IByteSource& source, uint64_t position = 0);
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    uint64_t GetPosition() const { return m_windowOffset + static_cast<size_t>(m_cursor - m_begin); }
    /// Reads nothing. Past the end of the data there is simply nothing to read.
    void SetPosition(uint64_t position);
    void MoveBy(int64_t delta);

    /// The next byte, or kEnd.
    int Peek() { return m_cursor != m_end || FillBuffer(1) ? *m_cursor : kEnd; }
    /// The byte `ahead` bytes after the next one, or kEnd.
    int Peek(size_t ahead) { return Buffered() > ahead || FillBuffer(ahead + 1) ? m_cursor[ahead] : kEnd; }
    /// Consumes and returns the next byte, or kEnd.
    int ReadByte() { return m_cursor != m_end || FillBuffer(1) ? *m_cursor++ : kEnd; }
    bool AtEnd() { return Peek() == kEnd; }
    /// The next `count` bytes, fewer at the end of the data, without consuming them. For small counts.
    std::string_view PeekBytes(size_t count);
    /// Copies the next bytes and returns their count.
    size_t ReadBytes(std::span<uint8_t> buffer);

    /// Skips white space and comments, and returns the next byte like Peek.
    int SkipBlanks();
    /// Moves past the next LF, CR or CR LF.
    void SkipToEndOfLine();
    /// Stops on the next white space or comment.
    void SkipToWhitespace();
    /// Moves past the first "o" outside comments and the two bytes after it.
    void SkipPastObjKeyword();
    /// Moves past the next occurrence of `text`; false, at the end of the data, when there is none.
    bool FindKeyword(std::string_view text);
    /// Consumes `bytes` if they come next.
    bool MatchBytes(std::string_view bytes);
    bool NextIsDigit() { return IsDigit(Peek()); }

    /// An optional sign, digits and an optional fraction; 0 when there are no digits.
    NumberToken ReadNumber();
    /// Skips blanks and reads a number, if one comes next.
    std::optional<double> ReadNumberToken();
    /// The regular bytes that come next, possibly none.
    std::string_view ReadKeyword();
    /// The next three start after the opening "/", "(" or "<".
    std::string_view ReadName();
    std::string_view ReadLiteralString();
    std::string_view ReadHexString();

protected:
    /// Consumes a byte that Peek has shown.
    void Advance() { ++m_cursor; }

private:
    size_t Buffered() const { return static_cast<size_t>(m_end - m_cursor); }
    /// False when the data has fewer than `count` bytes left.
    bool FillBuffer(size_t count);
    /// Consumes accepted bytes up to the end of the window.
    template <class Predicate>
    std::string_view TakeBuffered(Predicate accepts);
    template <class Predicate>
    void SkipWhile(Predicate accepts);
    /// SkipWhile that appends the bytes to the token.
    template <class Predicate>
    void CollectWhile(Predicate accepts);
    bool SkipByte(int byte);
    double ReadFraction(double whole);
    void ReadNameEscape();
    void ReadStringEscape();

    const uint8_t* m_begin = nullptr;
    const uint8_t* m_cursor = nullptr;
    const uint8_t* m_end = nullptr;
    uint64_t m_windowOffset = 0;
    IByteSource* m_source = nullptr;
    Bytes m_window;
    /// What the last read from the source put into the window, kept across jumps elsewhere: the loader returns to
    /// where it was after each object, and the next object is usually in the same bytes.
    uint64_t m_filledOffset = 0;
    size_t m_filled = 0;
    /// The size of the window that a jump just past the last read left empty. The loader jumps over the data of
    /// each stream, and the window goes on growing as if it had read through it.
    size_t m_skippedWindow = 0;
    std::string m_token;
};

}  // namespace PDF
