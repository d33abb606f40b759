#include "fonts/programs/postscript/CffStructures.h"

#include <string>
#include <utility>

#include "base/Checked.h"
#include "base/Limits.h"
#include "base/NumberFormat.h"
#include "fonts/programs/FontBytes.h"
#include "fonts/programs/postscript/CompactNumbers.h"

namespace PDF {

using namespace FontBytes;

namespace {

constexpr uint8_t kLongInteger = 29;
constexpr uint8_t kReal = 30;

double ReadReal(ByteReader& reader) {
    constexpr std::string_view kNibbles[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "E", "E-", "", "-"};
    std::string text;
    while (true) {
        const unsigned byte = reader.U8();
        for (const unsigned nibble : {byte >> 4, byte & 0xF}) {
            if (nibble == std::size(kNibbles)) {
                std::string_view number = text;
                return ConsumeReal(number).value_or(0);
            }
            text += kNibbles[nibble];
        }
    }
}

double ReadOperand(uint8_t first, ByteReader& reader) {
    using namespace CompactNumbers;
    if (first == kLongInteger) return reader.I32();
    if (first == kReal) return ReadReal(reader);
    if (first == kShortInteger || (first >= kFirstInteger && first <= kLastInteger)) return ReadInteger(first, reader);
    return first;
}

}  // namespace

CffIndex::CffIndex(ByteSpan program, uint64_t offset) : m_end(offset + 2) {
    const size_t count = U16(program, offset);
    const size_t offsetSize = U8(program, offset + 2);
    const size_t offsetsSize = (count + 1) * offsetSize;
    // An empty INDEX is nothing but its count.
    if (count == 0 || offsetSize < 1 || offsetSize > 4 || !Fits(program, offset + 3, offsetsSize)) return;
    m_count = count;
    m_offsetSize = offsetSize;
    m_offsets = Clip(program, offset + 3, offsetsSize);
    // Offsets count from the byte before the data.
    const uint64_t base = offset + 2 + offsetsSize;
    m_data = Clip(program, base);
    m_end = base + GetOffset(count);
}

uint32_t CffIndex::GetOffset(size_t index) const {
    return UInt(m_offsets, index * m_offsetSize, m_offsetSize);
}

std::optional<ByteSpan> CffIndex::Get(size_t index) const {
    if (index >= m_count) return std::nullopt;
    const uint32_t start = GetOffset(index);
    const uint32_t end = GetOffset(index + 1);
    if (start == 0 || end < start || start > m_data.size()) return std::nullopt;
    return Clip(m_data, start, end - start);
}

CffDict::CffDict(ByteSpan data) {
    ByteReader reader(Clip(data, 0, limits::kCffDictSize));
    std::vector<double> operands;
    try {
        while (!reader.AtEnd()) {
            const uint8_t first = reader.U8();
            if (first >= CompactNumbers::kShortInteger) {
                operands.push_back(ReadOperand(first, reader));
                continue;
            }
            const auto key = static_cast<CffKey>(CompactNumbers::ReadOperator(first, reader));
            m_entries[key] = std::exchange(operands, {});
        }
    } catch (const DataError&) {
        // The entries before the cut stand.
    }
}

std::span<const double> CffDict::GetOperands(CffKey key) const {
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? std::span<const double>() : found->second;
}

uint32_t CffDict::GetUnsigned(CffKey key, size_t operand, uint32_t fallback) const {
    const std::span<const double> operands = GetOperands(key);
    return operand < operands.size() ? SaturatedCast<uint32_t>(operands[operand]) : fallback;
}

}  // namespace PDF
