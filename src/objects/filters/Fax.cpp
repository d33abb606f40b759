/*
 * Decodes CCITT fax data, one- and two-dimensional, into rows of one bit per pixel. The code words
 * are expanded at compile time into lookup tables. FaxDecoder builds each row as a list of run
 * ends, either from run lengths alone or relative to the row above, and then paints it into the
 * output. Between rows it looks for end-of-line codes, padding and the end of the data, and learns
 * how the next row is coded. Bad codes do not throw: the row is still filled up and written.
 */
#include "objects/filters/Fax.h"

#include <algorithm>
#include <array>
#include <optional>

#include "objects/filters/BitReader.h"
#include "objects/filters/FaxCodes.h"
#include "objects/filters/OutputLimit.h"

namespace PDF::DOM::Tools {

namespace {

// Eleven zeros and a one.
constexpr int kEndOfLine = 0x001;
constexpr int kEndOfLineBits = 12;
constexpr int kMakeUpStep = 64;
constexpr int kFirstExtendedRun = 1792;
// The modes are numbered in the order of FaxCodes::kModes. Values from -3 to 3 are also the
// distance, in pixels, from a run end in the row above.
constexpr int kLeftmostMode = -3;
constexpr int kPassMode = 4;
constexpr int kHorizontalMode = 5;

/// Finds a code word by one look at the next `kBits` bits.
template <int kBits>
class CodeTable {
public:
    /// Gives the words of a FaxCodes list the values `value`, `value + step` and so on.
    constexpr CodeTable& Add(std::string_view words, int value, int step) {
        // A word is stored when the space behind it is met, so a list must end with a space too.
        size_t code = 0;
        int length = 0;
        for (const char digit : words) {
            if (digit != ' ') {
                code = code << 1 | (digit == '1');
                ++length;
                continue;
            }
            const Entry entry{static_cast<int16_t>(value), static_cast<uint8_t>(length)};
            // Fills the entries for every continuation of the word. In the 13-bit table, "0111"
            // starts at 7 << 9 = 3584 and takes 1 << 9 = 512 entries.
            std::fill_n(&m_entries[code << (kBits - length)], 1 << (kBits - length), entry);
            value += step;
            code = 0;
            length = 0;
        }
        return *this;
    }

    std::optional<int> Read(BitReader& input) const {
        const Entry entry = m_entries[static_cast<size_t>(input.Peek(kBits))];
        // A length of 0 marks bits that begin no code word. They are left in the input, and the
        // caller decides how to go on.
        if (entry.length == 0) return std::nullopt;
        input.Skip(entry.length);
        return entry.value;
    }

private:
    struct Entry {
        int16_t value = 0;
        uint8_t length = 0;
    };

    std::array<Entry, 1 << kBits> m_entries{};
};

using RunTable = CodeTable<13>;

constexpr RunTable MakeRunTable(std::string_view terminating, std::string_view makeUp) {
    return RunTable()
        .Add(terminating, 0, 1)
        .Add(makeUp, kMakeUpStep, kMakeUpStep)
        .Add(FaxCodes::kExtendedMakeUp, kFirstExtendedRun, kMakeUpStep);
}

constexpr RunTable kWhiteRuns = MakeRunTable(FaxCodes::kWhiteTerminating, FaxCodes::kWhiteMakeUp);
constexpr RunTable kBlackRuns = MakeRunTable(FaxCodes::kBlackTerminating, FaxCodes::kBlackMakeUp);
constexpr CodeTable<7> kModes = CodeTable<7>().Add(FaxCodes::kModes, kLeftmostMode, 1);

/// Inverts the bits from `begin` up to `end`.
void InvertBits(uint8_t* row, int begin, int end) {
    if (begin >= end) return;
    const int first = begin / 8;
    const int last = (end - 1) / 8;
    // Whole bytes are inverted first, then the bits outside the range are inverted back. From 3 to
    // 10, the masks 0xE0 and 0x3F restore the first three bits of byte 0 and the last six of byte
    // 1. Both masks also work on one and the same byte.
    for (int i = first; i <= last; ++i) {
        row[i] ^= 0xFF;
    }
    row[first] ^= static_cast<uint8_t>(0xFF00 >> begin % 8);
    row[last] ^= static_cast<uint8_t>(0x7F >> (end - 1) % 8);
}

/// A row is held as the positions at which its runs end. Runs alternate, starting with white.
class FaxDecoder {
public:
    // `m_row` starts as a single white run across the whole row. Decode swaps it into
    // `m_reference`, where it serves as the white row that the first row is coded against. At
    // least one column is assumed, even if the parameters say 0 or less.
    FaxDecoder(ByteSpan data, const FaxParameters& parameters)
        : m_input(data),
          m_parameters(parameters),
          m_columns(std::max(parameters.columns, 1)),
          m_twoDimensional(parameters.k < 0),
          m_row{m_columns} {}

    Bytes Decode() {
        SkipFillBits();
        // A code at the very start shows that the rows are separated by them, whatever the
        // parameters say.
        if (TakeEndOfLine()) m_parameters.endOfLine = true;
        ReadTagBit();

        Bytes output;
        for (int rowCount = 1; !m_ended; ++rowCount) {
            // The finished row becomes the reference, and the new one starts as a white run of
            // length 0.
            m_reference.swap(m_row);
            m_row.assign(1, 0);
            if (m_twoDimensional) {
                DecodeModes();
            } else {
                DecodeRuns();
            }
            WriteRow(output);
            // Counting starts at 1, so with `rows` at 0 this does not stop the loop and the end of
            // the data decides.
            if (!m_parameters.endOfBlock && rowCount == m_parameters.rows) break;
            FindNextRow();
        }
        return output;
    }

private:
    bool IsRowFull() const { return m_row.back() >= m_columns; }
    // Past its last run end, the reference row counts as changing at the right edge.
    int ReferenceEnd(size_t index) const { return index < m_reference.size() ? m_reference[index] : m_columns; }

    int ReadRun(bool black) {
        int run = 0;
        for (;;) {
            const std::optional<int> part = (black ? kBlackRuns : kWhiteRuns).Read(m_input);
            // A bad code costs one bit and one pixel, so that both the data and the row come to an end.
            if (!part) m_input.Skip(1);
            // Lengths of 64 and more are make-up codes that another code must follow: a run of 200
            // is 192 and then 8. Capping the sum at each step also keeps it from overflowing.
            run = std::min(run + part.value_or(1), m_columns);
            if (part.value_or(1) < kMakeUpStep) return run;
        }
    }

    // An even number of entries means that the last run is black. A run of the same colour
    // lengthens the last one, and an empty run adds no entry, so the ends keep rising: white 5,
    // black 0, white 3 is stored as the single end 8.
    void ExtendRow(int end, bool black) {
        if (end <= m_row.back()) return;
        const bool lastIsBlack = m_row.size() % 2 == 0;
        if (lastIsBlack != black) m_row.emplace_back();
        m_row.back() = std::min(end, m_columns);
    }

    // Takes back pixels when a run end lies left of what is already set. Cutting 4, 10, 12 at 9
    // drops 12 and then moves 10, leaving 4, 9.
    void CutRow(int end) {
        end = std::max(end, 0);
        while (m_row.size() > 1 && m_row[m_row.size() - 2] >= end) {
            m_row.pop_back();
        }
        m_row.back() = end;
    }

    void DecodeRun(bool black) {
        const int run = ReadRun(black);
        ExtendRow(m_row.back() + run, black);
    }

    void DecodeRuns() {
        for (bool black = false; !IsRowFull(); black = !black) {
            DecodeRun(black);
        }
    }

    void DecodeModes() {
        // Index of the reference run end that the next code refers to. It is even while `black` is
        // false and odd while it is true, because white runs have even indices; each step below
        // must keep that so.
        size_t b1 = 0;
        bool black = false;
        while (!IsRowFull()) {
            const std::optional<int> mode = kModes.Read(m_input);
            if (!mode) {
                // No mode fits, because of damage or an end marker. The rest of the row turns
                // white, which also ends the loop, and this row is the last.
                ExtendRow(m_columns, false);
                m_ended = true;
            } else if (*mode == kPassMode) {
                // The current run goes on beneath a whole run of the row above, so the colour
                // stays.
                ExtendRow(ReferenceEnd(b1 + 1), black);
                b1 += 2;
                continue;
            } else if (*mode == kHorizontalMode) {
                DecodeRun(black);
                DecodeRun(!black);
            } else {
                const int end = ReferenceEnd(b1) + *mode;
                if (*mode < 0 && end < m_row.back()) CutRow(end);
                ExtendRow(end, black);
                black = !black;
                // After a shift to the left, an earlier run end may again lie ahead, so the index
                // steps back. From index 2 at position 20, mode -2 ends the run at 18 and
                // continues with index 1; the loop below moves on to 3 if that end is not right of
                // 18.
                b1 = *mode < 0 && b1 > 0 ? b1 - 1 : b1 + 1;
            }
            // Moves by two to keep the colour. The second condition stops the loop at the right
            // edge, where ReferenceEnd no longer grows.
            while (ReferenceEnd(b1) <= m_row.back() && ReferenceEnd(b1) < m_columns) {
                b1 += 2;
            }
        }
    }

    void WriteRow(Bytes& output) const {
        const auto size = static_cast<size_t>(m_columns + 7) / 8;
        uint8_t* row = ExtendOutput(output, size);
        // Only the white runs are inverted, so the background must be the value for black: 0 by
        // default, 1 with `blackIs1`. The ends 3, 5, 8 give 0xE7, or 0x18 with `blackIs1`.
        if (m_parameters.blackIs1) std::fill_n(row, size, 0xFF);
        for (size_t i = 0; i < m_row.size(); i += 2) {
            InvertBits(row, i == 0 ? 0 : m_row[i - 1], m_row[i]);
        }
    }

    void SkipFillBits() {
        while (!m_input.AtEnd() && m_input.Peek(kEndOfLineBits) == 0) {
            m_input.Skip(1);
        }
    }

    /// This is also what brings the decoder back in step after a damaged row.
    void SkipToEndOfLine() {
        while (!m_input.AtEnd() && m_input.Peek(kEndOfLineBits) != kEndOfLine) {
            m_input.Skip(1);
        }
    }

    bool TakeEndOfLine() {
        if (m_input.Peek(kEndOfLineBits) != kEndOfLine) return false;
        m_input.Skip(kEndOfLineBits);
        return true;
    }

    void ReadTagBit() {
        // In mixed coding, a bit before each row tells how it is coded, with 1 for run lengths
        // alone. Otherwise the constructor's choice holds for all rows.
        if (m_parameters.k > 0) m_twoDimensional = m_input.Take(1) == 0;
    }

    void FindNextRow() {
        // Between aligned rows that have no end-of-line codes, padding and the next code could pass for one.
        const bool onlyAligned = m_parameters.encodedByteAlign && !m_parameters.endOfLine;
        bool atEndOfLine = false;
        if (!onlyAligned) {
            if (m_parameters.endOfLine) SkipToEndOfLine();
            SkipFillBits();
            atEndOfLine = TakeEndOfLine();
        }
        // After an end-of-line code, the row begins right behind it and needs no alignment.
        if (m_parameters.encodedByteAlign && !atEndOfLine) m_input.SkipToByte();
        if (m_input.AtEnd()) m_ended = true;
        if (onlyAligned && m_parameters.endOfBlock && IsAtAlignedEndOfBlock()) m_ended = true;
        ReadTagBit();
        // Two end-of-line codes in a row end the data. In mixed coding the tag bit stands between
        // them, so it must have been read by now.
        if (m_parameters.endOfBlock && atEndOfLine && TakeEndOfLine()) m_ended = true;
    }

    bool IsAtAlignedEndOfBlock() const {
        // Looks ahead on a copy, so the input stays in place if a normal row follows.
        BitReader ahead = m_input;
        if (ahead.Take(kEndOfLineBits) != kEndOfLine) return false;
        if (m_parameters.k > 0) ahead.Skip(1);
        return ahead.Peek(kEndOfLineBits) == kEndOfLine;
    }

    BitReader m_input;
    FaxParameters m_parameters;
    int m_columns;
    bool m_twoDimensional;
    bool m_ended = false;
    std::vector<int> m_row;
    std::vector<int> m_reference;
};

}  // namespace

Bytes DecodeFax(ByteSpan data, const FaxParameters& parameters) {
    // Checked before any row is allocated. DecodeFilter turns the exception into no result.
    if (parameters.columns > limits::kFaxColumns) throw DataError("fax rows too long");
    return FaxDecoder(data, parameters).Decode();
}

}  // namespace PDF::DOM::Tools
