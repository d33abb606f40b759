#include "dom/controls/SignatureVerify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string_view>
#include <vector>

#include <mvpdf/Signatures.h>

#include "Common/Crypt/CryptTools.h"
#include "Common/Crypt/Der.h"
#include "Common/Crypt/SignedData.h"
#include "Common/Crypt/TimeStamp.h"
#include "document/Document.h"
#include "document/Library.h"
#include "document/forms/FieldTree.h"
#include "document/forms/SignatureCounter.h"
#include "dom/controls/Signature.h"
#include "objects/Objects.h"
#include "objects/Stream.h"
#include "resources/EngineResources.h"

namespace PDF::DOM::Controls {

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
constexpr std::string_view kEccPublicKey = "1.2.840.10045.2.1";

constexpr std::string_view kDetached = "adbe.pkcs7.detached";
constexpr std::string_view kDigestMessage = "adbe.pkcs7.sha1";
constexpr std::string_view kRawSha1 = "adbe.x509.rsa_sha1";
constexpr std::string_view kRawMd5 = "adbe.x509.rsa_md5";
constexpr std::string_view kDsa = "adbe.x509.dsa_sha1";

/// DocMDP permissions that a reference may give; the default is the middle one.
constexpr int32_t kDefaultPermission = 2;
constexpr int32_t kUnknownPermission = -1;

struct Segment {
    uint64_t offset = 0;
    uint64_t length = 0;
};

std::optional<int64_t> IntegerAt(const CPDFArray& array, size_t index) {
    const CPDFNumber* number = array.GetNumber(index);
    if (!number) return std::nullopt;
    const double value = number->GetValue();
    if (!std::isfinite(value) || std::fabs(value) > 9.0e15) return std::nullopt;
    return static_cast<int64_t>(value);
}

/// The pairs of /ByteRange as far as they are numbers, cut to the file; a pair that starts past its end ends them.
std::vector<Segment> ReadSegments(const CPDFArray& ranges, uint64_t size) {
    std::vector<Segment> segments;
    for (size_t index = 0; index + 1 < ranges.GetCount(); index += 2) {
        const std::optional<int64_t> offset = IntegerAt(ranges, index), length = IntegerAt(ranges, index + 1);
        if (!offset || !length || *offset < 0 || *length < 0 || static_cast<uint64_t>(*offset) >= size) break;
        const auto start = static_cast<uint64_t>(*offset);
        segments.push_back({start, std::min(static_cast<uint64_t>(*length), size - start)});
    }
    return segments;
}

int HexValue(uint8_t digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

/// Whether the ranges are those of a signature over the whole of the file up to their end but its own value: they
/// start at 0, ascend, lie inside the file, and what they leave out is exactly the hexadecimal string of /Contents.
/// Anything else would leave bytes unsigned that a reader takes as signed.
bool CoversAllButContents(const CPDFArray& ranges, Stream& source, std::string_view contents) {
    if (ranges.GetCount() < 4 || ranges.GetCount() % 2 != 0) return false;
    const uint64_t size = source.GetSize();
    uint64_t end = 0;
    std::optional<Segment> gap;
    for (size_t index = 0; index < ranges.GetCount(); index += 2) {
        const std::optional<int64_t> offset = IntegerAt(ranges, index), length = IntegerAt(ranges, index + 1);
        if (!offset || !length || *offset < 0 || *length < 0) return false;
        const auto start = static_cast<uint64_t>(*offset), count = static_cast<uint64_t>(*length);
        if (index == 0 && start != 0) return false;
        if (start < end || start > size || count > size - start) return false;
        if (start > end) {
            if (gap) return false;
            gap = Segment{end, start - end};
        }
        end = start + count;
    }
    if (!gap || gap->length != 2 * uint64_t{contents.size()} + 2) return false;
    Bytes text(static_cast<size_t>(gap->length));
    if (source.ReadAt(gap->offset, text) != text.size() || text.front() != '<' || text.back() != '>') return false;
    for (size_t at = 0; at < contents.size(); ++at) {
        const int high = HexValue(text[1 + 2 * at]), low = HexValue(text[2 + 2 * at]);
        if (high < 0 || low < 0 || (high << 4 | low) != static_cast<uint8_t>(contents[at])) return false;
    }
    return true;
}

/// Whether the signed bytes that end at `end` end a revision: its "%%EOF" and the line break after it. Bytes of the
/// signed revision beyond that end (its cross-reference table, its trailer) would be unsigned, yet read with it.
bool EndsRevision(Stream& source, uint64_t end) {
    constexpr std::string_view kMarker = "%%EOF";
    // The marker, and up to two line breaks of CR LF after it.
    constexpr uint64_t kLongestTail = kMarker.size() + 4;
    const uint64_t start = end - std::min(end, kLongestTail);
    Bytes tail(static_cast<size_t>(end - start));
    if (source.ReadAt(start, tail) != tail.size()) return false;
    std::string_view text(reinterpret_cast<const char*>(tail.data()), tail.size());
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text.ends_with(kMarker);
}

/// The bytes of the segments, in memory, as the message checks want them.
std::vector<Bytes> ReadSignedBytes(Stream& source, const std::vector<Segment>& segments) {
    std::vector<Bytes> pieces;
    for (const Segment& segment : segments) {
        if (segment.length > SIZE_MAX) throw std::bad_alloc();
        Bytes piece(static_cast<size_t>(segment.length));
        piece.resize(source.ReadAt(segment.offset, piece));
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::vector<ByteSpan> Spans(const std::vector<Bytes>& pieces) {
    return {pieces.begin(), pieces.end()};
}

/// /Contents as it stands in the file: a signature's value is never enciphered, so a string that the document's
/// handler deciphered is taken as it was read.
std::string_view ContentsOf(const CPDFString& contents) {
    const std::string_view asRead = contents.GetBytesAsRead();
    return asRead.empty() ? std::string_view(contents.GetValue()) : asRead;
}

/// The DER element at the front of /Contents, without the zeros that pad its place.
ByteSpan MessageOf(std::string_view contents) {
    ByteSpan rest = AsBytes(contents);
    const auto element = Der::Read(rest);
    return element ? element->whole : AsBytes(contents);
}

/// The signer's certificate of /Cert: a string, or an array whose first element is one.
const CPDFString* CertificateEntry(const CPDFDictionary& value) {
    if (const CPDFString* single = value.GetString("Cert")) return single;
    const CPDFArray* list = value.GetArray("Cert");
    return list ? list->GetString(0) : nullptr;
}

int32_t PermissionOf(const CPDFDictionary& reference) {
    const CPDFDictionary* parameters = reference.GetDictionary("TransformParams");
    const CPDFNumber* permission = parameters ? parameters->GetNumber("P") : nullptr;
    if (!permission) return kDefaultPermission;
    const double value = permission->GetValue();
    if (!(value >= 1 && value < 4)) return kUnknownPermission;
    return static_cast<int32_t>(value);
}

Win::UniqueCryptMessage DecodeMessage(ByteSpan encoded) {
    const mv_crypt::BlobPtr blob = mv_crypt::MakeBlob(encoded);
    return mv_crypt::DecodeMessage(blob.get());
}

/// Checks signatures of one field's value against the source.
class SignatureCheck {
public:
    SignatureCheck(CPDFSignature& control, Stream& source, const CPDFDictionary& value, std::string_view contents,
                   std::vector<Segment> segments)
        : m_control(control),
          m_state(control.GetState()),
          m_source(source),
          m_value(value),
          m_contents(contents),
          m_segments(std::move(segments)) {}

    void Run(std::string_view subFilter);
    /// The signed message whose time stamp the trust store is to judge; nothing when none was read.
    std::optional<Bytes> TakeStampedMessage() { return std::move(m_stampedMessage); }

private:
    void CheckDetached();
    void CheckDigestMessage();
    void CheckRaw(ALG_ID algorithm);
    void CheckDsa();

    /// Reads the time of the time stamp of `message`, decoded from `encoded`, and keeps the message for the check
    /// of the stamp.
    void ReadTimeStamp(HCRYPTMSG message, ByteSpan encoded);
    /// Takes `certificate` as the signer's, in its form from the user's own store when it is there.
    void Adopt(PCCERT_CONTEXT certificate);
    bool CertificateFromEntry();
    /// With an elliptic-curve key, the host's provider decides; nothing when it has no provider.
    std::optional<bool> AskProvider(int32_t kind);
    const std::vector<Bytes>& SignedBytes();

    CPDFSignature& m_control;
    SignatureState& m_state;
    Stream& m_source;
    const CPDFDictionary& m_value;
    std::string_view m_contents;
    std::vector<Segment> m_segments;
    std::optional<std::vector<Bytes>> m_signedBytes;
    std::optional<Bytes> m_stampedMessage;
};

void SignatureCheck::Run(std::string_view subFilter) {
    if (subFilter == kDetached) {
        CheckDetached();
    } else if (subFilter == kDigestMessage) {
        CheckDigestMessage();
    } else if (subFilter == kRawSha1) {
        CheckRaw(CALG_SHA1);
    } else if (subFilter == kRawMd5) {
        CheckRaw(CALG_MD5);
    } else if (subFilter == kDsa) {
        CheckDsa();
    }
}

const std::vector<Bytes>& SignatureCheck::SignedBytes() {
    if (!m_signedBytes) m_signedBytes = ReadSignedBytes(m_source, m_segments);
    return *m_signedBytes;
}

void SignatureCheck::Adopt(PCCERT_CONTEXT certificate) {
    if (!certificate) return;
    Win::UniqueCertificate own = FindOwnCertificate(certificate);
    m_state.ownCertificate = static_cast<bool>(own);
    m_control.SetCertificate(own ? std::move(own) : Win::DuplicateCertificate(certificate));
}

bool SignatureCheck::CertificateFromEntry() {
    const CPDFString* entry = CertificateEntry(m_value);
    if (!entry) return false;
    const std::string_view der = ContentsOf(*entry);
    const Win::UniqueCertificate certificate(CertCreateCertificateContext(
        kEncoding, reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size())));
    Adopt(certificate.Get());
    return true;
}

std::optional<bool> SignatureCheck::AskProvider(int32_t kind) {
    PCCERT_CONTEXT certificate = m_control.GetCertificate();
    if (!HasEccPublicKey(certificate)) return std::nullopt;
    const auto lock = CPDFLibrary::GetEngineResources().Lock();
    MV_PDF_LIB::ICryptoProvider* provider = GetCryptoProvider();
    if (!provider) return std::nullopt;
    Win::UniqueCryptProvider context;
    Win::UniqueCryptHash hash;
    if (!CryptAcquireContextW(context.Put(), nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) ||
        !CryptCreateHash(context.Get(), CALG_SHA1, 0, 0, hash.Put())) {
        return false;
    }
    for (const Bytes& piece : SignedBytes()) {
        if (!CryptHashData(hash.Get(), piece.data(), static_cast<DWORD>(piece.size()), 0)) return false;
    }
    return provider->VerifySignature(hash.Get(), certificate, reinterpret_cast<const BYTE*>(m_contents.data()),
                                     static_cast<DWORD>(m_contents.size()), kind);
}

void SignatureCheck::ReadTimeStamp(HCRYPTMSG message, ByteSpan encoded) {
    m_stampedMessage = ToBytes(encoded);
    const FILETIME time = GetTimeStampTime(message);
    if (time.dwLowDateTime || time.dwHighDateTime) FileTimeToSystemTime(&time, &m_state.timeStampTime);
}

void SignatureCheck::CheckDetached() {
    const ByteSpan encoded = MessageOf(m_contents);
    if (const Win::UniqueCryptMessage message = DecodeMessage(encoded)) {
        ReadTimeStamp(message.Get(), encoded);
        Adopt(FindSignerCertificate(message.Get()).Get());
    }
    if (const std::optional<bool> verdict = AskProvider(MV_PDF_LIB::kProviderDetached)) {
        m_state.valid = *verdict;
        return;
    }
    const std::vector<ByteSpan> pieces = Spans(SignedBytes());
    const SignerCheck check = VerifySignedData(encoded, true, pieces);
    m_state.valid = check.valid;
    if (check.valid && !m_control.GetCertificate()) Adopt(check.signer.Get());
}

void SignatureCheck::CheckDigestMessage() {
    const ByteSpan encoded = MessageOf(m_contents);
    const Win::UniqueCryptMessage message = DecodeMessage(encoded);
    if (!message) return;
    ReadTimeStamp(message.Get(), encoded);
    const SignerCheck check = VerifySignedData(encoded, false, {});
    if (check.signer) Adopt(check.signer.Get());
    if (!check.valid) m_state.ownCertificate = false;
    if (const std::optional<bool> verdict = AskProvider(MV_PDF_LIB::kProviderDigestMessage)) {
        m_state.valid = *verdict;
        return;
    }
    const std::vector<ByteSpan> pieces = Spans(SignedBytes());
    const Bytes digest = Digest(CALG_SHA1, pieces);
    m_state.valid = check.valid && !digest.empty() && InnerContent(message.Get()) == digest;
}

void SignatureCheck::CheckRaw(ALG_ID algorithm) {
    if (!CertificateFromEntry() || !m_control.GetCertificate()) return;
    if (const std::optional<bool> verdict = AskProvider(MV_PDF_LIB::kProviderRawRsa)) {
        m_state.valid = *verdict;
        return;
    }
    const mv_crypt::BlobPtr encoded = mv_crypt::MakeBlob(MessageOf(m_contents));
    const mv_crypt::BlobPtr octets = mv_crypt::DecodeObject(encoded.get(), X509_OCTET_STRING);
    if (!octets || octets->Length() < sizeof(CRYPT_DATA_BLOB)) return;
    const auto& signature = *reinterpret_cast<const CRYPT_DATA_BLOB*>(octets->bytes.data());
    const std::vector<ByteSpan> pieces = Spans(SignedBytes());
    const Bytes digest = Digest(algorithm, pieces);
    m_state.valid =
        VerifyRsaDigest(m_control.GetCertificate(), algorithm, digest, ByteSpan(signature.pbData, signature.cbData));
}

void SignatureCheck::CheckDsa() {
    // Recognised, and its certificate shown, but not checked: such a signature is never reported valid.
    CertificateFromEntry();
}

void ReadDocMdp(const CPDFSignature& control, SignatureState& state) {
    state.docMdp = false;
    state.docMdpPermission = kDefaultPermission;
    const CPDFDictionary* reference = FindDocMDPReference(control);
    if (!reference) return;
    CFormSignatureCounter counter;
    EnumFormFields(control.GetDocument(), nullptr, counter);
    // A certification holds only while it is the document's one signature.
    if (counter.GetCount() > 1) return;
    state.docMdp = true;
    state.docMdpPermission = PermissionOf(*reference);
}

}  // namespace

bool CPDFSignature::Verify(Stream* source) {
    // What a verification before this one left undecided is decided anew.
    m_deferred.reset();
    SignatureState& state = GetState();
    ReadDocMdp(*this, state);
    state.isSigned = state.valid = state.trustChecked = state.trusted = state.changedAfterSigning = false;
    state.ownCertificate = state.signOnSave = false;
    state.timeStampStatus = TimeStampStatus::None;
    state.timeStampTime = {};
    SetCertificate({});
    if (!source) return false;

    const CPDFDictionary* value = GetSignatureDictionary(false);
    const CPDFName* subFilter = value ? value->GetName("SubFilter") : nullptr;
    const CPDFString* contents = value ? value->GetString("Contents") : nullptr;
    const CPDFArray* ranges = value ? value->GetArray("ByteRange") : nullptr;
    if (!subFilter || !contents || !ranges) return false;
    state.isSigned = true;

    const uint64_t size = source->GetSize();
    std::vector<Segment> segments = ReadSegments(*ranges, size);
    uint64_t end = 0;
    for (const Segment& segment : segments)
        end = std::max(end, segment.offset + segment.length);
    state.changedAfterSigning = size > end;
    const std::string_view bytes = ContentsOf(*contents);
    // What follows the signed bytes counts as a later update only when they end a revision.
    const bool coversAll =
        CoversAllButContents(*ranges, *source, bytes) && (!state.changedAfterSigning || EndsRevision(*source, end));
    // Ranges that overlap could name the file many times over; what they cover is never read.
    if (!coversAll) segments.clear();

    SignatureCheck check(*this, *source, *value, bytes, std::move(segments));
    try {
        check.Run(subFilter->GetValue());
    } catch (const std::bad_alloc&) {
        // The signed bytes did not fit into memory: the signature stays unconfirmed.
        state.valid = false;
    }
    state.valid = state.valid && coversAll;
    DeferTrustChecks(check.TakeStampedMessage());
    return state.valid;
}

void VerifySignatures(CPDFDocument& document, Stream* source) {
    for (CPDFSignature* signature : SignatureControlsOf(document))
        signature->Verify(source);
}

CPDFDictionary* FindDocMDPReference(const CPDFSignature& control) {
    const CPDFDictionary* value = control.GetSignatureDictionary(false);
    const CPDFArray* references = value ? value->GetArray("Reference") : nullptr;
    if (!references) return nullptr;
    for (size_t index = 0; index < references->GetCount(); ++index) {
        CPDFDictionary* reference = references->GetDictionary(index);
        if (reference && reference->GetNameOr("TransformMethod") == "DocMDP") return reference;
    }
    return nullptr;
}

Win::UniqueCertificate FindOwnCertificate(PCCERT_CONTEXT certificate) {
    if (!certificate) return {};
    const Win::UniqueCertificateStore store(CertOpenSystemStoreW(0, L"MY"));
    if (!store) return {};
    return Win::UniqueCertificate(
        CertFindCertificateInStore(store.Get(), kEncoding, 0, CERT_FIND_EXISTING, certificate, nullptr));
}

bool HasEccPublicKey(PCCERT_CONTEXT certificate) {
    const char* algorithm = certificate ? certificate->pCertInfo->SubjectPublicKeyInfo.Algorithm.pszObjId : nullptr;
    return algorithm && std::string_view(algorithm) == kEccPublicKey;
}

}  // namespace PDF::DOM::Controls
