/*
 * Draws random bytes from the system generator, which also stands in when no UUID can be made for
 * a file identifier.
 */
#include "objects/security/Random.h"

#include "objects/Objects.h"
#include "platform/SystemLibrary.h"

#include <ntsecapi.h>
#include <rpc.h>

namespace PDF {

void FillRandom(MutableByteSpan bytes) {
    if (!RtlGenRandom(bytes.data(), static_cast<ULONG>(bytes.size()))) throw std::runtime_error("no random numbers");
}

std::string CreateFileId() {
    UUID uuid{};
    const MutableByteSpan bytes(reinterpret_cast<uint8_t*>(&uuid), sizeof uuid);
    const Win::SystemLibrary rpc(L"rpcrt4.dll");
    const auto create = rpc.Find<decltype(UuidCreate)>("UuidCreate");
    // Any other status, RPC_S_UUID_LOCAL_ONLY included, counts as failure, and all sixteen bytes
    // are overwritten with random ones.
    if (!create || create(&uuid) != RPC_S_OK) FillRandom(bytes);
    return std::string(AsText(bytes));
}

void SetFileId(CPDFDictionary& trailer, std::string_view id) {
    CPDFArray& halves = *trailer.SetNewArray("ID");
    halves.Add(trailer.New<CPDFHexString>(id));
    halves.Add(trailer.New<CPDFHexString>(id));
}

}  // namespace PDF
