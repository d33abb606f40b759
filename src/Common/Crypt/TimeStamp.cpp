/*
 * Fetches, embeds and checks time stamps over the signature value of a message's signer 0. To add
 * one, a random nonce and a digest of that value go into a request, the server's reply is cut down
 * to its token, and the token is embedded only after the same check that later verification uses.
 * Verification prefers a token to an older counter-signature and folds the flags it gathers into
 * one status. Most steps answer failure with an empty value that the next step refuses, so the
 * order of the calls matters. Nothing is kept between calls.
 */
#include "Common/Crypt/TimeStamp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include <ntsecapi.h>

#include "Common/Crypt/CmsFallback.h"
#include "Common/Crypt/CryptTools.h"
#include "Common/Crypt/Der.h"
#include "Common/Crypt/SignedData.h"
#include "Common/Crypt/TrustStore.h"
#include "base/Limits.h"
#include "platform/Internet.h"

namespace PDF {

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
constexpr const char* kTimeStampToken = "1.2.840.113549.1.9.16.2.14";
constexpr const char* kCounterSignature = szOID_RSA_counterSign;
constexpr const char* kTimeStampingUsage = szOID_PKIX_KP_TIMESTAMP_SIGNING;

constexpr const wchar_t* kAgent = L"TimeStampSession";
constexpr const wchar_t* kRequestHeader = L"Content-Type: application/timestamp-query\r\n";
// The reply buffer grows by this many bytes for each read.
constexpr DWORD kReadPiece = 512;
constexpr DWORD kHttpOk = 200;

/// The digests that a token's imprint may name.
constexpr std::array kImprintDigests{
    "1.2.840.113549.2.7",     "1.2.840.113549.2.2",     "1.2.840.113549.2.4",     "1.2.840.113549.2.5",
    "1.2.840.113549.1.5.14",  "1.3.14.3.2.18",          "1.3.14.3.2.26",          "2.16.840.1.101.3.4.2.4",
    "2.16.840.1.101.3.4.2.1", "2.16.840.1.101.3.4.2.2", "2.16.840.1.101.3.4.2.3",
};

/// What checking a token or counter-signature found.
enum StampCheck : unsigned { kStampPresent = 1, kStampValid = 2, kStampTrusted = 4 };

void CloseInternet(HINTERNET handle) {
    Win::Internet::CloseHandle(handle);
}
using UniqueInternet = Win::UniqueHandle<HINTERNET, CloseInternet>;

// The result points into the blob and must not outlive it. A null blob, or one too short to hold a
// T, gives null, so callers need a single test.
template <class T>
const T* ViewOf(const mv_crypt::BlobPtr& blob) {
    return blob && blob->Length() >= sizeof(T) ? reinterpret_cast<const T*>(blob->bytes.data()) : nullptr;
}

/// Signer 0's signature value, which a time stamp covers.
Bytes EncryptedDigest(HCRYPTMSG message) {
    // Request, token check and counter-signature check all take the value from here, so they agree
    // on which bytes are stamped. It is returned as a copy because `info` is freed on return.
    const mv_crypt::BlobPtr info = mv_crypt::GetSignerInfo(message);
    const auto* signer = ViewOf<CMSG_SIGNER_INFO>(info);
    if (!signer || signer->EncryptedHash.cbData == 0) return {};
    return ToBytes(ByteSpan(signer->EncryptedHash.pbData, signer->EncryptedHash.cbData));
}

// An algorithm off the list is refused even if CryptoAPI could compute it.
bool IsImprintDigest(const std::string& identifier) {
    return std::ranges::find(kImprintDigests, identifier) != kImprintDigests.end();
}

std::wstring WithScheme(const wchar_t* server) {
    std::wstring address = server;
    if (address.find(L"://") == std::wstring::npos) address.insert(0, L"http://");
    return address;
}

std::optional<Bytes> ReadReply(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    // HTTP_QUERY_FLAG_NUMBER makes the call write a DWORD instead of text. Any status other than
    // 200 is a failure, other 2xx codes included.
    if (!Win::Internet::QueryInfo(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status != kHttpOk) {
        return std::nullopt;
    }
    DWORD stated = 0;
    // The query writes to `size` as well as reading it, so it is set afresh for the second call.
    size = sizeof stated;
    // A reply without a stated length is not an error; one that states too much is refused before
    // its body is read.
    if (Win::Internet::QueryInfo(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &stated, &size,
                                 nullptr) &&
        stated > limits::kTimeStampReplySize) {
        return std::nullopt;
    }
    // The stated length is only a promise: the body is read until it ends, and never past the cap.
    Bytes reply;
    for (;;) {
        // Grow, read, then cut back to what arrived. With 300 bytes in a first read the buffer
        // goes 0, 512, 300; the next read grows it to 812, and if that read brings 0 bytes it
        // returns to 300 and the loop ends.
        const size_t at = reply.size();
        reply.resize(at + kReadPiece);
        DWORD read = 0;
        if (!Win::Internet::ReadFile(request, reply.data() + at, kReadPiece, &read)) return std::nullopt;
        reply.resize(at + read);
        // A successful read of zero bytes is how WinINet reports the end of the body.
        if (read == 0) break;
        // Tested after each piece, so the buffer never exceeds the cap by more than one piece.
        if (reply.size() > limits::kTimeStampReplySize) return std::nullopt;
    }
    if (reply.empty()) return std::nullopt;
    return reply;
}

// Declared ahead because CheckToken uses it before its definition.
bool HasUsage(PCCERT_CONTEXT certificate, const char* usage);

/// Checks `token` as a time stamp of signer 0 of `message`: its signature, its signer's time-stamping usage, its
/// imprint, and, when `nonce` is given, that it answers the request of that nonce.
unsigned CheckToken(ByteSpan token, HCRYPTMSG message, const CTrustStore* trust, const FILETIME* at,
                    ByteSpan nonce = {}) {
    const mv_crypt::BlobPtr tokenBlob = mv_crypt::MakeBlob(token);
    const Win::UniqueCryptMessage tokenMessage = mv_crypt::DecodeMessage(tokenBlob.get());
    // Bytes that are no message at all give 0, which VerifyTimeStamp reports as None; failures
    // from here on leave the stamp present but not valid.
    if (!tokenMessage) return 0;
    // A token is an attached message, so its content comes from inside it and none is passed.
    const SignerCheck check = VerifySignedData(token, false, {});
    // The signer must be tested for null before HasUsage gets it. IsTokenFor then ties the token
    // to this message; without it a genuine token made for another signature would pass.
    if (!check.valid || !check.signer || !HasUsage(check.signer.Get(), kTimeStampingUsage) ||
        !TimeStamps::IsTokenFor(token, message)) {
        return kStampPresent;
    }
    // Only AddTimeStamp has a nonce to compare. VerifyTimeStamp passes none, because the request
    // is long gone when a stored signature is checked.
    if (!nonce.empty()) {
        const Bytes tstInfo = InnerContent(tokenMessage.Get());
        const std::optional<Der::TstInfo> info = Der::ReadTstInfo(tstInfo);
        // The bytes must be identical, with no allowance for a dropped or added leading byte;
        // MakeNonce shapes its first byte so that this holds.
        if (!info || !std::ranges::equal(info->nonce, nonce)) return kStampPresent;
    }
    unsigned result = kStampPresent | kStampValid;
    // Trust is asked about only once the token is valid, so the trusted flag never appears without
    // the valid one.
    if (trust && trust->IsTrusted(check.signer.Get(), at)) result |= kStampTrusted;
    return result;
}

bool HasUsage(PCCERT_CONTEXT certificate, const char* usage) {
    DWORD size = 0;
    // The first call only asks for the size, which covers the structure and the strings that it
    // points to.
    if (!CertGetEnhancedKeyUsage(certificate, 0, nullptr, &size) || size < sizeof(CERT_ENHKEY_USAGE)) return false;
    Bytes buffer(size);
    // `usages` and its identifier strings lie inside `buffer`, which must stay alive and unresized
    // while they are read.
    auto* usages = reinterpret_cast<CERT_ENHKEY_USAGE*>(buffer.data());
    if (!CertGetEnhancedKeyUsage(certificate, 0, usages, &size)) return false;
    // The usage must be named outright: a certificate that lists no usages gives an empty range
    // and so false, although Windows regards such a certificate as good for every use.
    return std::any_of(usages->rgpszUsageIdentifier, usages->rgpszUsageIdentifier + usages->cUsageIdentifier,
                       [&](LPCSTR identifier) { return identifier && lstrcmpA(identifier, usage) == 0; });
}

/// Checks a counter-signer over `signed` by hand, for a CryptoAPI that cannot: its signed digest must be that of
/// `signed`, and its signature must be good over its attributes (or over that digest, when it has none).
bool CounterSignatureChecks(const CMSG_SIGNER_INFO& counter, PCCERT_CONTEXT certificate, ByteSpan signedValue) {
    const ALG_ID algorithm = DigestAlgorithmOf(counter.HashAlgorithm.pszObjId);
    const std::array pieces{signedValue};
    const Bytes digest = Digest(algorithm, pieces);
    // Also the way out for a digest algorithm that CryptoAPI does not know.
    if (digest.empty()) return false;

    // Stays empty when the counter-signer has no signed attributes, and the choice of digest below
    // relies on that.
    Bytes attributes;
    if (counter.AuthAttrs.cAttr != 0) {
        const mv_crypt::BlobPtr stated = mv_crypt::FindAttribute(counter.AuthAttrs, szOID_PKCS_9_MESSAGE_DIGEST, false);
        const mv_crypt::BlobPtr octets = mv_crypt::DecodeObject(stated.get(), X509_OCTET_STRING);
        const auto* value = ViewOf<CRYPT_DATA_BLOB>(octets);
        // This ties the attributes to `signedValue`. The signature covers only the attributes, so
        // without this comparison it could be good and yet belong to another value.
        if (!value || ByteSpan(value->pbData, value->cbData).size() != digest.size() ||
            !std::equal(digest.begin(), digest.end(), value->pbData)) {
            return false;
        }
        DWORD size = 0;
        // The signature is over the attributes encoded as a SET, tag 31, whereas the message holds
        // them under a context tag, A0. They are therefore encoded anew instead of being taken
        // from the message.
        if (!CryptEncodeObject(kEncoding, PKCS_ATTRIBUTES, &counter.AuthAttrs, nullptr, &size)) return false;
        attributes.resize(size);
        if (!CryptEncodeObject(kEncoding, PKCS_ATTRIBUTES, &counter.AuthAttrs, attributes.data(), &size)) return false;
        // The first call may state more than the second one writes, and surplus bytes would change
        // the digest.
        attributes.resize(size);
    }

    // With attributes, the signature is over their SET; without, over the digest itself.
    const std::array attributePieces{ByteSpan(attributes)};
    // With SHA-1 and attributes, for example, the first 20-byte digest has been matched against
    // the attribute above, and a second one over the SET is what the signature must fit.
    const Bytes signedDigest = attributes.empty() ? digest : Digest(algorithm, attributePieces);
    return VerifyRsaDigest(certificate, algorithm, signedDigest,
                           ByteSpan(counter.EncryptedHash.pbData, counter.EncryptedHash.cbData));
}

unsigned CheckCounterSignature(HCRYPTMSG message) {
    // The store gives access to the certificates inside the message, which is where the
    // counter-signer's certificate is looked for.
    const Win::UniqueCertificateStore store(CertOpenStore(CERT_STORE_PROV_MSG, kEncoding, 0, 0, message));
    const Bytes signedValue = EncryptedDigest(message);
    const mv_crypt::BlobPtr value = mv_crypt::GetUnsignedAttribute(message, kCounterSignature, false);
    // `counter` and the names copied from it below point into `decoded`, so `decoded` has to last
    // to the end of the function.
    const mv_crypt::BlobPtr decoded = mv_crypt::DecodeObject(value.get(), PKCS7_SIGNER_INFO);
    const auto* counter = ViewOf<CMSG_SIGNER_INFO>(decoded);
    if (!store || signedValue.empty() || !counter) return 0;
    // CERT_FIND_SUBJECT_CERT matches by issuer and serial number, so the other fields may stay
    // zero.
    CERT_INFO wanted{};
    wanted.Issuer = counter->Issuer;
    wanted.SerialNumber = counter->SerialNumber;
    const Win::UniqueCertificate certificate(
        CertFindCertificateInStore(store.Get(), kEncoding, 0, CERT_FIND_SUBJECT_CERT, &wanted, nullptr));
    if (!certificate || !HasUsage(certificate.Get(), kTimeStampingUsage)) return 0;
    // Either check is enough: the one by hand runs only when CryptoAPI says no. The first takes
    // the counter-signature still encoded, the second its decoded form.
    if (CryptMsgVerifyCountersignatureEncoded(0, kEncoding, const_cast<BYTE*>(signedValue.data()),
                                              static_cast<DWORD>(signedValue.size()), value->bytes.data(),
                                              value->Length(), certificate.Get()->pCertInfo) ||
        CounterSignatureChecks(*counter, certificate.Get(), signedValue)) {
        return kStampPresent | kStampValid;
    }
    // Reached when both checks refuse; the status then becomes Invalid.
    return kStampPresent;
}

std::optional<Bytes> AttachWithCryptoApi(ByteSpan signedData, ByteSpan token) {
    const mv_crypt::BlobPtr blob = mv_crypt::MakeBlob(signedData);
    const Win::UniqueCryptMessage message = mv_crypt::DecodeMessage(blob.get());
    if (!message) return std::nullopt;
    // The token is already DER, so it serves as the attribute's value as it is. The structures
    // want pointers to non-const data, hence the casts here and in the next line.
    CRYPT_ATTR_BLOB value{static_cast<DWORD>(token.size()), const_cast<BYTE*>(token.data())};
    CRYPT_ATTRIBUTE attribute{const_cast<char*>(kTimeStampToken), 1, &value};
    // The control call below takes the whole attribute encoded, identifier and value together, not
    // the token alone.
    const mv_crypt::BlobPtr encodedAttribute = mv_crypt::EncodeAttribute(attribute);
    if (!encodedAttribute) return std::nullopt;
    CMSG_CTRL_ADD_SIGNER_UNAUTH_ATTR_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    parameters.dwSignerIndex = 0;
    parameters.blob = {encodedAttribute->Length(), encodedAttribute->bytes.data()};
    // Unsigned attributes lie outside what the signer signed, so adding one leaves the existing
    // signature good.
    if (!CryptMsgControl(message.Get(), 0, CMSG_CTRL_ADD_SIGNER_UNAUTH_ATTR, &parameters)) return std::nullopt;
    // Asks the changed message for its full encoding; the input `signedData` itself is not
    // altered.
    const mv_crypt::BlobPtr encoded = mv_crypt::CryptMsgGetParam(CMSG_ENCODED_MESSAGE, message.Get());
    if (!encoded) return std::nullopt;
    // The new encoding must read back with the token in place.
    const Win::UniqueCryptMessage check = mv_crypt::DecodeMessage(encoded.get());
    // A result that does not read back is discarded, and AttachToken then turns to the fallback.
    if (!check || !mv_crypt::GetUnsignedAttribute(check.Get(), kTimeStampToken, false)) return std::nullopt;
    return encoded->bytes;
}

/// The UTC time of a GeneralizedTime's characters, "YYYYMMDDhhmmss" with perhaps a fraction of a second and "Z".
std::optional<SYSTEMTIME> ReadGeneralizedTime(std::string_view text) {
    constexpr size_t kDigits = 14;
    // The shortest accepted text is 14 digits and "Z". Local times and times with an offset do not
    // end in "Z" and are refused.
    if (text.size() < kDigits + 1 || text.back() != 'Z') return std::nullopt;
    // At most four digits are read at a time, so the value is 9999 at the most and fits a WORD.
    const auto number = [&](size_t at, size_t count) -> std::optional<WORD> {
        WORD value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = static_cast<WORD>(value * 10 + (text[i] - '0'));
        }
        return value;
    };
    // Only digits are checked here, not ranges. A month of 13 passes and is refused later by
    // SystemTimeToFileTime in GetTimeStampTime.
    const auto year = number(0, 4), month = number(4, 2), day = number(6, 2);
    const auto hour = number(8, 2), minute = number(10, 2), second = number(12, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    SYSTEMTIME time{};
    time.wYear = *year;
    time.wMonth = *month;
    time.wDay = *day;
    time.wHour = *hour;
    time.wMinute = *minute;
    time.wSecond = *second;
    // What stands between the digits and the "Z", including the point: an 18-character text leaves
    // 18 - 14 - 1 = 3 characters, such as ".25".
    const std::string_view fraction = text.substr(kDigits, text.size() - kDigits - 1);
    if (!fraction.empty()) {
        // A lone point without digits is refused.
        if (fraction.front() != '.' || fraction.size() < 2) return std::nullopt;
        // Milliseconds: the first three digits, padded.
        std::string digits(fraction.substr(1, 3));
        // ".25" gives "25" and then "250" milliseconds; ".1239" is cut to "123", not rounded.
        digits.resize(3, '0');
        const std::string_view all = fraction.substr(1);
        // This must come before std::stoi, which throws on text that does not start with a number.
        if (!std::ranges::all_of(all, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
        time.wMilliseconds = static_cast<WORD>(std::stoi(digits));
    }
    return time;
}

}  // namespace

namespace TimeStamps {

Bytes MakeNonce() {
    // Of the 64 random bits two are fixed below: a first byte of FF becomes 7F, and 00 becomes 40,
    // which leaves 62 random bits.
    constexpr size_t kNonceSize = 8;
    Bytes nonce(kNonceSize);
    if (!RtlGenRandom(nonce.data(), static_cast<ULONG>(nonce.size()))) return {};
    // Positive, and with its top byte set, so that the INTEGER keeps all eight bytes.
    nonce[0] = static_cast<uint8_t>((nonce[0] & 0x7F) | 0x40);
    return nonce;
}

Bytes BuildRequest(HCRYPTMSG message, ByteSpan nonce) {
    const Bytes signature = EncryptedDigest(message);
    // An empty request is the failure signal here; PostRequest refuses it before touching the
    // network.
    if (signature.empty()) return {};
    const mv_crypt::BlobPtr value = mv_crypt::MakeBlob(signature);
    // The server sees only this 20-byte digest, never the signature value. TimeStampRequest is not
    // told the algorithm, so a change here has to be checked against what it writes into the
    // request.
    const mv_crypt::BlobPtr digest = mv_crypt::HashData(value.get(), CALG_SHA1);
    if (!digest) return {};
    return Der::TimeStampRequest(digest->Span(), nonce);
}

std::optional<Bytes> PostRequest(ByteSpan request, const wchar_t* server, const wchar_t* user,
                                 const wchar_t* password) {
    if (!server || !*server || request.empty()) return std::nullopt;
    const std::wstring address = WithScheme(server);
    // CrackUrl copies the parts of the address into these buffers because each comes with a
    // pointer and a length, counted in characters.
    wchar_t host[INTERNET_MAX_HOST_NAME_LENGTH] = {};
    wchar_t path[INTERNET_MAX_PATH_LENGTH] = {};
    wchar_t addressUser[INTERNET_MAX_USER_NAME_LENGTH] = {};
    wchar_t addressPassword[INTERNET_MAX_PASSWORD_LENGTH] = {};
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = std::size(host);
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = std::size(path);
    parts.lpszUserName = addressUser;
    parts.dwUserNameLength = std::size(addressUser);
    parts.lpszPassword = addressPassword;
    parts.dwPasswordLength = std::size(addressPassword);
    if (!Win::Internet::CrackUrl(address.c_str(), 0, 0, &parts)) return std::nullopt;
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    // Only HTTP and HTTPS go on from here.
    if (!secure && parts.nScheme != INTERNET_SCHEME_HTTP) return std::nullopt;
    // The caller's values go before those in the address, and name and password are chosen
    // separately: a name from the caller can be paired with a password from the address. Null
    // means that neither gave one.
    const wchar_t* connectUser = user && *user ? user : *addressUser ? addressUser : nullptr;
    const wchar_t* connectPassword = password && *password ? password : *addressPassword ? addressPassword : nullptr;
    // A login goes only where no one on the way can read it.
    if (!secure && (connectUser || connectPassword)) return std::nullopt;

    // Each handle is opened from the one before. Declared in this order, they close in reverse,
    // the request first and the session last.
    const UniqueInternet session(Win::Internet::Open(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return std::nullopt;
    // CrackUrl fills in the port, using the scheme's default, 80 or 443, when the address names
    // none.
    const UniqueInternet connection(Win::Internet::Connect(session.Get(), host, parts.nPort, connectUser,
                                                           connectPassword, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return std::nullopt;
    const UniqueInternet post(Win::Internet::OpenRequest(
        connection.Get(), L"POST", *path ? path : L"/", nullptr, nullptr, nullptr,
        INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_CACHE_WRITE | (secure ? INTERNET_FLAG_SECURE : 0), 0));
    if (!post) return std::nullopt;
    if (!Win::Internet::SendRequest(post.Get(), kRequestHeader, static_cast<DWORD>(wcslen(kRequestHeader)),
                                    const_cast<uint8_t*>(request.data()), static_cast<DWORD>(request.size()))) {
        return std::nullopt;
    }
    const std::optional<Bytes> reply = ReadReply(post.Get());
    if (!reply) return std::nullopt;
    const std::optional<ByteSpan> token = Der::TimeStampToken(*reply, limits::kTimeStampTokenSize);
    if (!token) return std::nullopt;
    // `token` is a view into `reply`, which ends with this function, so the bytes are copied out.
    return ToBytes(*token);
}

// Compares digests only and does not look at the token's signature; CheckToken does that before it
// calls here.
bool IsTokenFor(ByteSpan token, HCRYPTMSG message) {
    const mv_crypt::BlobPtr tokenBlob = mv_crypt::MakeBlob(token);
    const Win::UniqueCryptMessage tokenMessage = mv_crypt::DecodeMessage(tokenBlob.get());
    if (!tokenMessage) return false;
    const Bytes tstInfo = InnerContent(tokenMessage.Get());
    const std::optional<Der::MessageImprint> imprint = Der::ReadMessageImprint(tstInfo);
    // The token names its own digest algorithm, and that one is used below, so tokens made with
    // other digests than BuildRequest's can be checked too.
    if (!imprint || !IsImprintDigest(imprint->algorithm)) return false;
    const Bytes signature = EncryptedDigest(message);
    if (signature.empty()) return false;
    const std::array pieces{ByteSpan(signature)};
    const Bytes digest = Digest(DigestAlgorithmOf(imprint->algorithm.c_str()), pieces);
    // The empty test matters: a digest that could not be made would otherwise equal an empty
    // imprint.
    return !digest.empty() && std::ranges::equal(digest, imprint->hashedMessage);
}

std::optional<Bytes> AttachToken(ByteSpan signedData, ByteSpan token) {
    // With both sizes at most INT_MAX, the casts to DWORD in AttachWithCryptoApi cannot cut
    // anything off.
    if (signedData.empty() || token.empty() || signedData.size() > INT_MAX || token.size() > INT_MAX)
        return std::nullopt;
    if (std::optional<Bytes> attached = AttachWithCryptoApi(signedData, token)) return attached;
    // Reached only when CryptoAPI could not add the attribute or its result did not read back.
    return CmsFallback::AddUnsignedAttribute(signedData, kTimeStampToken, token);
}

}  // namespace TimeStamps

bool AddTimeStamp(Bytes& signedData, const wchar_t* server, const wchar_t* user, const wchar_t* password) {
    const mv_crypt::BlobPtr blob = mv_crypt::MakeBlob(signedData);
    const Win::UniqueCryptMessage message = mv_crypt::DecodeMessage(blob.get());
    if (!message) return false;
    const Bytes nonce = TimeStamps::MakeNonce();
    const Bytes request = TimeStamps::BuildRequest(message.Get(), nonce);
    // A failed BuildRequest needs no test of its own, because its empty request ends here as a
    // missing token.
    const std::optional<Bytes> token = TimeStamps::PostRequest(request, server, user, password);
    // Only a token that would verify is embedded: one that is not would spoil the signature's verdict.
    if (!token || !(CheckToken(*token, message.Get(), nullptr, nullptr, nonce) & kStampValid)) return false;
    std::optional<Bytes> stamped = TimeStamps::AttachToken(signedData, *token);
    if (!stamped) return false;
    // The caller's bytes are replaced only in this last step, which is what leaves them untouched
    // on every earlier return.
    signedData = std::move(*stamped);
    return true;
}

TimeStampStatus VerifyTimeStamp(HCRYPTMSG message, const CTrustStore* trust, const FILETIME* at) {
    if (!message) return TimeStampStatus::None;
    unsigned flags = 0;
    // A token takes precedence: when one is present, even a bad one, the counter-signature is not
    // looked at.
    if (const mv_crypt::BlobPtr token = mv_crypt::GetUnsignedAttribute(message, kTimeStampToken, false)) {
        flags = CheckToken(token->Span(), message, trust, at);
    } else if (mv_crypt::GetUnsignedAttribute(message, kCounterSignature, false)) {
        flags = CheckCounterSignature(message);
    }
    // Tested from the strongest flag down, since the flags add up: 7 gives Trusted, 3 Valid, 1
    // Invalid and 0 None.
    if (flags & kStampTrusted) return TimeStampStatus::Trusted;
    if (flags & kStampValid) return TimeStampStatus::Valid;
    return flags & kStampPresent ? TimeStampStatus::Invalid : TimeStampStatus::None;
}

// Reads the time without checking the token, so it carries weight only together with a good result
// from VerifyTimeStamp. A counter-signature's time is not read and gives zero.
FILETIME GetTimeStampTime(HCRYPTMSG message) {
    FILETIME time{};
    const mv_crypt::BlobPtr token = message ? mv_crypt::GetUnsignedAttribute(message, kTimeStampToken, false) : nullptr;
    const Win::UniqueCryptMessage tokenMessage = mv_crypt::DecodeMessage(token.get());
    if (!tokenMessage) return time;
    const Bytes tstInfo = InnerContent(tokenMessage.Get());
    const std::optional<Der::TstInfo> info = Der::ReadTstInfo(tstInfo);
    if (!info) return time;
    const std::optional<SYSTEMTIME> stated = ReadGeneralizedTime(info->genTime);
    // Also refuses impossible dates that ReadGeneralizedTime let through, and returns a fresh zero
    // time then.
    if (!stated || !SystemTimeToFileTime(&*stated, &time)) return {};
    return time;
}

}  // namespace PDF
