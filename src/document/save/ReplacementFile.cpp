#include "document/save/ReplacementFile.h"

#include <array>
#include <optional>

#include "objects/streams/FileStream.h"
#include "objects/streams/TempFile.h"

namespace PDF {

using DOM::Tools::CFileStream;

namespace {

std::wstring FolderOf(const std::wstring& path) {
    const size_t end = path.find_last_of(L"\\/:");
    return end == std::wstring::npos ? L"." : path.substr(0, end + 1);
}

/// The file that `path` leads to, spelled as the system spells it: a link is followed to its target, so that the
/// target is replaced and the link kept. `path` itself when nothing is there yet.
std::wstring ResolveTarget(const std::wstring& path) {
    const auto file = CFileStream::Open(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (!file) return path;
    constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD capacity = GetFinalPathNameByHandleW(file->GetHandle(), nullptr, 0, kFlags);
    if (capacity == 0) return path;
    std::wstring resolved(capacity, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file->GetHandle(), resolved.data(), capacity, kFlags);
    if (length == 0 || length >= capacity) return path;
    resolved.resize(length);
    // The answer is in the long form, which some calls take and others do not.
    constexpr std::wstring_view kNetworkPrefix = L"\\\\?\\UNC\\";
    constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
    if (resolved.starts_with(kNetworkPrefix)) return L"\\\\" + resolved.substr(kNetworkPrefix.size());
    if (resolved.starts_with(kLongPrefix) && resolved.size() < MAX_PATH + kLongPrefix.size())
        return resolved.substr(kLongPrefix.size());
    return resolved;
}

std::optional<std::array<DWORD, 3>> GetFileIdentity(const std::wstring& path) {
    const auto file = CFileStream::Open(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    BY_HANDLE_FILE_INFORMATION information;
    if (!file || !GetFileInformationByHandle(file->GetHandle(), &information)) return std::nullopt;
    return {{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow}};
}

}  // namespace

ReplacementFile::ReplacementFile(const std::wstring& path) : m_path(ResolveTarget(path)) {
    const DWORD attributes = GetFileAttributesW(m_path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        throw StreamError(STG_E_ACCESSDENIED);
    }
    m_temporaryPath = MakeTempFileName(FolderOf(m_path));
    m_stream = CFileStream::Open(m_temporaryPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    if (m_stream) return;
    DeleteFileW(m_temporaryPath.c_str());
    throw StreamError(STG_E_PATHNOTFOUND);
}

ReplacementFile::~ReplacementFile() {
    m_stream.reset();
    if (!m_temporaryPath.empty()) DeleteFileW(m_temporaryPath.c_str());
}

Stream& ReplacementFile::GetStream() const {
    return *m_stream;
}

bool ReplacementFile::Commit() {
    m_stream.reset();
    // Replacing keeps the old file's access rights and attributes; moving serves when there is no old file.
    const wchar_t* temporary = m_temporaryPath.c_str();
    if (!ReplaceFileW(m_path.c_str(), temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) &&
        !MoveFileW(temporary, m_path.c_str())) {
        return false;
    }
    m_temporaryPath.clear();
    return true;
}

bool IsSameFile(const std::wstring& first, const std::wstring& second) {
    const auto identity = GetFileIdentity(first);
    return identity && identity == GetFileIdentity(second);
}

}  // namespace PDF
