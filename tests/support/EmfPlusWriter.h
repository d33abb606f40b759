/*
 * Builds the bytes of EMF+ records for tests. EmfPlusData appends fields to one growing buffer,
 * and each call returns the object so that calls chain in the order of the layout. The free
 * functions use it to wrap data in a record header, join records and lay out a path. None of them
 * pads or checks what it is given, so alignment is up to the caller, for instance with Zeros.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "base/Bytes.h"

namespace Testing {

/// Little-endian bytes of EMF+ records and objects, put together field by field.
class EmfPlusData {
public:
    // The type of the argument decides how many bytes are written, so a plain int literal takes
    // four. U16, I16, U32 and F fix the width by converting first.
    template <class T>
    EmfPlusData& Put(T value) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof value);
        std::memcpy(m_bytes.data() + at, &value, sizeof value);
        return *this;
    }
    EmfPlusData& U16(uint16_t value) { return Put(value); }
    EmfPlusData& I16(int16_t value) { return Put(value); }
    EmfPlusData& U32(uint32_t value) { return Put(value); }
    EmfPlusData& F(float value) { return Put(value); }
    EmfPlusData& Floats(std::initializer_list<float> values) {
        for (const float value : values)
            F(value);
        return *this;
    }
    EmfPlusData& Shorts(std::initializer_list<int16_t> values) {
        for (const int16_t value : values)
            I16(value);
        return *this;
    }
    EmfPlusData& Text(std::u16string_view text) {
        for (const char16_t unit : text)
            U16(static_cast<uint16_t>(unit));
        return *this;
    }
    EmfPlusData& Bytes(const PDF::Bytes& bytes) {
        PDF::Append(m_bytes, bytes);
        return *this;
    }
    /// A size word, then the bytes.
    EmfPlusData& Sized(const PDF::Bytes& bytes) {
        U32(static_cast<uint32_t>(bytes.size()));
        return Bytes(bytes);
    }
    EmfPlusData& Zeros(size_t count) {
        m_bytes.resize(m_bytes.size() + count);
        return *this;
    }

    const PDF::Bytes& bytes() const { return m_bytes; }
    // Lets a chain of calls be passed straight to EmfPlusRecord or Sized. The reference is good
    // only while this object lives.
    operator const PDF::Bytes&() const { return m_bytes; }

private:
    PDF::Bytes m_bytes;
};

/// One record: the 12-byte header, then `data`.
inline PDF::Bytes EmfPlusRecord(uint16_t type, uint16_t flags, const PDF::Bytes& data) {
    EmfPlusData record;
    // The first size counts the header and the second does not: 8 bytes of data give 20 and 8.
    record.U16(type).U16(flags).U32(static_cast<uint32_t>(12 + data.size())).U32(static_cast<uint32_t>(data.size()));
    record.Bytes(data);
    return record.bytes();
}

/// The records one after another, as one comment holds them.
inline PDF::Bytes EmfPlusComment(std::initializer_list<PDF::Bytes> records) {
    PDF::Bytes comment;
    for (const PDF::Bytes& record : records)
        PDF::Append(comment, record);
    return comment;
}

/// An EMF+ path object of absolute float points.
inline PDF::Bytes EmfPlusPath(std::initializer_list<float> coordinates, std::initializer_list<uint8_t> types,
                              uint32_t flags = 0) {
    EmfPlusData path;
    // The point count comes from `types`, so `coordinates` must hold two floats for each type.
    // Three points make 12 + 24 + 3 = 39 bytes, with no padding after the types.
    path.U32(0xDBC01002).U32(static_cast<uint32_t>(types.size())).U32(flags).Floats(coordinates);
    for (const uint8_t type : types)
        path.Put(type);
    return path.bytes();
}

}  // namespace Testing
