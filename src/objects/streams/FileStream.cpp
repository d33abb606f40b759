/*
 * Implements a stream directly on a Win32 file handle, with the file pointer as the stream's
 * position. GetPosition and GetSize throw StreamError on failure, while the IStream methods return
 * an HRESULT. In the checked build, Write and SetSize first ask IsFailedWrite whether to simulate
 * a full disk.
 */
#include "objects/streams/FileStream.h"

#include <atomic>

#include "objects/streams/TempFile.h"

namespace PDF::DOM::Tools {

namespace {

// An error code of 0 would convert to S_OK and pass for success, so E_FAIL takes its place.
HRESULT LastFailure() {
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}

#ifdef MVPDF_CHECKED
/// How many writes pass before the one that fails; negative when none fails.
std::atomic<int64_t> writesBeforeFailure = -1;
std::atomic<bool> failedWrite = false;

// With a count of 2, two calls pass and lower the counter to 0; the third fails and leaves it at
// -1, so later calls pass again.
bool IsFailedWrite() {
    if (writesBeforeFailure < 0 || writesBeforeFailure-- != 0) return false;
    failedWrite = true;
    SetLastError(ERROR_DISK_FULL);
    return true;
}
#else
constexpr bool IsFailedWrite() {
    return false;
}
#endif

}  // namespace

#ifdef MVPDF_CHECKED
void CFileStream::FailWriteAfter(int64_t count) {
    writesBeforeFailure = count;
    if (count >= 0) failedWrite = false;
}

bool CFileStream::HasFailedWrite() {
    return failedWrite;
}
#endif

std::unique_ptr<CFileStream> CFileStream::Open(const std::wstring& path, DWORD access, DWORD sharing, DWORD disposition,
                                               DWORD attributes) {
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null, so it is converted
    // before the handle is tested.
    Win::UniqueKernelHandle file(
        Win::NullIfInvalid(CreateFileW(path.c_str(), access, sharing, nullptr, disposition, attributes, nullptr)));
    return file ? std::make_unique<CFileStream>(std::move(file)) : nullptr;
}

std::unique_ptr<CFileStream> CFileStream::CreateTemporary() {
    const std::wstring path = MakeTempFileName(GetTempFolder());
    if (path.empty()) return nullptr;
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the stream is handed back below
    auto file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
    // Delete-on-close needs an open handle, so anything at the path has to be removed by name.
    if (!file) DeleteFileW(path.c_str());
    return file;
}

uint64_t CFileStream::GetPosition() {
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(GetHandle(), {}, &position, FILE_CURRENT)) throw StreamError(LastFailure());
    return static_cast<uint64_t>(position.QuadPart);
}

uint64_t CFileStream::GetSize() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(GetHandle(), &size)) throw StreamError(LastFailure());
    return static_cast<uint64_t>(size.QuadPart);
}

HRESULT CFileStream::Read(void* buffer, ULONG count, ULONG* read) {
    DWORD done = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, so S_OK alone does not mean that the
    // buffer was filled.
    const BOOL succeeded = ReadFile(GetHandle(), buffer, count, &done, nullptr);
    if (read) *read = done;
    return succeeded ? S_OK : LastFailure();
}

HRESULT CFileStream::Write(const void* bytes, ULONG count, ULONG* written) {
    if (IsFailedWrite()) {
        if (written) *written = 0;
        return LastFailure();
    }
    DWORD done = 0;
    const BOOL succeeded = WriteFile(GetHandle(), bytes, count, &done, nullptr);
    if (written) *written = done;
    if (!succeeded) return LastFailure();
    // A short write without a system error still counts as a failure.
    return done == count ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT CFileStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    LARGE_INTEGER reached{};
    // The STREAM_SEEK origins have the same values as FILE_BEGIN, FILE_CURRENT and FILE_END, so
    // `origin` passes through unchanged.
    if (!SetFilePointerEx(GetHandle(), offset, &reached, origin)) return LastFailure();
    if (position) position->QuadPart = static_cast<ULONGLONG>(reached.QuadPart);
    return S_OK;
}

HRESULT CFileStream::SetSize(ULARGE_INTEGER size) {
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size.QuadPart);
    if (IsFailedWrite()) return LastFailure();
    // SetEndOfFile cuts or extends the file at the file pointer, which therefore has to move
    // first.
    return SetFilePointerEx(GetHandle(), end, nullptr, FILE_BEGIN) && SetEndOfFile(GetHandle()) ? S_OK : E_FAIL;
}

}  // namespace PDF::DOM::Tools
