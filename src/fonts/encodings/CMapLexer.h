#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace PDF {

/// A code as a CMap writes it, first byte highest.
struct WrittenCode {
    uint32_t value = 0;
    size_t length = 0;
};

struct WrittenRange {
    WrittenCode low;
    WrittenCode high;
};

/// Reads the few kinds of token that matter in CMap source text, and passes over the PostScript around them.
class CMapLexer {
public:
    explicit CMapLexer(std::string_view text) : m_text(text) {}

    /// The next run of small letters; empty at the end.
    std::string_view NextKeyword();
    /// The last /name before that keyword, without its slash.
    std::string_view GetLastName() const { return m_lastName; }

    /// Each of these gives nothing when the next token is not what it reads.
    std::optional<std::string> ReadHexString();
    std::optional<WrittenCode> ReadCode();
    /// Two codes of one length.
    std::optional<WrittenRange> ReadRange();
    std::optional<uint32_t> ReadNumber();
    bool Accept(char delimiter);

private:
    void SkipBlanks();
    std::string_view TakeWhile(bool (*belongs)(char));

    std::string_view m_text;
    std::string_view m_lastName;
};

}  // namespace PDF
