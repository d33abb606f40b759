/*
 * Signs the signature fields of a file as it is saved and tells how much room a signature needs. A
 * save goes in two passes over each signature dictionary. The first writes it with a fixed-width
 * /ByteRange and notes where /ByteRange and /Contents landed. The second fills in the ranges,
 * hashes or streams all bytes outside /Contents, signs them with the certificate's own key or the
 * host's provider, may add a time stamp, and writes the result as hex over /Contents. Nothing may
 * change length in the second pass, since the noted offsets and the signed ranges depend on it.
 */
#include <mvpdf/Signatures.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "Common/Crypt/CryptTools.h"
#include "base/Bytes.h"
#include "base/NumberFormat.h"
#include "document/Library.h"
#include "document/save/FileWriter.h"
#include "dom/controls/Signature.h"
#include "objects/Objects.h"
#include "objects/Stream.h"
#include "objects/SyntaxWriter.h"
#include "resources/EngineResources.h"

namespace PDF::DOM::Controls {
namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
/// The digest algorithm of every signature made here.
constexpr const char* kSha1Identifier = szOID_OIWSEC_sha1;
constexpr size_t kSha1Length = 20;
// A piece is 1 MiB, which bounds the memory used on large files and keeps each length within the
// DWORD that the crypto calls take.
constexpr size_t kPieceSize = 1 << 20;
/// The room that an RFC 3161 token takes in a message.
constexpr uint32_t kTimeStampRoom = 4500;

// WriteSignature overwrites this text in place, so its three numbers must each be kByteRangeDigits
// wide. Twenty digits hold any int64_t, whose largest value has nineteen.
constexpr std::string_view kByteRangePlaceholder = "[0 00000000000000000000 00000000000000000000 00000000000000000000]";
constexpr int kByteRangeDigits = 20;

using Win::CertificateKey;

/// The two ranges of a file that a signature covers: all but /Contents.
struct SignedRanges {
    // Offset of the first byte of the /Contents value, its opening bracket. As the first range
    // starts at 0, this is also that range's length.
    uint64_t contents;
    // Offset just past the closing bracket of the value, where the second range starts.
    uint64_t afterContents;
    uint64_t end;

    // /ByteRange wants a length here, not an end. The subtraction is unsigned, so afterContents
    // must not exceed end; WriteSignature checks that before it uses the ranges.
    uint64_t AfterLength() const { return end - afterContents; }
};

/// Hands the signed bytes to `take(piece, isLast)` a piece at a time; false when the file ends early or `take`
/// answers false.
template <class Take>
bool ForEachSignedPiece(Stream& file, const SignedRanges& ranges, Take take) {
    // One buffer serves all the pieces, so `take` must finish with a piece before it returns.
    Bytes buffer(kPieceSize);
    const uint64_t total = ranges.contents + ranges.AfterLength();
    uint64_t taken = 0;
    // The spans are read one after the other and a piece never crosses the gap between them. With
    // 1,500,000 bytes before /Contents and 300,000 after, the pieces are 1,048,576, 451,424 and
    // 300,000 bytes long.
    const std::pair<uint64_t, uint64_t> spans[] = {{0, ranges.contents}, {ranges.afterContents, ranges.end}};
    for (const auto& [start, end] : spans) {
        for (uint64_t at = start; at < end;) {
            const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kPieceSize, end - at));
            if (file.ReadAt(at, {buffer.data(), wanted}) != wanted) return false;
            at += wanted;
            taken += wanted;
            // Counting over both spans marks only the final piece as last, even when the second
            // span is empty. With no bytes at all `take` is not called.
            if (!take(ByteSpan(buffer).first(wanted), taken == total)) return false;
        }
    }
    return true;
}

// Feeds both ranges into one hash as if they were joined. It moves the file's position, so a
// caller that needs the old one must read it first.
bool HashRanges(HCRYPTHASH hash, Stream& file, const SignedRanges& ranges) {
    file.SetPosition(0);
    if (!HashStreamBytes(hash, file, ranges.contents)) return false;
    file.SetPosition(ranges.afterContents);
    return HashStreamBytes(hash, file, ranges.AfterLength());
}

// Finishes the hash, after which no more data can be added to it. A digest longer than kSha1Length
// does not fit the buffer and gives nullopt.
std::optional<Bytes> HashValue(HCRYPTHASH hash) {
    Bytes value(kSha1Length);
    DWORD size = static_cast<DWORD>(value.size());
    if (!CryptGetHashParam(hash, HP_HASHVAL, value.data(), &size, 0)) return std::nullopt;
    value.resize(size);
    return value;
}

/// The SHA-1 digest of the signed bytes, made in a provider that needs no key container.
std::optional<Bytes> DigestRanges(Stream& file, const SignedRanges& ranges) {
    Win::UniqueCryptProvider provider;
    Win::UniqueCryptHash hash;
    if (!CryptAcquireContextW(provider.Put(), nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) ||
        !CryptCreateHash(provider.Get(), CALG_SHA1, 0, 0, hash.Put()) || !HashRanges(hash.Get(), file, ranges)) {
        return std::nullopt;
    }
    return HashValue(hash.Get());
}

// The result only borrows: it points into the certificate and uses the key's provider handle, so
// both must outlive the message that is opened with it.
CMSG_SIGNER_ENCODE_INFO SignerOf(PCCERT_CONTEXT certificate, const CertificateKey& key) {
    CMSG_SIGNER_ENCODE_INFO signer{};
    signer.cbSize = sizeof signer;
    signer.pCertInfo = certificate->pCertInfo;
    signer.hCryptProv = key.GetProvider();
    signer.dwKeySpec = key.GetKeySpec();
    signer.HashAlgorithm.pszObjId = const_cast<char*>(kSha1Identifier);
    return signer;
}

/// A signed message with the signer's certificate in it. `feed(message)` gives it its content and ends it.
template <class Feed>
std::optional<Bytes> SignMessage(PCCERT_CONTEXT certificate, bool detached, Feed feed) {
    // Declared before the message, so that the message is closed first and the provider handle it
    // signs with is still open then.
    const CertificateKey key(certificate);
    if (!key) return std::nullopt;
    CMSG_SIGNER_ENCODE_INFO signer = SignerOf(certificate, key);
    CERT_BLOB included{certificate->cbCertEncoded, certificate->pbCertEncoded};
    CMSG_SIGNED_ENCODE_INFO info{};
    info.cbSize = sizeof info;
    info.cSigners = 1;
    info.rgSigners = &signer;
    info.cCertEncoded = 1;
    info.rgCertEncoded = &included;
    Win::UniqueCryptMessage message(
        CryptMsgOpenToEncode(kEncoding, detached ? CMSG_DETACHED_FLAG : 0, CMSG_SIGNED, &info, nullptr, nullptr));
    // The feed must end with an update flagged as final; only then is the message signed and can
    // its encoded form be read below.
    if (!message || !feed(message.Get())) return std::nullopt;
    DWORD length = 0;
    if (!CryptMsgGetParam(message.Get(), CMSG_CONTENT_PARAM, 0, nullptr, &length)) return std::nullopt;
    Bytes encoded(length);
    if (!CryptMsgGetParam(message.Get(), CMSG_CONTENT_PARAM, 0, encoded.data(), &length)) return std::nullopt;
    // The first call may report more than the second one writes, so the surplus is cut off.
    encoded.resize(length);
    return encoded;
}

/// A signed message whose content is `content`.
std::optional<Bytes> SignContent(PCCERT_CONTEXT certificate, ByteSpan content) {
    return SignMessage(certificate, false, [&](HCRYPTMSG message) {
        return CryptMsgUpdate(message, content.data(), static_cast<DWORD>(content.size()), TRUE) != FALSE;
    });
}

/// A detached signed message over the signed bytes, which are fed to it a piece at a time.
std::optional<Bytes> SignDetached(PCCERT_CONTEXT certificate, Stream& file, const SignedRanges& ranges) {
    return SignMessage(certificate, true, [&](HCRYPTMSG message) {
        return ForEachSignedPiece(file, ranges, [&](ByteSpan piece, bool isLast) {
            return CryptMsgUpdate(message, piece.data(), static_cast<DWORD>(piece.size()), isLast) != FALSE;
        });
    });
}

// The 20-byte digest is itself the content of the message, which then hashes that content again
// for the signer. The signature thus covers the SHA-1 of the digest, unlike SignDetached, where it
// covers the file's bytes directly.
std::optional<Bytes> SignDigestMessage(PCCERT_CONTEXT certificate, Stream& file, const SignedRanges& ranges) {
    const std::optional<Bytes> digest = DigestRanges(file, ranges);
    return digest ? SignContent(certificate, *digest) : std::nullopt;
}

/// The RSA signature of the SHA-1 digest, most significant byte first, in a DER OCTET STRING.
std::optional<Bytes> SignRaw(PCCERT_CONTEXT certificate, Stream& file, const SignedRanges& ranges) {
    const CertificateKey key(certificate);
    Win::UniqueCryptHash hash;
    // The hash is made in the key's own provider, because CryptSignHashW signs a hash object of
    // the provider that holds the key. The order of the tests matters: each step needs the handle
    // from the one before.
    if (!key || !CryptCreateHash(key.GetProvider(), CALG_SHA1, 0, 0, hash.Put()) ||
        !HashRanges(hash.Get(), file, ranges)) {
        return std::nullopt;
    }
    DWORD length = 0;
    if (!CryptSignHashW(hash.Get(), key.GetKeySpec(), nullptr, 0, nullptr, &length)) return std::nullopt;
    Bytes signature(length);
    if (!CryptSignHashW(hash.Get(), key.GetKeySpec(), nullptr, 0, signature.data(), &length)) return std::nullopt;
    signature.resize(length);
    // CryptoAPI returns RSA signatures least significant byte first, while the encoded form needs
    // the opposite order.
    std::ranges::reverse(signature);
    CRYPT_DATA_BLOB octets{static_cast<DWORD>(signature.size()), signature.data()};
    DWORD encodedLength = 0;
    if (!CryptEncodeObject(kEncoding, X509_OCTET_STRING, &octets, nullptr, &encodedLength)) return std::nullopt;
    Bytes encoded(encodedLength);
    if (!CryptEncodeObject(kEncoding, X509_OCTET_STRING, &octets, encoded.data(), &encodedLength)) return std::nullopt;
    encoded.resize(encodedLength);
    return encoded;
}

// None would fall into the default as well, so WriteSignature does not call the provider for that
// kind.
int32_t ProviderKindOf(SignatureKind kind) {
    switch (kind) {
        case SignatureKind::RawRsa: return MV_PDF_LIB::kProviderRawRsa;
        case SignatureKind::DigestMessage: return MV_PDF_LIB::kProviderDigestMessage;
        default: return MV_PDF_LIB::kProviderDetached;
    }
}

/// The host's provider signs a SHA-1 hash of the signed bytes.
std::optional<Bytes> SignWithProvider(MV_PDF_LIB::ICryptoProvider& provider, PCCERT_CONTEXT certificate,
                                      SignatureKind kind, Stream& file, const SignedRanges& ranges) {
    Win::UniqueCryptProvider context;
    Win::UniqueCryptHash hash;
    if (!CryptAcquireContextW(context.Put(), nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) ||
        !CryptCreateHash(context.Get(), CALG_SHA1, 0, 0, hash.Put()) || !HashRanges(hash.Get(), file, ranges)) {
        return std::nullopt;
    }
    // The provider allocates the signature with the COM task allocator. It is copied and then
    // freed here; the failure path frees it too, which is harmless for null.
    BYTE* value = nullptr;
    DWORD length = 0;
    if (!provider.Sign(hash.Get(), certificate, &value, &length, ProviderKindOf(kind)) || !value) {
        CoTaskMemFree(value);
        return std::nullopt;
    }
    Bytes signature(value, value + length);
    CoTaskMemFree(value);
    return signature;
}

// The match is exact and case-sensitive. Any other name gives None, for which WriteSignature makes
// no value and the save fails.
SignatureKind KindOfSubFilter(std::string_view name) {
    if (name == "adbe.x509.rsa_sha1") return SignatureKind::RawRsa;
    if (name == "adbe.pkcs7.sha1") return SignatureKind::DigestMessage;
    if (name == "adbe.pkcs7.detached") return SignatureKind::Detached;
    return SignatureKind::None;
}

// The pointer belongs to `text` and is good only while that string lives unchanged.
const wchar_t* NullIfEmpty(const std::wstring& text) {
    return text.empty() ? nullptr : text.c_str();
}

/// Asks the control's time-stamp server for a token over the signature of `message`, and notes what the message
/// holds afterwards. A stamp that fails, or that would not leave the message within `room` bytes, leaves the
/// message as it was.
void StampMessage(Bytes& message, size_t room, SignatureState& state) {
    const std::wstring server = state.timeStampServer + state.timeStampServerSuffix;
    // The stamp is tried on a copy, so a failed or oversized one cannot damage the message that is
    // already signed.
    Bytes stamped = message;
    if (AddTimeStamp(stamped, server.c_str(), NullIfEmpty(state.timeStampUser), NullIfEmpty(state.timeStampPassword)) &&
        stamped.size() <= room) {
        message = std::move(stamped);
    }
    // The message is decoded anew, whether or not the stamp was taken, so the state describes the
    // bytes that are kept.
    const mv_crypt::BlobPtr blob = mv_crypt::MakeBlob(message);
    const Win::UniqueCryptMessage decoded = mv_crypt::DecodeMessage(blob.get());
    if (!decoded) return;
    state.timeStampStatus = VerifyTimeStamp(decoded.Get(), CPDFLibrary::GetEngineResources().GetTrustStore());
    const FILETIME time = GetTimeStampTime(decoded.Get());
    // A zero time counts as no time stamp. That case and a failed conversion both clear the time
    // below, so none is left from an earlier signing.
    if ((time.dwLowDateTime != 0 || time.dwHighDateTime != 0) && FileTimeToSystemTime(&time, &state.timeStampTime)) {
        return;
    }
    state.timeStampTime = {};
}

// Gives exactly 2 * length + 2 characters, so that it fills the reserved place: the bytes 12 34
// with length 4 become <12340000>. `bytes` must not be longer than `length`, or the padding count
// would wrap around; WriteSignature checks this first.
std::string HexOf(ByteSpan bytes, size_t length) {
    std::string text;
    text.reserve(2 * length + 2);
    text += '<';
    for (const uint8_t byte : bytes)
        AppendHexByte(text, byte);
    text.append(2 * (length - bytes.size()), '0');
    text += '>';
    return text;
}

void WriteAt(Stream& file, uint64_t position, std::string_view text) {
    file.SetPosition(position);
    file.WriteBytes(AsBytes(text));
}

}  // namespace

// Null when the host has set no signer. The callers in this file take the engine lock first and
// hold it while they use the provider.
MV_PDF_LIB::ICryptoProvider* GetCryptoProvider() {
    MV_PDF_LIB::IExternalSigner* signer = CPDFLibrary::GetEngineResources().GetExternalSigner();
    return signer ? signer->GetCryptoProvider() : nullptr;
}

// Reads from the stream's current position, so the caller sets that first. A short read or a
// failed hash call gives false and leaves the hash partly fed; a count of zero succeeds without
// reading.
bool HashStreamBytes(HCRYPTHASH hash, Stream& stream, uint64_t count) {
    Bytes buffer(static_cast<size_t>(std::min<uint64_t>(kPieceSize, count)));
    for (uint64_t done = 0; done < count;) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(buffer.size(), count - done));
        if (stream.ReadBytes({buffer.data(), wanted}) != wanted) return false;
        if (!CryptHashData(hash, buffer.data(), static_cast<DWORD>(wanted), 0)) return false;
        done += wanted;
    }
    return true;
}

// The bytes that a raw RSA signature takes, or 0 when it cannot be told. With the key in a
// certificate property the host's provider answers; otherwise the size follows from the modulus
// length in the public key.
uint32_t CPDFSignature::GetRawSignatureSize() const {
    if (!m_state.ownCertificate || !m_certificate) return 0;
    if (m_state.keyInCertificateProperty) {
        const auto lock = CPDFLibrary::GetEngineResources().Lock();
        MV_PDF_LIB::ICryptoProvider* provider = GetCryptoProvider();
        return provider ? provider->GetSignatureSize(m_certificate.Get(), MV_PDF_LIB::kProviderRawRsa) : 0;
    }
    const CERT_PUBLIC_KEY_INFO& key = m_certificate.Get()->pCertInfo->SubjectPublicKeyInfo;
    DWORD size = 0;
    if (!CryptDecodeObject(kEncoding, RSA_CSP_PUBLICKEYBLOB, key.PublicKey.pbData, key.PublicKey.cbData, 0, nullptr,
                           &size) ||
        size < sizeof(BLOBHEADER) + sizeof(RSAPUBKEY)) {
        return 0;
    }
    Bytes blob(size);
    if (!CryptDecodeObject(kEncoding, RSA_CSP_PUBLICKEYBLOB, key.PublicKey.pbData, key.PublicKey.cbData, 0, blob.data(),
                           &size)) {
        return 0;
    }
    // The blob starts with a BLOBHEADER followed by the RSAPUBKEY; the size test above makes sure
    // that both are there.
    RSAPUBKEY header{};
    std::memcpy(&header, blob.data() + sizeof(BLOBHEADER), sizeof header);
    // The signature is as long as the modulus, plus up to four bytes for the octet string's tag
    // and length. A 2048-bit key gives 256 + 4 = 260; a 1024-bit key needs 131 of its 132.
    return header.bitlen / 8 + 4;
}

uint32_t CPDFSignature::GetMessageSignatureSize() const {
    if (!m_state.ownCertificate || !m_certificate) return 0;
    uint32_t size = 0;
    if (m_state.keyInCertificateProperty) {
        const auto lock = CPDFLibrary::GetEngineResources().Lock();
        MV_PDF_LIB::ICryptoProvider* provider = GetCryptoProvider();
        size = provider ? provider->GetSignatureSize(m_certificate.Get(), MV_PDF_LIB::kProviderDigestMessage) : 0;
    } else {
        // The message that holds a digest is the larger one: a detached message leaves its content out. Its length
        // is measured on a real one, since RSA signatures and their encoding do not vary in length with the data.
        const Bytes digest(kSha1Length, 0);
        // This signs for real, so it needs access to the private key; if that fails the size is 0.
        const std::optional<Bytes> sample = SignContent(m_certificate.Get(), digest);
        size = sample ? static_cast<uint32_t>(sample->size()) : 0;
    }
    // Zero stays zero, so that a failure is not mistaken for room for a token. A message of 2,000
    // bytes gets 6,500 with time stamping on.
    if (size != 0 && m_state.timeStampEnabled) size += kTimeStampRoom;
    return size;
}

// Null when the widget's control is of another kind.
CPDFSignature* CPDFSignatureDictionary::GetControl() const {
    return dynamic_cast<CPDFSignature*>(ControlOf(*m_widget));
}

// First pass of a save. It records the two offsets that WriteSignature later patches, so both
// passes must work on the same output.
void CPDFSignatureDictionary::WriteUnsigned(FileWriter& output, uint32_t number, uint32_t generation) {
    // A value that this save does not sign is written as it stands, without room that would never be filled in.
    const bool prepared = static_cast<bool>(m_certificate);
    output.Put("<<");
    for (const auto& [key, value] : *this) {
        // An old /ByteRange is dropped when signing, since a new one follows below. Null and
        // deleted values are left out in either case.
        if ((prepared && key == "ByteRange") || value->IsNullOrDeleted()) continue;
        WriteName(output, key);
        if (key == "Contents" && value->GetType() == ObjectType::String)
            m_contentsOffset = static_cast<int64_t>(output.GetPosition());
        value->Write(output, number, generation);
    }
    if (!prepared) {
        output.Put(">>");
        return;
    }
    WriteName(output, "ByteRange");
    // Taken after the name, so it points at the opening bracket of the array.
    m_byteRangeOffset = static_cast<int64_t>(output.GetPosition());
    output.Put(kByteRangePlaceholder);
    const CPDFSignature* control = GetControl();
    if (control && control->GetState().docMdp) {
        const int32_t permission = control->GetState().docMdpPermission;
        WriteName(output, "Reference");
        output.Put("[<<");
        WriteName(output, "Type");
        WriteName(output, "SigRef");
        WriteName(output, "TransformMethod");
        WriteName(output, "DocMDP");
        WriteName(output, "TransformParams");
        output.Put("<<");
        WriteName(output, "P");
        // Only 1 to 3 are valid permissions; anything else, such as 0 or 5, is written as 2.
        WriteNumber(output, permission >= 1 && permission <= 3 ? permission : 2);
        WriteName(output, "Type");
        WriteName(output, "TransformParams");
        WriteName(output, "V");
        WriteName(output, "1.2");
        output.Put(">>");
        output.Put(">>]");
    }
    output.Put(">>");
}

// Second pass. The file's position must be at the end of the bytes to be signed when this is
// called. A dictionary that was not prepared for signing is passed over silently, while a
// signature that cannot be made or does not fit throws SigningError.
void CPDFSignatureDictionary::WriteSignature(Stream& file, bool isLast) {
    const CPDFString* contents = GetString("Contents");
    CPDFSignature* control = GetControl();
    if (!m_certificate || !GetName("SubFilter") || m_contentsOffset < 0 || m_byteRangeOffset < 0 || !contents ||
        !control) {
        return;
    }
    SignatureState& state = control->GetState();
    state.isSigned = true;
    // Stays false until the signature is known to fit, so a throw on the way leaves the control
    // marked as not valid.
    state.valid = false;
    state.changedAfterSigning = !isLast;

    const size_t room = contents->GetValue().size();
    const auto start = static_cast<uint64_t>(m_contentsOffset);
    // Each reserved byte takes two hex digits, and the brackets add two more. With the value at
    // 1000, room for 100 bytes and the file ending at 5000, the gap ends at 1202 and /ByteRange
    // becomes 0 1000 1202 3798. The end must be read here, before the writes below move the
    // position.
    const SignedRanges ranges{start, start + 2 * room + 2, file.GetPosition()};
    if (ranges.afterContents > ranges.end) throw SigningError("the signature's place lies outside the file");
    // In the placeholder's digits, before its closing bracket.
    const auto digits = [](uint64_t value) { return FormatInteger(static_cast<int64_t>(value), kByteRangeDigits); };
    const std::string byteRange =
        "[0 " + digits(ranges.contents) + ' ' + digits(ranges.afterContents) + ' ' + digits(ranges.AfterLength());
    // This has to come before any hashing, because /ByteRange lies inside the signed bytes.
    WriteAt(file, static_cast<uint64_t>(m_byteRangeOffset), byteRange);

    const SignatureKind kind = KindOfSubFilter(GetNameOr("SubFilter"));
    // Held to the end of the method, so it covers the signing, the time stamp and the final write.
    const auto lock = CPDFLibrary::GetEngineResources().Lock();
    std::optional<Bytes> value;
    MV_PDF_LIB::ICryptoProvider* provider = state.keyInCertificateProperty ? GetCryptoProvider() : nullptr;
    if (provider) {
        // A key in a certificate property can be used only through the host's provider. Without
        // one, neither branch runs and the missing value makes the save fail below.
        if (kind != SignatureKind::None) value = SignWithProvider(*provider, m_certificate.Get(), kind, file, ranges);
    } else if (!state.keyInCertificateProperty) {
        switch (kind) {
            case SignatureKind::RawRsa: value = SignRaw(m_certificate.Get(), file, ranges); break;
            case SignatureKind::DigestMessage: value = SignDigestMessage(m_certificate.Get(), file, ranges); break;
            case SignatureKind::Detached: value = SignDetached(m_certificate.Get(), file, ranges); break;
            case SignatureKind::None: break;
        }
    }
    // Released whether or not signing worked, so a later call or save does not sign this
    // dictionary again.
    m_certificate.Reset();
    // The raw kind has no message to carry a token.
    if (value && kind != SignatureKind::RawRsa && state.timeStampEnabled) StampMessage(*value, room, state);
    // A file whose signature is zeros would look signed and never verify: the save fails instead.
    if (!value) throw SigningError("the signature could not be made");
    if (value->size() > room) throw SigningError("the signature is larger than the room reserved for it");
    state.valid = true;
    // The signature goes into the gap between the two ranges, so writing it leaves the signed
    // bytes unchanged.
    WriteAt(file, start, HexOf(*value, room));
}

}  // namespace PDF::DOM::Controls
