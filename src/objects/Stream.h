#pragma once

#include "objects/ByteSource.h"
#include "objects/Output.h"
#include "platform/Windows.h"

#include <new>
#include <stdexcept>

namespace PDF {

/// A stream refused to read, write or seek.
class StreamError : public std::runtime_error {
public:
    explicit StreamError(HRESULT result) : std::runtime_error("stream operation failed"), m_result(result) {}

    HRESULT GetResult() const { return m_result; }

private:
    HRESULT m_result;
};

/// Runs an IStream operation for a caller that expects no exception, and answers a failure as a result code.
template <class Operation>
HRESULT ToResult(Operation operation) noexcept {
    try {
        return operation();
    } catch (const StreamError& error) {
        return error.GetResult();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

/// The base of the engine's byte streams: an IStream that is also an Output and a source for a Parser.
///
/// It counts no references: it lives as long as its owner keeps it. Derived classes override the
/// IStream operations they support; the others answer E_NOTIMPL.
class Stream : public ::IStream, public Output, public IByteSource {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream() = default;

    virtual uint64_t GetPosition();
    virtual uint64_t GetSize();

    /// These four work through the IStream operations and throw StreamError when those fail.
    void SetPosition(uint64_t position);
    /// Reads at the position and returns the count, which is short only at the end of the data.
    size_t ReadBytes(std::span<uint8_t> buffer);
    void WriteBytes(ByteSpan bytes) override;
    /// Leaves the position behind the bytes read.
    size_t ReadAt(uint64_t offset, std::span<uint8_t> buffer) override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** result) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(::IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* statistics, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(::IStream** copy) override;
};

}  // namespace PDF
