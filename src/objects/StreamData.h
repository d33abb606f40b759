#pragma once

#include "objects/streams/FileMemoryStream.h"

namespace PDF {

class CPDFStream;

/// The data of a stream object as an IStream. Every operation first decodes the object in place.
class StreamData final : public Stream {
public:
    explicit StreamData(CPDFStream& owner) : m_owner(owner) {}

    DOM::Tools::CFileMemoryStream& GetHolder() { return m_holder; }

    uint64_t GetPosition() override { return Decoded().GetPosition(); }
    uint64_t GetSize() override { return Decoded().GetSize(); }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(::IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;

private:
    Stream& Decoded();
    /// The holder, moved to where data of `newSize` belongs.
    Stream& BeginChange(uint64_t newSize);

    CPDFStream& m_owner;
    DOM::Tools::CFileMemoryStream m_holder;
};

}  // namespace PDF
