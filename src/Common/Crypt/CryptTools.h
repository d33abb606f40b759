#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/Bytes.h"
#include "platform/Crypt.h"

namespace mv_crypt {

struct Blob {
    PDF::Bytes bytes;

    uint32_t Length() const { return static_cast<uint32_t>(bytes.size()); }
    PDF::ByteSpan Span() const { return bytes; }
};

using BlobPtr = std::unique_ptr<Blob>;
using AttrMap = std::map<std::string, BlobPtr>;

BlobPtr MakeBlob(PDF::ByteSpan bytes);
void FreeBlob(BlobPtr& blob);
bool BlobsEqual(const Blob* first, const Blob* second);

Win::UniqueCryptMessage DecodeMessage(const Blob* encoded);
HRESULT ReadFileBytes(const wchar_t* path, BlobPtr& contents);
BlobPtr HashData(const Blob* data, ALG_ID algorithm);

BlobPtr GetAttrMapBuf(const AttrMap& map);
void ParseAttrMap(const Blob* serialised, AttrMap& map);

BlobPtr DecodeObject(const Blob* encoded, LPCSTR structureType);
BlobPtr EncodeAttribute(const CRYPT_ATTRIBUTE& attribute);
BlobPtr FindAttribute(const CRYPT_ATTRIBUTES& attributes, const char* identifier, bool asBitString);

BlobPtr CryptMsgGetParam(DWORD parameter, HCRYPTMSG message);
BlobPtr GetSignerInfo(HCRYPTMSG message);
BlobPtr GetUnsignedAttribute(HCRYPTMSG message, const char* identifier, bool asBitString);

void CloseStore(HCERTSTORE& store);
void LastErrorResult(HRESULT& result);

}  // namespace mv_crypt

char* WideToMultiByte(const wchar_t* text, int bufferSize, UINT codePage, char* buffer);

/// Deciphers one stream of an enciphered data pack with the pack's key. Returns `inputLength` whatever happens;
/// the output is written only when it has room for the input.
size_t DataPackDecodeCallback(const uint8_t* key, size_t keyLength, const uint8_t* input, size_t inputLength,
                              uint8_t* output, size_t outputCapacity);
