#pragma once

#include <cstring>
#include <type_traits>

#include "base/Bytes.h"

namespace PDF {

/// Reads binary data from borrowed bytes. Whatever would leave them throws DataError.
/// Integers are big-endian, as in fonts and PDF streams; `Read` takes Windows' little-endian values and records.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(ByteSpan data) : m_data(data) {}

    ByteSpan Data() const { return m_data; }
    ByteSpan Rest() const { return m_data.subspan(m_position); }
    size_t Size() const { return m_data.size(); }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_data.size() - m_position; }
    bool AtEnd() const { return m_position == m_data.size(); }

    /// Whether `length` bytes from `offset` lie inside the data.
    bool Contains(size_t offset, size_t length) const { return offset <= Size() && length <= Size() - offset; }

    void Seek(size_t position) {
        Require(position, 0);
        m_position = position;
    }

    void Skip(size_t count) { Take(count); }

    /// A reader of its own over a part of the data; `offset` counts from the start, not from the position.
    ByteReader Slice(size_t offset, size_t length) const {
        Require(offset, length);
        return ByteReader(m_data.subspan(offset, length));
    }

    ByteReader Slice(size_t offset) const {
        Require(offset, 0);
        return ByteReader(m_data.subspan(offset));
    }

    ByteSpan Take(size_t count) {
        Require(m_position, count);
        const ByteSpan taken = m_data.subspan(m_position, count);
        m_position += count;
        return taken;
    }

    /// An unsigned integer of up to four bytes.
    uint32_t Unsigned(size_t byteCount) {
        uint32_t value = 0;
        for (const uint8_t byte : Take(byteCount)) {
            value = value << 8 | byte;
        }
        return value;
    }

    uint8_t U8() { return Take(1)[0]; }
    uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
    uint32_t U32() { return Unsigned(4); }
    int8_t I8() { return static_cast<int8_t>(U8()); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }

    template <class T>
    requires std::is_trivially_copyable_v<T> T Read() {
        T value;
        std::memcpy(&value, Take(sizeof value).data(), sizeof value);
        return value;
    }

    /// `count` values as `Read` gives them. Nothing is allocated unless they are all there.
    template <class T>
    requires std::is_trivially_copyable_v<T> std::vector<T> ReadArray(size_t count) {
        if (count > Remaining() / sizeof(T)) throw DataError("data cut short");
        std::vector<T> values(count);
        if (count != 0) std::memcpy(values.data(), Take(count * sizeof(T)).data(), count * sizeof(T));
        return values;
    }

private:
    void Require(size_t offset, size_t length) const {
        if (!Contains(offset, length)) throw DataError("data cut short");
    }

    ByteSpan m_data;
    size_t m_position = 0;
};

}  // namespace PDF
