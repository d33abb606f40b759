/*
 * Encodes test data with LZW and with PNG row prediction, so that decoders have input to undo.
 * EncodeLzw grows a table of strings while it packs codes of 9 to 12 bits, highest bit first, and
 * has to widen its codes exactly when a reader would. EncodePng takes its row and pixel sizes from
 * a RowLayout, whose Parameters gives the matching dictionary.
 */
#include "support/FilterEncoders.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "base/NumberFormat.h"

namespace Testing {

std::string EncodeLzw(std::string_view data, int earlyChange) {
    constexpr int kClear = 256;
    constexpr int kEndOfData = 257;
    constexpr int kFirstCode = 258;
    // Clearing before the table is full keeps every reader in step.
    constexpr int kClearAt = 4093;

    std::string output;
    uint32_t bits = 0;
    int held = 0;
    int emitted = 0;
    const auto emit = [&](int code) {
        // The reader adds its table entry one code later than the writer does.
        const int readerNext = emitted == 0 ? kFirstCode : kFirstCode - 1 + emitted;
        int width = 9;
        // `emitted` counts the codes since the last clear. With `earlyChange` 1 the first 254
        // codes have nine bits and the next has ten, as 257 + 254 + 1 reaches 512; with 0 the
        // change comes one code later.
        while (width < 12 && readerNext + earlyChange >= 1 << width) {
            ++width;
        }
        // Old bits may fall off the top: at most 7 are still held before a code of up to 12 is
        // added.
        bits = bits << width | static_cast<uint32_t>(code);
        held += width;
        for (; held >= 8; held -= 8) {
            output += static_cast<char>(bits >> (held - 8));
        }
        ++emitted;
    };

    // A string of two bytes or more is known by the code of all but its last byte, shifted, and that byte.
    std::unordered_map<uint32_t, int> table;
    int next = kFirstCode;
    emit(kClear);
    emitted = 0;
    int current = -1;
    for (const char character : data) {
        const auto byte = static_cast<uint8_t>(character);
        if (current < 0) {
            current = byte;
            continue;
        }
        // For "aaa" the second byte misses, so 97 is emitted and the pair becomes 258; the third
        // byte finds it, and 258 is emitted at the end.
        const uint32_t extended = static_cast<uint32_t>(current) << 8 | byte;
        if (const auto found = table.find(extended); found != table.end()) {
            current = found->second;
            continue;
        }
        emit(current);
        table.emplace(extended, next++);
        current = byte;
        if (next == kClearAt) {
            emit(kClear);
            // Reset after the clear code, which still goes out at the old width; the next code has
            // nine bits again.
            emitted = 0;
            table.clear();
            next = kFirstCode;
        }
    }
    if (current >= 0) emit(current);
    emit(kEndOfData);
    // Fills the last byte with zero bits at its low end.
    if (held > 0) output += static_cast<char>(bits << (8 - held));
    return output;
}

std::string RowLayout::Parameters(int predictor) const {
    return "<</Predictor " + PDF::FormatInteger(predictor) + "/Colors " + PDF::FormatInteger(colors) +
           "/BitsPerComponent " + PDF::FormatInteger(bitsPerComponent) + "/Columns " + PDF::FormatInteger(columns) +
           ">>";
}

std::string EncodePng(std::string_view data, const RowLayout& layout) {
    const size_t rowSize = layout.RowSize();
    const size_t pixel = layout.PixelSize();
    const std::string blank(rowSize, '\0');
    std::string output;
    // The data must be whole rows, since every row is read to its full size.
    for (size_t start = 0, row = 0; start < data.size(); start += rowSize, ++row) {
        const auto byte = [&](std::string_view line, size_t i, size_t back) -> int {
            return i >= back ? static_cast<uint8_t>(line[i - back]) : 0;
        };
        const std::string_view line = data.substr(start, rowSize);
        const std::string_view above = start == 0 ? blank : data.substr(start - rowSize, rowSize);
        const int algorithm = static_cast<int>(row % 5);
        output += static_cast<char>(algorithm);
        for (size_t i = 0; i < rowSize; ++i) {
            const int left = byte(line, i, pixel);
            const int up = byte(above, i, 0);
            const int upLeft = byte(above, i, pixel);
            const int p = left + up - upLeft;
            // The order of the tests settles ties: left 11, up 8 and upper left 10 give p = 9 and
            // distances 2, 1 and 1, so up wins.
            const int paeth = std::abs(p - left) <= std::abs(p - up) && std::abs(p - left) <= std::abs(p - upLeft)
                                  ? left
                                  : (std::abs(p - up) <= std::abs(p - upLeft) ? up : upLeft);
            const int prediction[] = {0, left, up, (left + up) / 2, paeth};
            // The difference wraps modulo 256, so sample 3 with prediction 5 is stored as 254.
            output += static_cast<char>(static_cast<uint8_t>(line[i]) - prediction[algorithm]);
        }
    }
    return output;
}

}  // namespace Testing
