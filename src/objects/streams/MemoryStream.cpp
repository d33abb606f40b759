/*
 * Serves stream calls from a block in memory that is either owned or borrowed; a borrowed block
 * can be read but not written or resized. Read and CopyTo take their bytes through Advance, which
 * also moves the position. Seek does not check the position against the size, so Advance and Write
 * deal with one past the end.
 */
#include "objects/streams/MemoryStream.h"

#include <algorithm>
#include <limits>

namespace PDF::DOM::Tools {

namespace {

constexpr uint32_t kLargestSize = std::numeric_limits<uint32_t>::max();

}  // namespace

void CMemoryStream::Attach(Bytes block) {
    m_owned = std::move(block);
    m_borrowed = {};
    m_isBorrowed = false;
    m_position = 0;
}

Bytes CMemoryStream::Detach() {
    // Borrowed bytes belong to someone else and must be copied; owned ones are moved out.
    Bytes block = m_isBorrowed ? ToBytes(m_borrowed) : std::move(m_owned);
    Attach({});
    return block;
}

void CMemoryStream::Reserve(size_t capacity) {
    if (!m_isBorrowed) m_owned.reserve(capacity);
}

ByteSpan CMemoryStream::Advance(uint64_t count) {
    const ByteSpan bytes = GetBytes();
    if (m_position >= bytes.size()) return {};
    // With 10 bytes, position 8 and a count of 5, this gives 2 bytes and leaves the position at
    // 10.
    const auto length = static_cast<uint32_t>(std::min<uint64_t>(count, bytes.size() - m_position));
    return bytes.subspan(std::exchange(m_position, m_position + length), length);
}

HRESULT CMemoryStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (!buffer && count != 0) return STG_E_INVALIDPOINTER;
    const ByteSpan bytes = Advance(count);
    std::ranges::copy(bytes, static_cast<uint8_t*>(buffer));
    if (read) *read = static_cast<ULONG>(bytes.size());
    return S_OK;
}

HRESULT CMemoryStream::Write(const void* bytes, ULONG count, ULONG* written) {
    if (m_isBorrowed) return E_NOTIMPL;
    if (!bytes || count == 0) return S_OK;
    // Subtracting avoids the overflow that m_position + count could have.
    if (count > kLargestSize - m_position) return STG_E_MEDIUMFULL;

    if (m_position > m_owned.size()) m_owned.resize(m_position);
    const ByteSpan source(static_cast<const uint8_t*>(bytes), count);
    // At position 8 of 10 bytes, a write of 5 overwrites 2 and appends 3.
    const size_t overwritten = std::min<size_t>(count, m_owned.size() - m_position);
    std::ranges::copy(source.first(overwritten), m_owned.data() + m_position);
    Append(m_owned, source.subspan(overwritten));
    m_position += count;
    if (written) *written = count;
    return S_OK;
}

HRESULT CMemoryStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    switch (origin) {
        case STREAM_SEEK_SET: m_position = offset.LowPart; break;
        case STREAM_SEEK_CUR: m_position += offset.LowPart; break;
        // Unsigned 32-bit arithmetic wraps, so a negative offset works: -4 is 0xFFFFFFFC in
        // LowPart, and added to a size of 10 it gives 6.
        case STREAM_SEEK_END: m_position = static_cast<uint32_t>(GetBytes().size()) + offset.LowPart; break;
        default: break;
    }
    if (position) position->QuadPart = m_position;
    return S_OK;
}

HRESULT CMemoryStream::SetSize(ULARGE_INTEGER size) {
    if (m_isBorrowed) return E_NOTIMPL;
    if (size.QuadPart > kLargestSize) return STG_E_MEDIUMFULL;
    m_owned.resize(size.LowPart);
    m_owned.shrink_to_fit();
    // Rewinds, unlike CFileStream, which stays at the new end.
    m_position = 0;
    return S_OK;
}

HRESULT CMemoryStream::CopyTo(::IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
    if (!target) return STG_E_INVALIDPOINTER;
    const ByteSpan bytes = Advance(count.QuadPart);
    ULONG taken = 0;
    HRESULT result = bytes.empty() ? S_OK : target->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &taken);
    // A target that takes fewer bytes without an error is reported as full. The position has
    // already moved past all of them.
    if (SUCCEEDED(result) && taken != bytes.size()) result = STG_E_MEDIUMFULL;
    if (read) read->QuadPart = bytes.size();
    if (written) written->QuadPart = taken;
    return result;
}

}  // namespace PDF::DOM::Tools
