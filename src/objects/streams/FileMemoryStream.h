#pragma once

#include <memory>

#include "objects/streams/FileStream.h"
#include "objects/streams/MemoryStream.h"

namespace PDF::DOM::Tools {

/// Bytes that live either in memory or in a temporary file. They move only when the owner says so,
/// and keep their position when they do.
class CFileMemoryStream : public Stream {
public:
    bool IsInMemory() const { return !m_file; }
    /// Moves data of at least `threshold` bytes to a temporary file. It stays in memory when that fails.
    void MoveToTempFile(uint64_t threshold);
    /// Brings the data into memory and returns it, valid until it changes or moves.
    /// Throws StreamError, and leaves the data where it is, when the file cannot be read.
    ByteSpan LoadIntoMemory();
    /// Replaces the data and rewinds.
    void Attach(Bytes block, bool moveToTempFile = false);

    uint64_t GetPosition() override { return Current().GetPosition(); }
    uint64_t GetSize() override { return Current().GetSize(); }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(::IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;

private:
    Stream& Current() { return m_file ? static_cast<Stream&>(*m_file) : m_memory; }

    CMemoryStream m_memory;
    std::unique_ptr<CFileStream> m_file;
};

}  // namespace PDF::DOM::Tools
