#include "Common/Crypt/CryptTools.h"

#include <array>
#include <cstring>

#include "objects/security/CipherToolkit.h"
#include "platform/Trace.h"

namespace mv_crypt {
namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

/// A step inside a wrapper failed; the wrapper turns it into its null result.
struct StepFailed {};

void Check(BOOL succeeded) {
    if (!succeeded) throw StepFailed{};
}

void TraceLastError(const wchar_t* format) {
    TracePrint(format, static_cast<int>(GetLastError()));
}

void CheckTraced(BOOL succeeded, const wchar_t* format) {
    if (succeeded) return;
    TraceLastError(format);
    throw StepFailed{};
}

bool HasBytes(const Blob* blob) {
    return blob && !blob->bytes.empty();
}

BlobPtr BlobOfSize(size_t size) {
    auto blob = std::make_unique<Blob>();
    blob->bytes.resize(size);
    return blob;
}

/// Runs `body`, which throws StepFailed for a failed step, and answers null in its place.
template <class Body>
BlobPtr OrNull(Body body) {
    try {
        return body();
    } catch (const StepFailed&) {
        return nullptr;
    }
}

struct ContextAttempt {
    DWORD flags;
    const wchar_t* failure;
};

constexpr std::array kContextAttempts{
    ContextAttempt{CRYPT_VERIFYCONTEXT, L"CryptAcquireContext with CRYPT_VERIFYCONTEXT failed: %d"},
    ContextAttempt{CRYPT_NEWKEYSET, L"CryptAcquireContext with CRYPT_NEWKEYSET failed: %d"},
    ContextAttempt{CRYPT_MACHINE_KEYSET, L"CryptAcquireContext with CRYPT_MACHINE_KEYSET failed: %d"},
    ContextAttempt{CRYPT_NEWKEYSET | CRYPT_MACHINE_KEYSET,
                   L"CryptAcquireContext with CRYPT_NEWKEYSET | CRYPT_MACHINE_KEYSET failed: %d"},
};

/// The SHA-2 digests are offered only by the providers of the AES type.
DWORD ProviderTypeFor(ALG_ID algorithm) {
    switch (algorithm) {
        case CALG_SHA_256:
        case CALG_SHA_384:
        case CALG_SHA_512: return PROV_RSA_AES;
        default: return PROV_RSA_FULL;
    }
}

Win::UniqueCryptProvider AcquireHashContext(ALG_ID algorithm) {
    Win::UniqueCryptProvider provider;
    for (const ContextAttempt& attempt : kContextAttempts) {
        if (CryptAcquireContextW(provider.Put(), nullptr, nullptr, ProviderTypeFor(algorithm), attempt.flags))
            return provider;
        TraceLastError(attempt.failure);
    }
    throw StepFailed{};
}

uint32_t ReadLength(PDF::ByteSpan bytes, size_t& offset, bool& complete) {
    uint32_t length = 0;
    complete = bytes.size() - offset >= sizeof length;
    if (!complete) return 0;
    std::memcpy(&length, bytes.data() + offset, sizeof length);
    offset += sizeof length;
    complete = bytes.size() - offset >= length;
    return length;
}

void PutLength(uint8_t*& place, size_t length) {
    const auto value = static_cast<uint32_t>(length);
    std::memcpy(place, &value, sizeof value);
    place += sizeof value;
}

void PutBytes(uint8_t*& place, PDF::ByteSpan bytes) {
    if (!bytes.empty()) std::memcpy(place, bytes.data(), bytes.size());
    place += bytes.size();
}

}  // namespace

BlobPtr MakeBlob(PDF::ByteSpan bytes) {
    auto blob = std::make_unique<Blob>();
    blob->bytes.assign(bytes.begin(), bytes.end());
    return blob;
}

void FreeBlob(BlobPtr& blob) {
    blob.reset();
}

bool BlobsEqual(const Blob* first, const Blob* second) {
    return HasBytes(first) && HasBytes(second) && first->bytes == second->bytes;
}

Win::UniqueCryptMessage DecodeMessage(const Blob* encoded) {
    if (!HasBytes(encoded)) return {};
    Win::UniqueCryptMessage message(CryptMsgOpenToDecode(kEncoding, 0, 0, 0, nullptr, nullptr));
    if (!message || !CryptMsgUpdate(message.Get(), encoded->bytes.data(), encoded->Length(), TRUE)) return {};
    return message;
}

HRESULT ReadFileBytes(const wchar_t* path, BlobPtr& contents) {
    contents.reset();
    HRESULT result = S_OK;
    Win::UniqueKernelHandle file(
        Win::NullIfInvalid(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
    if (!file) {
        LastErrorResult(result);
        return result;
    }
    DWORD high = 0;
    const DWORD size = GetFileSize(file.Get(), &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        LastErrorResult(result);
        return result;
    }
    if (size == 0 || high != 0) return E_FAIL;
    BlobPtr blob = BlobOfSize(size);
    DWORD read = 0;
    if (!ReadFile(file.Get(), blob->bytes.data(), size, &read, nullptr)) {
        LastErrorResult(result);
        return result;
    }
    if (read != size) return E_FAIL;
    contents = std::move(blob);
    return S_OK;
}

BlobPtr HashData(const Blob* data, ALG_ID algorithm) {
    MVPDF_TRACE_ENTRY("mv_crypt::HashData");
    if (!HasBytes(data)) return nullptr;
    Win::UniqueCryptProvider provider;
    Win::UniqueCryptHash hash;
    BlobPtr value = OrNull([&] {
        provider = AcquireHashContext(algorithm);
        CheckTraced(CryptCreateHash(provider.Get(), algorithm, 0, 0, hash.Put()), L"CryptCreateHash failed: %d");
        CheckTraced(CryptHashData(hash.Get(), data->bytes.data(), data->Length(), 0), L"CryptHashData failed: %d");
        TracePrint(L"CryptGetHashParam\n");
        DWORD size = 0;
        Check(CryptGetHashParam(hash.Get(), HP_HASHVAL, nullptr, &size, 0));
        BlobPtr result = BlobOfSize(size);
        Check(CryptGetHashParam(hash.Get(), HP_HASHVAL, result->bytes.data(), &size, 0));
        result->bytes.resize(size);
        return result;
    });
    if (!value) TraceLastError(L"HashData failed: %d");

    MVPDF_TRACE_ENTRY("mv_crypt::DestroyHash");
    if (hash && !CryptDestroyHash(hash.Detach())) TraceLastError(L"CryptDestroyHash failed: %d");
    MVPDF_TRACE_ENTRY("mv_crypt::ReleaseProvider");
    if (provider && !CryptReleaseContext(provider.Detach(), 0)) TraceLastError(L"CryptReleaseContext failed: %d");
    return value;
}

BlobPtr GetAttrMapBuf(const AttrMap& map) {
    MVPDF_TRACE_ENTRY("mv_crypt::GetAttrMapBuf");
    size_t total = 0;
    for (const auto& [key, value] : map)
        total += 2 * sizeof(uint32_t) + key.size() + (value ? value->Length() : 0);
    BlobPtr blob = BlobOfSize(total);
    uint8_t* place = blob->bytes.data();
    for (const auto& [key, value] : map) {
        PutLength(place, key.size());
        PutBytes(place, PDF::AsBytes(key));
        PutLength(place, value ? value->Length() : 0);
        if (value) PutBytes(place, value->Span());
    }
    return blob;
}

void ParseAttrMap(const Blob* serialised, AttrMap& map) {
    map.clear();
    if (!serialised) return;
    const PDF::ByteSpan bytes = serialised->Span();
    size_t offset = 0;
    while (offset < bytes.size()) {
        bool complete = false;
        const uint32_t keyLength = ReadLength(bytes, offset, complete);
        if (!complete) return;
        std::string key(PDF::AsText(bytes.subspan(offset, keyLength)));
        offset += keyLength;
        const uint32_t valueLength = ReadLength(bytes, offset, complete);
        if (!complete) return;
        map[std::move(key)] = MakeBlob(bytes.subspan(offset, valueLength));
        offset += valueLength;
    }
}

BlobPtr DecodeObject(const Blob* encoded, LPCSTR structureType) {
    if (!HasBytes(encoded)) return nullptr;
    return OrNull([&] {
        DWORD size = 0;
        Check(CryptDecodeObject(kEncoding, structureType, encoded->bytes.data(), encoded->Length(), 0, nullptr, &size));
        BlobPtr result = BlobOfSize(size);
        Check(CryptDecodeObject(kEncoding, structureType, encoded->bytes.data(), encoded->Length(), 0,
                                result->bytes.data(), &size));
        return result;
    });
}

BlobPtr EncodeAttribute(const CRYPT_ATTRIBUTE& attribute) {
    return OrNull([&] {
        DWORD size = 0;
        Check(CryptEncodeObject(kEncoding, PKCS_ATTRIBUTE, &attribute, nullptr, &size));
        BlobPtr result = BlobOfSize(size);
        Check(CryptEncodeObject(kEncoding, PKCS_ATTRIBUTE, &attribute, result->bytes.data(), &size));
        result->bytes.resize(size);
        return result;
    });
}

BlobPtr FindAttribute(const CRYPT_ATTRIBUTES& attributes, const char* identifier, bool asBitString) {
    if (!identifier) return nullptr;
    for (DWORD index = 0; index < attributes.cAttr; ++index) {
        const CRYPT_ATTRIBUTE& attribute = attributes.rgAttr[index];
        if (!attribute.pszObjId || lstrcmpA(attribute.pszObjId, identifier) != 0) continue;
        if (attribute.cValue == 0) return nullptr;
        const CRYPT_ATTR_BLOB& value = attribute.rgValue[0];
        BlobPtr encoded = MakeBlob({value.pbData, value.cbData});
        if (!asBitString) return encoded;
        BlobPtr decoded = DecodeObject(encoded.get(), X509_BITS);
        if (!decoded) return nullptr;
        const auto* bits = reinterpret_cast<const CRYPT_BIT_BLOB*>(decoded->bytes.data());
        return MakeBlob({bits->pbData, bits->cbData});
    }
    return nullptr;
}

BlobPtr CryptMsgGetParam(DWORD parameter, HCRYPTMSG message) {
    MVPDF_TRACE_ENTRY("mv_crypt::CryptMsgGetParam");
    BlobPtr value = OrNull([&] {
        Check(message != nullptr);
        DWORD size = 0;
        Check(::CryptMsgGetParam(message, parameter, 0, nullptr, &size));
        BlobPtr result = BlobOfSize(size);
        Check(::CryptMsgGetParam(message, parameter, 0, result->bytes.data(), &size));
        result->bytes.resize(size);
        return result;
    });
    if (!value) TraceLastError(L"CryptMsgGetParam failed: %d");
    return value;
}

BlobPtr GetSignerInfo(HCRYPTMSG message) {
    return CryptMsgGetParam(CMSG_SIGNER_INFO_PARAM, message);
}

BlobPtr GetUnsignedAttribute(HCRYPTMSG message, const char* identifier, bool asBitString) {
    const BlobPtr attributes = CryptMsgGetParam(CMSG_SIGNER_UNAUTH_ATTR_PARAM, message);
    if (!attributes || attributes->Length() < sizeof(CRYPT_ATTRIBUTES)) return nullptr;
    return FindAttribute(*reinterpret_cast<const CRYPT_ATTRIBUTES*>(attributes->bytes.data()), identifier, asBitString);
}

void CloseStore(HCERTSTORE& store) {
    if (store) CertCloseStore(store, 0);
    store = nullptr;
}

void LastErrorResult(HRESULT& result) {
    if (result != S_OK) return;
    const DWORD error = GetLastError();
    result = error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace mv_crypt

char* WideToMultiByte(const wchar_t* text, int bufferSize, UINT codePage, char* buffer) {
    if (!text || !buffer) return nullptr;
    if (bufferSize > 0) buffer[0] = '\0';
    if (WideCharToMultiByte(codePage, 0, text, -1, buffer, bufferSize, nullptr, nullptr) == 0) return nullptr;
    return buffer;
}

size_t DataPackDecodeCallback(const uint8_t* key, size_t keyLength, const uint8_t* input, size_t inputLength,
                              uint8_t* output, size_t outputCapacity) {
    if (outputCapacity >= inputLength && input && output && key) {
        PDF::CryptBuffer(PDF::CipherAlgorithm::Rc4, input, inputLength, output, {key, keyLength});
    }
    return inputLength;
}
