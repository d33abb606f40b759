/*
 * Opens a structured-storage pack and returns whole streams from it by path. The constructor keeps
 * the root storage and its state bits; ReadStream walks down from that root, reads the stream and
 * deciphers it when a state bit says so. Failed calls leave through Check as exceptions.
 */
#include "Common/OLETools/CompFile.h"

#include <comdef.h>

#include <vector>

#include "Common/Crypt/CryptTools.h"
#include "platform/Storage.h"

namespace Common::OLETools {
namespace {

constexpr DWORD kEncipheredStateBit = 0x1;
constexpr DWORD kRootMode = STGM_READ | STGM_SHARE_DENY_WRITE;
constexpr DWORD kMemberMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

void Check(HRESULT result) {
    if (FAILED(result)) throw _com_error(result);
}

/// Takes `\name` off the front of `path`.
std::wstring SplitPathComponent(std::wstring_view& path) {
    // For \a\b the result is a and path becomes \b; for \b the result is b and path becomes empty.
    if (!path.starts_with(L'\\')) throw _com_error(STG_E_INVALIDNAME);
    path.remove_prefix(1);
    std::wstring name(path.substr(0, path.find(L'\\')));
    path.remove_prefix(name.size());
    return name;
}

PDF::Bytes ReadWhole(IStream& stream) {
    STATSTG statistics{};
    Check(stream.Stat(&statistics, STATFLAG_NONAME));
    ULONG size = statistics.cbSize.LowPart;
    PDF::Bytes data(size);
    // Read stores the count it delivered in size, so the data is cut to that when the stream gives
    // less.
    if (size != 0) Check(stream.Read(data.data(), size, &size));
    data.resize(size);
    return data;
}

/// The key is set by the build; see cmake/Packs.cmake.
void DecodePackStream(PDF::MutableByteSpan data) {
    const PDF::ByteSpan key = PDF::AsBytes(MVPDF_PACK_KEY);
    // Input and output are the same buffer, so the data is deciphered in place.
    DataPackDecodeCallback(key.data(), key.size(), data.data(), data.size(), data.data(), data.size());
}

}  // namespace

CCompFile::CCompFile(const std::wstring& path) {
    Check(StgOpenStorage(path.c_str(), nullptr, kRootMode, nullptr, 0, m_root.Put()));
    Check(Win::GetRootStateBits(*m_root, path, m_stateBits));
}

PDF::Bytes CCompFile::ReadStream(std::wstring_view path) const {
    // A storage can be used only as long as all those above it are held.
    std::vector storages{m_root};
    std::wstring name = SplitPathComponent(path);
    // Each component but the last names a storage; the last, left in name once path is empty, is
    // the stream.
    while (!path.empty()) {
        Win::ComPtr<IStorage> inner;
        Check(storages.back()->OpenStorage(name.c_str(), nullptr, kMemberMode, nullptr, 0, inner.Put()));
        storages.push_back(std::move(inner));
        name = SplitPathComponent(path);
    }
    Win::ComPtr<IStream> stream;
    Check(storages.back()->OpenStream(name.c_str(), nullptr, kMemberMode, 0, stream.Put()));
    PDF::Bytes data = ReadWhole(*stream);
    if (m_stateBits & kEncipheredStateBit) DecodePackStream(data);
    return data;
}

}  // namespace Common::OLETools
