#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "fonts/encodings/CharCode.h"

namespace PDF {
struct IPDFFontEncoding;
}

namespace PDF::DOM::Tools {

/// What the one-byte codes of one encoding stand for, asked of the encoding once for each code: the text of a page
/// shows the same few codes thousands of times. Other codes, and texts longer than a few units, are asked each time.
class CodeTextCache {
public:
    /// Appends what `code` stands for, as IPDFFontEncoding::CodeToText gives it, and tells whether that holds a
    /// character, a unit other than kNoUnicode. Forgets what it held when the encoding is another than the last one's.
    /// It runs for every glyph whose text is read, and is forced inline into its caller.
    [[gnu::always_inline]] bool Append(IPDFFontEncoding& encoding, CharCode code, std::wstring& text) {
        if (&encoding == m_encoding && code < kByteCodeCount && m_known[code]) {
            const Entry& entry = m_entries[code];
            // Most codes stand for one unit, which goes on without a call into the library's string code.
            if (entry.length == 1)
                text.push_back(entry.units[0]);
            else
                text.append(entry.units.data(), entry.length);
            return entry.showsCharacter;
        }
        return Learn(encoding, code, text);
    }

private:
    static constexpr size_t kUnitsHeld = 4;

    struct Entry {
        std::array<wchar_t, kUnitsHeld> units;
        uint8_t length;
        bool showsCharacter;
    };

    bool Learn(IPDFFontEncoding& encoding, CharCode code, std::wstring& text);

    IPDFFontEncoding* m_encoding = nullptr;
    std::bitset<kByteCodeCount> m_known;
    std::array<Entry, kByteCodeCount> m_entries;
};

}  // namespace PDF::DOM::Tools
