/*
 * Forwards stream calls to the host's IStream and builds the position and size queries on Seek.
 */
#include "objects/streams/ComStream.h"

namespace PDF::DOM::Tools {

// Turns a failed Seek into a StreamError, E_POINTER for a null stream included.
uint64_t CComStream::SeekToOrigin(DWORD origin) {
    ULARGE_INTEGER position{};
    const HRESULT result = Seek({}, origin, &position);
    if (FAILED(result)) throw StreamError(result);
    return position.QuadPart;
}

uint64_t CComStream::GetPosition() {
    return SeekToOrigin(STREAM_SEEK_CUR);
}

uint64_t CComStream::GetSize() {
    const uint64_t position = GetPosition();
    // The size is learned by seeking to the end, so the caller's position is saved before and
    // restored after.
    const uint64_t size = SeekToOrigin(STREAM_SEEK_END);
    SetPosition(position);
    return size;
}

HRESULT CComStream::Read(void* buffer, ULONG count, ULONG* read) {
    return m_stream ? m_stream->Read(buffer, count, read) : E_POINTER;
}

HRESULT CComStream::Write(const void* bytes, ULONG count, ULONG* written) {
    return m_stream ? m_stream->Write(bytes, count, written) : E_POINTER;
}

HRESULT CComStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    return m_stream ? m_stream->Seek(offset, origin, position) : E_POINTER;
}

HRESULT CComStream::SetSize(ULARGE_INTEGER size) {
    return m_stream ? m_stream->SetSize(size) : E_POINTER;
}

}  // namespace PDF::DOM::Tools
