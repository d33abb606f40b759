#include "platform/Storage.h"

#include <cstdint>

#include "platform/Handles.h"

namespace Win {
namespace {

// Places in the header of a compound file, and in its first directory entry, which is the root's.
constexpr uint64_t kSectorShiftOffset = 0x1E;
constexpr uint64_t kDirectorySectorOffset = 0x30;
constexpr uint64_t kStateBitsOffset = 0x60;
constexpr uint16_t kLargestSectorShift = 12;

/// 0 when the value cannot be read.
template <class T>
T ReadAt(HANDLE file, uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    T value{};
    DWORD count = 0;
    return ReadFile(file, &value, sizeof value, &count, &position) && count == sizeof value ? value : T{};
}

DWORD ReadStateBitsFromFile(const std::wstring& path) {
    const UniqueKernelHandle file(NullIfInvalid(CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)));
    if (!file) return 0;
    const auto sectorShift = ReadAt<uint16_t>(file.Get(), kSectorShiftOffset);
    if (sectorShift > kLargestSectorShift) return 0;
    const uint64_t directorySector = ReadAt<uint32_t>(file.Get(), kDirectorySectorOffset);
    return ReadAt<DWORD>(file.Get(), ((directorySector + 1) << sectorShift) + kStateBitsOffset);
}

}  // namespace

HRESULT GetRootStateBits(IStorage& root, const std::wstring& path, DWORD& bits) {
    STATSTG statistics{};
    const HRESULT result = root.Stat(&statistics, STATFLAG_NONAME);
    if (FAILED(result)) return result;
    // Not every implementation of structured storage reads the bits, so none being set is checked in the file.
    bits = statistics.grfStateBits != 0 ? statistics.grfStateBits : ReadStateBitsFromFile(path);
    return S_OK;
}

}  // namespace Win
