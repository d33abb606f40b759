#include "objects/Stream.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "base/Limits.h"

namespace PDF {
namespace {

constexpr size_t kCopyBufferSize = 3 * limits::kMegabyte;
/// The most that one call of an IStream is asked to move.
constexpr size_t kLargestTransfer = 1024 * limits::kMegabyte;

void ThrowIfFailed(HRESULT result) {
    if (result == E_OUTOFMEMORY) throw std::bad_alloc();
    if (FAILED(result)) throw StreamError(result);
}

ULONG TransferSize(uint64_t wanted, size_t most = kLargestTransfer) {
    return static_cast<ULONG>(std::min<uint64_t>(wanted, most));
}

}  // namespace

uint64_t Stream::GetPosition() {
    return 0;
}

uint64_t Stream::GetSize() {
    return 0;
}

void Stream::SetPosition(uint64_t position) {
    LARGE_INTEGER offset;
    offset.QuadPart = static_cast<LONGLONG>(position);
    ThrowIfFailed(Seek(offset, STREAM_SEEK_SET, nullptr));
}

size_t Stream::ReadBytes(std::span<uint8_t> buffer) {
    size_t total = 0;
    while (total < buffer.size()) {
        const ULONG wanted = TransferSize(buffer.size() - total);
        ULONG read = 0;
        ThrowIfFailed(Read(buffer.data() + total, wanted, &read));
        if (read == 0) break;
        total += std::min(read, wanted);
    }
    return total;
}

void Stream::WriteBytes(ByteSpan bytes) {
    while (!bytes.empty()) {
        const ULONG wanted = TransferSize(bytes.size());
        ULONG written = 0;
        ThrowIfFailed(Write(bytes.data(), wanted, &written));
        if (written == 0) throw StreamError(STG_E_MEDIUMFULL);
        bytes = bytes.subspan(std::min(written, wanted));
    }
}

size_t Stream::ReadAt(uint64_t offset, std::span<uint8_t> buffer) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    ULARGE_INTEGER reached;
    reached.QuadPart = offset;
    const HRESULT result = Seek(position, STREAM_SEEK_SET, &reached);
    // Offsets come from files. One that the stream cannot reach is past the end, not a failure of the medium.
    if (FAILED(result) && offset >= GetSize()) return 0;
    ThrowIfFailed(result);
    return reached.QuadPart == offset ? ReadBytes(buffer) : 0;
}

HRESULT Stream::QueryInterface(REFIID id, void** result) {
    if (!result) return E_INVALIDARG;
    const bool isKnown = id == __uuidof(IUnknown) || id == __uuidof(::IStream);
    *result = isKnown ? static_cast<::IStream*>(this) : nullptr;
    return isKnown ? S_OK : E_NOINTERFACE;
}

ULONG Stream::AddRef() {
    return 1;
}

ULONG Stream::Release() {
    return 1;
}

HRESULT Stream::Read(void*, ULONG, ULONG*) {
    return E_NOTIMPL;
}

HRESULT Stream::Write(const void*, ULONG, ULONG*) {
    return E_NOTIMPL;
}

HRESULT Stream::Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) {
    return E_NOTIMPL;
}

HRESULT Stream::SetSize(ULARGE_INTEGER) {
    return E_NOTIMPL;
}

HRESULT Stream::CopyTo(::IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
    ULARGE_INTEGER unused[2];
    ULONGLONG& totalRead = (read ? read : &unused[0])->QuadPart = 0;
    ULONGLONG& totalWritten = (written ? written : &unused[1])->QuadPart = 0;
    if (!target) return STG_E_INVALIDPOINTER;

    const ULONG bufferSize = TransferSize(count.QuadPart, kCopyBufferSize);
    const std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
    if (!buffer) return E_OUTOFMEMORY;
    for (uint64_t left = count.QuadPart; left != 0;) {
        ULONG got = 0;
        if (const HRESULT result = Read(buffer.get(), TransferSize(left, bufferSize), &got); FAILED(result)) {
            return result;
        }
        if (got == 0) break;
        left -= got;
        totalRead += got;

        ULONG put = 0;
        const HRESULT result = target->Write(buffer.get(), got, &put);
        totalWritten += put;
        if (FAILED(result)) return result;
        if (put < got) return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

HRESULT Stream::Commit(DWORD) {
    return E_NOTIMPL;
}

HRESULT Stream::Revert() {
    return E_NOTIMPL;
}

HRESULT Stream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return E_NOTIMPL;
}

HRESULT Stream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return E_NOTIMPL;
}

HRESULT Stream::Stat(STATSTG* statistics, DWORD) {
    if (!statistics) return STG_E_INVALIDPOINTER;
    return ToResult([&] {
        *statistics = {};
        statistics->type = STGTY_STREAM;
        statistics->cbSize.QuadPart = GetSize();
        return S_OK;
    });
}

HRESULT Stream::Clone(::IStream**) {
    return E_NOTIMPL;
}

}  // namespace PDF
