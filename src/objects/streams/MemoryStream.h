#pragma once

#include "base/Bytes.h"
#include "objects/Stream.h"

namespace PDF::DOM::Tools {

/// A stream over a block of memory. Positions and sizes are 32 bits wide.
class CMemoryStream : public Stream {
public:
    CMemoryStream() = default;
    explicit CMemoryStream(Bytes&& owned) : m_owned(std::move(owned)) {}
    /// Over bytes that outlive the stream. Write and SetSize answer E_NOTIMPL.
    explicit CMemoryStream(ByteSpan borrowed) : m_borrowed(borrowed), m_isBorrowed(true) {}

    /// Valid until the stream is written, resized or given another block.
    ByteSpan GetBytes() const { return m_isBorrowed ? m_borrowed : ByteSpan(m_owned); }
    /// Replaces the block by one that the stream owns, and rewinds.
    void Attach(Bytes block);
    /// Gives the bytes away and leaves the stream empty.
    Bytes Detach();
    /// Makes room for `capacity` bytes in an owned block.
    void Reserve(size_t capacity);

    uint64_t GetPosition() override { return m_position; }
    uint64_t GetSize() override { return GetBytes().size(); }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    /// Also rewinds.
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(::IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;

private:
    /// Up to `count` bytes from the position, which moves behind them.
    ByteSpan Advance(uint64_t count);

    Bytes m_owned;
    ByteSpan m_borrowed;
    uint32_t m_position = 0;
    bool m_isBorrowed = false;
};

}  // namespace PDF::DOM::Tools
