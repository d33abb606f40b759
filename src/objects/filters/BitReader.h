#pragma once

#include <algorithm>

#include "base/Bytes.h"

namespace PDF::DOM::Tools {

/// Reads bits, the most significant of each byte first. Beyond the end of the data it reads zeros.
class BitReader {
public:
    explicit BitReader(ByteSpan data) : m_data(data), m_size(uint64_t{data.size()} * 8) {}

    uint64_t Remaining() const { return m_size - m_position; }
    bool AtEnd() const { return m_position == m_size; }

    /// The next 1 to 24 bits.
    int Peek(int count) const {
        const auto first = static_cast<size_t>(m_position / 8);
        uint32_t window = 0;
        for (size_t i = first; i < first + sizeof window; ++i) {
            window = window << 8 | (i < m_data.size() ? m_data[i] : 0u);
        }
        return static_cast<int>(window << m_position % 8 >> (32 - count));
    }

    void Skip(int count) { m_position = std::min(m_position + static_cast<unsigned>(count), m_size); }
    void SkipToByte() { m_position = (m_position + 7) / 8 * 8; }

    int Take(int count) {
        const int bits = Peek(count);
        Skip(count);
        return bits;
    }

private:
    ByteSpan m_data;
    uint64_t m_size;
    uint64_t m_position = 0;
};

}  // namespace PDF::DOM::Tools
