#pragma once

#include "objects/Stream.h"
#include "platform/Com.h"

namespace PDF::DOM::Tools {

/// A host's IStream as one of the engine's. Holds a reference to it and passes its answers on.
class CComStream : public Stream {
public:
    explicit CComStream(::IStream* stream) : m_stream(stream) {}

    uint64_t GetPosition() override;
    uint64_t GetSize() override;

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;

private:
    uint64_t SeekToOrigin(DWORD origin);

    Win::ComPtr<::IStream> m_stream;
};

}  // namespace PDF::DOM::Tools
