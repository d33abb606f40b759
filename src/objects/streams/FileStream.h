#pragma once

#include <memory>
#include <string>

#include "objects/Stream.h"
#include "platform/Handles.h"

namespace PDF::DOM::Tools {

/// An unbuffered stream over a file. A call that the system fails answers the system's error.
class CFileStream : public Stream {
public:
    explicit CFileStream(Win::UniqueKernelHandle file) : m_file(std::move(file)) {}

    /// CreateFileW with these arguments; null when it fails.
    static std::unique_ptr<CFileStream> Open(const std::wstring& path, DWORD access, DWORD sharing, DWORD disposition,
                                             DWORD attributes = FILE_ATTRIBUTE_NORMAL);
    /// An empty file in the temporary folder, which the system deletes with the stream; null when none can be made.
    static std::unique_ptr<CFileStream> CreateTemporary();

    HANDLE GetHandle() const { return m_file.Get(); }

    uint64_t GetPosition() override;
    uint64_t GetSize() override;

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* bytes, ULONG count, ULONG* written) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    /// Leaves the position at the new end.
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;

#ifdef MVPDF_CHECKED
    /// Makes the write or resize of a file that follows `count` others fail, as a full disk would, so that tests can
    /// reach the handling of each; a negative count makes none fail and keeps what HasFailedWrite answers. Only the
    /// checked build has it.
    static void FailWriteAfter(int64_t count);
    /// Whether the write that FailWriteAfter chose has been failed.
    static bool HasFailedWrite();
#endif

private:
    Win::UniqueKernelHandle m_file;
};

}  // namespace PDF::DOM::Tools
