/*
 * Decides whether a signed-data message is good and offers the digest, RSA and content helpers
 * that time stamps need as well. VerifySignedData decodes the message, settles which content
 * counts and lets CryptoAPI check the signature; a yes is followed by a comparison of digests, and
 * an undecided result goes to CmsFallback. The functions share no state, and each one that hashes
 * acquires its own provider. Failures come back as false, empty bytes or a null certificate.
 */
#include "Common/Crypt/SignedData.h"

#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "Common/Crypt/CmsFallback.h"
#include "Common/Crypt/CryptTools.h"
#include "Common/Crypt/Der.h"

namespace PDF {

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// Differs is final, while Unknown hands the decision to CmsFallback::Verify, so a failure must be
// sorted into the right one of the two.
enum class DigestMatch { Matches, Differs, Unknown };

// CryptoAPI takes lengths as DWORD. Without this test a size of 4294967297 would be cast to 1, and
// only the first byte would be checked.
bool FitsDword(size_t size) {
    return size <= MAXDWORD;
}

// `signer` is replaced only when CryptoAPI hands back a certificate; otherwise it keeps what the
// caller had in it.
bool CryptoApiVerifies(ByteSpan encoded, bool detached, std::span<const ByteSpan> content,
                       Win::UniqueCertificate& signer) {
    if (!FitsDword(encoded.size())) return false;
    if (detached) {
        // The two arrays run in parallel, and the pieces are hashed in order as one stream: pieces
        // of 100 and 50 bytes give sizes 100 and 50 and one digest over 150 bytes.
        std::vector<const BYTE*> pieces;
        std::vector<DWORD> sizes;
        for (const ByteSpan piece : content) {
            if (!FitsDword(piece.size())) return false;
            pieces.push_back(piece.data());
            sizes.push_back(static_cast<DWORD>(piece.size()));
        }
        CRYPT_VERIFY_MESSAGE_PARA parameters{};
        parameters.cbSize = sizeof parameters;
        parameters.dwMsgAndCertEncodingType = kEncoding;
        PCCERT_CONTEXT found = nullptr;
        const BOOL verified =
            CryptVerifyDetachedMessageSignature(&parameters, 0, encoded.data(), static_cast<DWORD>(encoded.size()),
                                                static_cast<DWORD>(pieces.size()), pieces.data(), sizes.data(), &found);
        if (found) signer.Reset(found);
        return verified;
    }
    // An attached message brings its own content, so `content` is not read on this path.
    const mv_crypt::BlobPtr blob = mv_crypt::MakeBlob(encoded);
    const Win::UniqueCryptMessage message = mv_crypt::DecodeMessage(blob.get());
    if (!message) return false;
    PCCERT_CONTEXT found = nullptr;
    const BOOL verified = CryptMsgGetAndVerifySigner(message.Get(), 0, nullptr, 0, &found, nullptr);
    if (found) signer.Reset(found);
    return verified;
}

/// Whether the digest in signer 0's signed attributes is that of `content`. A signer without signed attributes
/// signs the content's digest itself, which the signature check has covered.
DigestMatch SignedDigestMatches(HCRYPTMSG message, std::span<const ByteSpan> content) {
    const mv_crypt::BlobPtr info = mv_crypt::GetSignerInfo(message);
    if (!info || info->Length() < sizeof(CMSG_SIGNER_INFO)) return DigestMatch::Unknown;
    // A view into the blob's bytes: `info` has to live as long as `signer` is used.
    const auto& signer = *reinterpret_cast<const CMSG_SIGNER_INFO*>(info->bytes.data());
    if (signer.AuthAttrs.cAttr == 0) return DigestMatch::Matches;
    const mv_crypt::BlobPtr stated = mv_crypt::FindAttribute(signer.AuthAttrs, szOID_PKCS_9_MESSAGE_DIGEST, false);
    const mv_crypt::BlobPtr octets = mv_crypt::DecodeObject(stated.get(), X509_OCTET_STRING);
    // Signed attributes without a readable message digest count as Differs, not Unknown, so the
    // fallback is not asked about them.
    if (!octets || octets->Length() < sizeof(CRYPT_DATA_BLOB)) return DigestMatch::Differs;
    const auto& digest = *reinterpret_cast<const CRYPT_DATA_BLOB*>(octets->bytes.data());
    const Bytes actual = Digest(DigestAlgorithmOf(signer.HashAlgorithm.pszObjId), content);
    // An empty result means that the digest could not be made, which says nothing about the
    // content, so the question stays open.
    if (actual.empty()) return DigestMatch::Unknown;
    // The lengths are compared first because std::equal reads as many bytes from pbData as
    // `actual` has.
    return ByteSpan(digest.pbData, digest.cbData).size() == actual.size() &&
                   std::equal(actual.begin(), actual.end(), digest.pbData)
               ? DigestMatch::Matches
               : DigestMatch::Differs;
}

}  // namespace

ALG_ID DigestAlgorithmOf(const char* identifier) {
    // CertOIDToAlgId also gives 0 for an identifier it does not know, and Digest turns 0 into an
    // empty result.
    return identifier ? CertOIDToAlgId(identifier) : 0;
}

Bytes Digest(ALG_ID algorithm, std::span<const ByteSpan> pieces) {
    // An identifier can also map to a cipher or signature algorithm, which cannot be hashed with.
    if (algorithm == 0 || GET_ALG_CLASS(algorithm) != ALG_CLASS_HASH) return {};
    // The AES type of provider also offers the SHA-2 digests.
    Win::UniqueCryptProvider provider;
    // CRYPT_VERIFYCONTEXT opens no stored key container; hashing and checking with a public key
    // need none.
    if (!CryptAcquireContextW(provider.Put(), nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) return {};
    Win::UniqueCryptHash hash;
    if (!CryptCreateHash(provider.Get(), algorithm, 0, 0, hash.Put())) return {};
    // The pieces feed one hash, so "ab" and "c" give the digest of "abc". No pieces at all still
    // give a full-length digest, that of zero bytes; an empty return therefore always means
    // failure.
    for (const ByteSpan piece : pieces) {
        if (!FitsDword(piece.size()) || !CryptHashData(hash.Get(), piece.data(), static_cast<DWORD>(piece.size()), 0))
            return {};
    }
    DWORD size = 0;
    // The first call asks only for the length, for example 20 for SHA-1 or 32 for SHA-256.
    if (!CryptGetHashParam(hash.Get(), HP_HASHVAL, nullptr, &size, 0)) return {};
    Bytes value(size);
    if (!CryptGetHashParam(hash.Get(), HP_HASHVAL, value.data(), &size, 0)) return {};
    value.resize(size);
    return value;
}

bool VerifyRsaDigest(PCCERT_CONTEXT certificate, ALG_ID algorithm, ByteSpan digest, ByteSpan signature) {
    if (!certificate || digest.empty() || signature.empty() || !FitsDword(signature.size())) return false;
    // The provider is declared first so that it is destroyed last, after the key and the hash that
    // were made from it.
    Win::UniqueCryptProvider provider;
    Win::UniqueCryptKey key;
    Win::UniqueCryptHash hash;
    if (!CryptAcquireContextW(provider.Put(), nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) ||
        !CryptImportPublicKeyInfo(provider.Get(), kEncoding, &certificate->pCertInfo->SubjectPublicKeyInfo,
                                  key.Put()) ||
        !CryptCreateHash(provider.Get(), algorithm, 0, 0, hash.Put())) {
        return false;
    }
    DWORD size = 0;
    DWORD sizeLength = sizeof size;
    // Setting HP_HASHVAL passes no length: CryptoAPI reads as many bytes as the algorithm's digest
    // has. A 20-byte digest given with SHA-256 would be read 12 bytes past its end, so the sizes
    // must agree first.
    if (!CryptGetHashParam(hash.Get(), HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &sizeLength, 0) ||
        size != digest.size() || !CryptSetHashParam(hash.Get(), HP_HASHVAL, digest.data(), 0)) {
        return false;
    }
    // CryptoAPI takes the signature least significant byte first.
    Bytes reversed(signature.rbegin(), signature.rend());
    return CryptVerifySignatureW(hash.Get(), reversed.data(), static_cast<DWORD>(reversed.size()), key.Get(), nullptr,
                                 0);
}

Bytes InnerContent(HCRYPTMSG message) {
    const mv_crypt::BlobPtr content = mv_crypt::CryptMsgGetParam(CMSG_CONTENT_PARAM, message);
    if (!content) return {};
    const mv_crypt::BlobPtr type = mv_crypt::CryptMsgGetParam(CMSG_INNER_CONTENT_TYPE_PARAM, message);
    // The type arrives as text with a terminating null; strnlen stops there and never reads beyond
    // the blob.
    const bool isData = type && std::string_view(reinterpret_cast<const char*>(type->bytes.data()),
                                                 strnlen(reinterpret_cast<const char*>(type->bytes.data()),
                                                         type->bytes.size())) == szOID_RSA_data;
    // Content of type data is never unwrapped, since it may begin by chance like an OCTET STRING:
    // the data bytes 04 01 41 must stay three bytes.
    if (!isData) {
        ByteSpan rest = content->Span();
        const auto element = Der::Read(rest);
        // Only an element that fills the whole content is taken as the wrapper: 04 01 41 gives 41,
        // but with a further byte behind it the content is returned as it stands.
        if (element && element->Is(Der::Tag::OctetString) && rest.empty()) return ToBytes(element->content);
    }
    return std::move(content->bytes);
}

Win::UniqueCertificate FindSignerCertificate(HCRYPTMSG message) {
    PCCERT_CONTEXT found = nullptr;
    if (CryptMsgGetAndVerifySigner(message, 0, nullptr, CMSG_SIGNER_ONLY_FLAG, &found, nullptr) && found)
        return Win::UniqueCertificate(found);
    // A context handed back along with a refusal still has to be freed.
    if (found) CertFreeCertificateContext(found);
    return {};
}

SignerCheck VerifySignedData(ByteSpan encoded, bool detached, std::span<const ByteSpan> content,
                             PCCERT_CONTEXT onlySigner) {
    SignerCheck check;
    const mv_crypt::BlobPtr blob = mv_crypt::MakeBlob(encoded);
    const Win::UniqueCryptMessage message = mv_crypt::DecodeMessage(blob.get());
    if (!message) return check;
    // Looked up before any check, so that the caller can name the signer of a bad signature too.
    check.signer = FindSignerCertificate(message.Get());

    // `content` ends up viewing `inner`, which views `innerContent`; both must stay alive until
    // the last check below. For an attached message the caller's own `content` is dropped.
    const Bytes innerContent = detached ? Bytes{} : InnerContent(message.Get());
    const std::array inner{ByteSpan(innerContent)};
    if (!detached) content = inner;

    Win::UniqueCertificate verifiedSigner;
    // Starting as Unknown sends a refusal by CryptoAPI down the same path as a digest that could
    // not be made.
    DigestMatch match = DigestMatch::Unknown;
    if (CryptoApiVerifies(encoded, detached, content, verifiedSigner)) {
        match = SignedDigestMatches(message.Get(), content);
    }
    if (match == DigestMatch::Matches) {
        check.valid = true;
    } else if (match == DigestMatch::Unknown) {
        check.valid = CmsFallback::Verify(encoded, detached, content, onlySigner, verifiedSigner);
    }
    // The certificate that a check really used replaces the one that was merely looked up.
    if (verifiedSigner) check.signer = std::move(verifiedSigner);
    // Runs after either way of checking, and a good signature without a known signer certificate
    // fails here.
    if (check.valid && onlySigner) {
        check.valid =
            check.signer && CertCompareCertificate(kEncoding, check.signer.Get()->pCertInfo, onlySigner->pCertInfo);
    }
    return check;
}

}  // namespace PDF
