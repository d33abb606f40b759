/*
 * Decodes run-length, ASCII base-85, hexadecimal and LZW data. Each decoder goes through its input
 * once and appends to one output buffer, until it meets an end marker, a byte or code it cannot
 * use, or the end of the input, and then returns what it has. LZW alone needs state beyond a few
 * locals, which an LzwDecoder holds for the length of one call.
 */
#include "objects/filters/Decoders.h"

#include <algorithm>
#include <array>

#include "objects/filters/BitReader.h"
#include "objects/filters/OutputLimit.h"

namespace PDF::DOM::Tools {

namespace {

// PDF's six white-space characters, null included, which may stand anywhere between the digits of
// the two ASCII formats.
constexpr bool IsBlank(uint8_t byte) {
    return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t' || byte == '\f' || byte == 0;
}

// Takes bytes from the top of `group`, so `count` may be at most 4: 0x41424344 with a count of 2
// appends 0x41 and 0x42.
void AppendLeadingBytes(Bytes& output, uint32_t group, size_t count) {
    uint8_t* target = ExtendOutput(output, count);
    for (size_t i = 0; i < count; ++i) {
        target[i] = static_cast<uint8_t>(group >> (24 - 8 * i));
    }
}

/// Every string of the code table has been output before, so the table only points into the output.
class LzwDecoder {
public:
    explicit LzwDecoder(int earlyChange) : m_earlyChange(earlyChange) {}

    Bytes Decode(ByteSpan data) {
        BitReader input(data);
        // Fewer bits than one code are padding at the end.
        while (input.Remaining() >= static_cast<uint64_t>(m_width)) {
            const auto code = static_cast<size_t>(input.Take(m_width));
            if (code == kEndOfData) break;
            // A full table is reset as if a clear code had come, which keeps AddEntry within
            // `m_table`. The code just read then meets an empty table: a plain byte is still
            // output, while 258 or above ends the data.
            if (code == kClear || m_nextCode == m_table.size()) Reset();
            if (code != kClear && !Expand(code)) break;
        }
        return std::move(m_output);
    }

private:
    static constexpr size_t kClear = 256;
    static constexpr size_t kEndOfData = 257;
    static constexpr size_t kFirstCode = 258;
    // One place more than 12-bit codes can address, so that one more code can be expanded after
    // entry 4095 was added.
    static constexpr size_t kTableSize = 4097;
    static constexpr int kNarrowest = 9;
    static constexpr int kWidest = 12;

    struct Slice {
        size_t start = 0;
        size_t length = 0;
    };

    void Reset() {
        m_nextCode = kFirstCode;
        m_width = kNarrowest;
        m_previous = {};
    }

    // The new entry is the previous string plus the byte after it in the output, which is the
    // first byte of the string about to be written. For the codes 'A', 258: the output is "A",
    // entry 258 becomes start 0 and length 2, and the copy reads output[0], then the byte it has
    // just written, giving "AAA".
    bool Expand(size_t code) {
        // The new entry comes first because `code` may be that very entry.
        if (m_previous.length != 0) AddEntry({m_previous.start, m_previous.length + 1});
        // The code names an entry that does not exist yet, so the data is damaged and decoding
        // ends.
        if (code >= m_nextCode) return false;

        m_previous = {m_output.size(), code < kClear ? 1 : m_table[code].length};
        // Extending may move the output, so `source` is computed only afterwards.
        uint8_t* target = ExtendOutput(m_output, m_previous.length);
        if (code < kClear) {
            *target = static_cast<uint8_t>(code);
        } else {
            // The last byte of the source may be the first of the target.
            const uint8_t* source = m_output.data() + m_table[code].start;
            const size_t last = m_previous.length - 1;
            std::copy_n(source, last, target);
            target[last] = source[last];
        }
        return true;
    }

    void AddEntry(Slice entry) {
        m_table[m_nextCode++] = entry;
        // With an early change of 1, codes grow to 10 bits once `m_nextCode` reaches 511; with 0,
        // at 512.
        if (m_width < kWidest && static_cast<int64_t>(m_nextCode) + m_earlyChange == 1 << m_width) ++m_width;
    }

    int m_earlyChange;
    int m_width = kNarrowest;
    size_t m_nextCode = kFirstCode;
    Slice m_previous;
    std::vector<Slice> m_table{kTableSize};
    Bytes m_output;
};

}  // namespace

Bytes DecodeRunLength(ByteSpan data) {
    constexpr uint8_t kEndOfData = 128;
    Bytes output;
    while (!data.empty() && data[0] != kEndOfData) {
        const bool literal = data[0] < kEndOfData;
        // A length byte of 2 announces 3 literal bytes; 254 announces 257 - 254 = 3 copies of the
        // next byte.
        const size_t length = literal ? data[0] + 1u : 257u - data[0];
        // Cut to what is left of the data; the part of the run without input keeps the zeros from
        // ExtendOutput.
        const ByteSpan operand = data.subspan(1, std::min(literal ? length : 1, data.size() - 1));
        uint8_t* target = ExtendOutput(output, length);
        if (literal) {
            std::ranges::copy(operand, target);
        } else if (!operand.empty()) {
            std::fill_n(target, length, operand[0]);
        }
        data = data.subspan(1 + operand.size());
    }
    return output;
}

Bytes DecodeAscii85(ByteSpan data) {
    constexpr uint32_t kBase = 85;
    constexpr size_t kGroupDigits = 5;
    Bytes output;
    uint32_t group = 0;
    size_t digits = 0;
    for (const uint8_t byte : data) {
        if (IsBlank(byte)) continue;
        // Short for four zero bytes, but only between groups. Inside a group 'z' lies above 'u'
        // and ends the data, as does the '~' of the end marker.
        if (byte == 'z' && digits == 0) {
            ExtendOutput(output, sizeof group);
            continue;
        }
        if (byte < '!' || byte > 'u') break;
        group = group * kBase + static_cast<uint32_t>(byte - '!');
        if (++digits == kGroupDigits) {
            AppendLeadingBytes(output, group, sizeof group);
            group = 0;
            digits = 0;
        }
    }
    // A last group of n digits holds n - 1 bytes, and a single digit holds none. Filling up with
    // the highest digit, 84, makes up for what the encoder cut off: "5l" has the digits 20 and 75,
    // becomes 1090685999, and its top byte is 0x41, 'A'.
    if (digits > 1) {
        for (size_t i = digits; i < kGroupDigits; ++i) {
            group = group * kBase + (kBase - 1);
        }
        AppendLeadingBytes(output, group, digits - 1);
    }
    return output;
}

Bytes DecodeAsciiHex(ByteSpan data) {
    Bytes output;
    bool high = true;
    for (const uint8_t byte : data) {
        if (IsBlank(byte)) continue;
        const int digit = HexDigitValue(byte);
        if (digit < 0) break;
        if (high) {
            // Stored before its partner is seen, so an odd last digit counts as if 0 followed:
            // "7>" gives 0x70.
            output.push_back(static_cast<uint8_t>(digit << 4));
        } else {
            output.back() |= static_cast<uint8_t>(digit);
        }
        high = !high;
    }
    return output;
}

Bytes DecodeLzw(ByteSpan data, int earlyChange) {
    return LzwDecoder(earlyChange).Decode(data);
}

}  // namespace PDF::DOM::Tools
