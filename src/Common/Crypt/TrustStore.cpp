/*
 * Decides whether a certificate leads up to a root the program was given, and loads those roots
 * and intermediates. Stores come from the system, from a caller or from a signed bundle, and end
 * up in one list with roots ahead of intermediates. A bundle first passes through the reader,
 * which ties its map, certificates, signature and signer key together before anything is added.
 * The trust question is a depth-first search upwards: it asks each store for an issuer, checks
 * that issuer, and calls itself until a root store supplies one.
 */
#include "Common/Crypt/TrustStore.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include <openssl/evp.h>

#include "Common/Crypt/CryptTools.h"
#include "Common/Crypt/SignedData.h"
#include "base/Limits.h"
#include "platform/Text.h"

namespace PDF {

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

std::wstring DisplayName(PCCERT_CONTEXT certificate) {
    const DWORD length = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    // The length counts the terminating null, so 1 means an empty name. The second call writes
    // that null too, and the resize drops it.
    if (length <= 1) return {};
    std::wstring name(length, L'\0');
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
    name.resize(length - 1);
    return name;
}

/// The bundle while it is checked: its message, its map and the certificates that the map names, in key order.
class CTrustBundleReader {
public:
    bool Load(const wchar_t* path, std::string_view signerKey);
    /// Fills a root store and an intermediate store with the certificates by their roles.
    void FillStores(HCERTSTORE roots, HCERTSTORE intermediates) const;

private:
    struct Listed {
        Win::UniqueCertificate certificate;
        // Points into m_map, which must not change while the list is in use.
        const mv_crypt::Blob* role = nullptr;
    };

    bool FindListedCertificates();
    bool DigestMatchesContent() const;

    mv_crypt::BlobPtr m_encoded;
    Win::UniqueCryptMessage m_message;
    mv_crypt::AttrMap m_map;
    std::vector<Listed> m_listed;
    // Borrowed from the m_listed entry that has the signer role, so it lives only as long as that
    // list.
    PCCERT_CONTEXT m_signer = nullptr;
};

// Reads four bytes, lowest first, whatever the machine's byte order: 02 00 00 00 gives 2, the
// signer. A missing value or one of another length has no role code.
std::optional<uint32_t> RoleCode(const mv_crypt::Blob* role) {
    if (!role || role->Length() != sizeof(uint32_t)) return std::nullopt;
    const uint8_t* bytes = role->bytes.data();
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

bool CTrustBundleReader::Load(const wchar_t* path, std::string_view signerKey) {
    if (FAILED(mv_crypt::ReadFileBytes(path, m_encoded))) return false;
    m_message = mv_crypt::DecodeMessage(m_encoded.get());
    if (!m_message) return false;
    const mv_crypt::BlobPtr map =
        mv_crypt::GetUnsignedAttribute(m_message.Get(), CTrustStore::kBundleMapAttribute, true);
    if (!map) return false;
    mv_crypt::ParseAttrMap(map.get(), m_map);
    // FindListedCertificates sets m_signer, so it must run before the signature check that uses
    // it.
    if (m_map.empty() || !FindListedCertificates() || !m_signer) return false;
    if (!VerifySignedData(m_encoded->Span(), false, {}, m_signer).valid) return false;
    // PublicKeyText gives empty text when it fails, so an empty signerKey is refused first and
    // cannot equal a failure. Until this comparison the signer is named only by the bundle itself.
    return DigestMatchesContent() && !signerKey.empty() && PublicKeyText(m_signer) == signerKey;
}

bool CTrustBundleReader::FindListedCertificates() {
    const Win::UniqueCertificateStore store(CertOpenStore(CERT_STORE_PROV_MSG, kEncoding, 0, 0, m_message.Get()));
    if (!store) return false;
    std::vector<std::pair<std::wstring, PCCERT_CONTEXT>> certificates;
    for (PCCERT_CONTEXT certificate = nullptr;
         (certificate = CertEnumCertificatesInStore(store.Get(), certificate)) != nullptr;) {
        // Enumeration frees the context that is handed back to it, so each certificate kept needs
        // its own duplicate, which is freed at the end of this method.
        certificates.emplace_back(DisplayName(certificate), CertDuplicateCertificateContext(certificate));
    }
    bool complete = true;
    // Certificates are matched to map keys by display name; when two share a name, the first one
    // enumerated is taken. m_listed follows the map's order, on which the digest depends.
    for (const auto& [key, role] : m_map) {
        const std::wstring name = Win::FromAnsi(key);
        const auto found = std::ranges::find(certificates, name, &std::pair<std::wstring, PCCERT_CONTEXT>::first);
        if (found == certificates.end()) {
            complete = false;
            break;
        }
        Listed listed{Win::DuplicateCertificate(found->second), role.get()};
        if (RoleCode(role.get()) == static_cast<uint32_t>(CTrustStore::BundleRole::Signer))
            m_signer = listed.certificate.Get();
        m_listed.push_back(std::move(listed));
    }
    for (auto& entry : certificates)
        CertFreeCertificateContext(entry.second);
    return complete;
}

bool CTrustBundleReader::DigestMatchesContent() const {
    const mv_crypt::BlobPtr serialised = mv_crypt::GetAttrMapBuf(m_map);
    if (!serialised) return false;
    std::vector<ByteSpan> pieces{serialised->Span()};
    for (const Listed& listed : m_listed) {
        pieces.emplace_back(listed.certificate.Get()->pbCertEncoded, listed.certificate.Get()->cbCertEncoded);
    }
    const Bytes digest = Digest(CALG_SHA1, pieces);
    const mv_crypt::BlobPtr content = mv_crypt::CryptMsgGetParam(CMSG_CONTENT_PARAM, m_message.Get());
    // An empty digest is refused by itself, for it would equal an empty content.
    return !digest.empty() && content && content->bytes == digest;
}

void CTrustBundleReader::FillStores(HCERTSTORE roots, HCERTSTORE intermediates) const {
    for (const Listed& listed : m_listed) {
        const std::optional<uint32_t> role = RoleCode(listed.role);
        if (!role) continue;
        HCERTSTORE target = nullptr;
        switch (static_cast<CTrustStore::BundleRole>(*role)) {
            case CTrustStore::BundleRole::Root: target = roots; break;
            case CTrustStore::BundleRole::Signer:
            case CTrustStore::BundleRole::Listed: break;
            // Values that the enumeration does not name land here too: a role of 7 is stored as an
            // intermediate.
            default: target = intermediates; break;
        }
        if (target)
            CertAddCertificateContextToStore(target, listed.certificate.Get(), CERT_STORE_ADD_REPLACE_EXISTING,
                                             nullptr);
    }
}

/// What basicConstraints says of a certificate; nothing when it has no such extension or it cannot be read.
std::optional<CERT_BASIC_CONSTRAINTS2_INFO> BasicConstraints(PCCERT_CONTEXT certificate) {
    const CERT_INFO& info = *certificate->pCertInfo;
    const CERT_EXTENSION* extension = CertFindExtension(szOID_BASIC_CONSTRAINTS2, info.cExtension, info.rgExtension);
    // No extension gives nothing, which lets MayIssue accept an old root. An unreadable one gives
    // a zeroed structure, whose fCA is false, and so bars even a root.
    if (!extension) return std::nullopt;
    CERT_BASIC_CONSTRAINTS2_INFO constraints{};
    DWORD size = sizeof constraints;
    if (!CryptDecodeObject(kEncoding, X509_BASIC_CONSTRAINTS2, extension->Value.pbData, extension->Value.cbData, 0,
                           &constraints, &size)) {
        // Unreadable constraints allow nothing.
        return CERT_BASIC_CONSTRAINTS2_INFO{};
    }
    return constraints;
}

/// Whether the certificate's key usage, when it states one, allows any of `usages`.
bool KeyUsageAllows(PCCERT_CONTEXT certificate, BYTE usages) {
    BYTE stated = 0;
    // Without a stated usage there is no restriction. When one is stated, a single common bit is
    // enough: 0x06 allows 0x04, signing certificates, but not 0xC0, the two signature bits.
    if (!CertGetIntendedKeyUsage(kEncoding, certificate->pCertInfo, &stated, sizeof stated)) return true;
    return (stated & usages) != 0;
}

/// Whether `issuer` may issue a certificate above `below` certificate authorities of the chain: it is a
/// certificate authority whose path length allows that many below it, and whose key may sign certificates. A root
/// of the old form, without basicConstraints, is taken as the authority that it was made to be.
bool MayIssue(PCCERT_CONTEXT issuer, size_t below, bool isRoot) {
    const std::optional<CERT_BASIC_CONSTRAINTS2_INFO> constraints = BasicConstraints(issuer);
    if (!constraints) return isRoot;
    if (!constraints->fCA) return false;
    // With a path length of 0 only a below of 0 passes, so the issuer may sign the end certificate
    // but no further authority.
    if (constraints->fPathLenConstraint && below > constraints->dwPathLenConstraint) return false;
    return KeyUsageAllows(issuer, CERT_KEY_CERT_SIGN_KEY_USAGE);
}

Win::UniqueCertificateStore NewMemoryStore() {
    return Win::UniqueCertificateStore(
        CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
}

}  // namespace

std::string PublicKeyText(PCCERT_CONTEXT certificate) {
    if (!certificate) return {};
    const CRYPT_BIT_BLOB& key = certificate->pCertInfo->SubjectPublicKeyInfo.PublicKey;
    if (key.cbData == 0 || key.cbData > limits::kMegabyte) return {};
    // Base64 gives 4 characters for each 3 bytes or part of them, and EVP_EncodeBlock adds a null:
    // 270 bytes need 90 * 4 + 1 = 361. The call returns 360, without the null, and the text is cut
    // to that.
    std::string text((key.cbData + 2) / 3 * 4 + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), key.pbData, static_cast<int>(key.cbData));
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return text;
}

void CTrustStore::AddStore(HCERTSTORE store, bool isRoot) {
    if (!store) return;
    m_entries.push_back({Win::UniqueCertificateStore(CertDuplicateStore(store)), isRoot});
    // Roots come first so that the search can end at a root before it follows intermediates; the
    // stable sort keeps the order of addition within each kind.
    std::ranges::stable_sort(m_entries, [](const Entry& a, const Entry& b) { return a.isRoot && !b.isRoot; });
}

HRESULT CTrustStore::AddSystemStore(const wchar_t* name, bool isRoot) {
    const Win::UniqueCertificateStore store(CertOpenSystemStoreW(0, name));
    if (!store) {
        HRESULT result = S_OK;
        mv_crypt::LastErrorResult(result);
        return result;
    }
    AddStore(store.Get(), isRoot);
    return S_OK;
}

bool CTrustStore::AddSignedBundle(const wchar_t* path, std::string_view signerKey) {
    CTrustBundleReader reader;
    if (!path || !reader.Load(path, signerKey)) return false;
    const Win::UniqueCertificateStore roots = NewMemoryStore();
    const Win::UniqueCertificateStore intermediates = NewMemoryStore();
    // Both stores must exist before either is added, so a failure here leaves the list as it was.
    if (!roots || !intermediates) return false;
    reader.FillStores(roots.Get(), intermediates.Get());
    AddStore(intermediates.Get(), false);
    AddStore(roots.Get(), true);
    return true;
}

bool CTrustStore::IsTrusted(PCCERT_CONTEXT certificate, const FILETIME* at) const {
    // The end of the chain signs documents and time stamps.
    if (!certificate || !KeyUsageAllows(certificate, CERT_DIGITAL_SIGNATURE_KEY_USAGE | CERT_NON_REPUDIATION_KEY_USAGE))
        return false;
    FILETIME time{};
    if (at) {
        time = *at;
    } else {
        GetSystemTimeAsFileTime(&time);
    }
    std::vector<PCCERT_CONTEXT> chain;
    return IsTrusted(certificate, time, chain);
}

bool CTrustStore::IsTrusted(PCCERT_CONTEXT certificate, const FILETIME& at, std::vector<PCCERT_CONTEXT>& chain) const {
    // The depth limit bounds the recursion, whatever the stores hold.
    if (!certificate || m_entries.empty() || chain.size() >= limits::kCertificateChainDepth) return false;
    // Checked here rather than by the issuer search, which knows only the present moment.
    FILETIME time = at;
    if (CertVerifyTimeValidity(&time, certificate->pCertInfo) != 0) return false;
    chain.push_back(certificate);
    bool trusted = false;
    for (const Entry& entry : m_entries) {
        // Asks for the certificate's signature to be checked with the issuer's key. The call
        // clears the flag when that succeeds, so anything left in flags afterwards is a failure.
        DWORD flags = CERT_STORE_SIGNATURE_FLAG;
        const Win::UniqueCertificate issuer(
            CertGetIssuerCertificateFromStore(entry.store.Get(), certificate, nullptr, &flags));
        // The certificate authorities between the issuer and the end of the chain.
        const size_t below = chain.size() - 1;
        if (!issuer || flags != 0 || !MayIssue(issuer.Get(), below, entry.isRoot)) continue;
        if (entry.isRoot) {
            trusted = true;
        } else {
            // Authorities that certify each other would lead the search round in a circle, so an
            // issuer already on the chain is not followed.
            const bool onChain = std::ranges::any_of(chain, [&](PCCERT_CONTEXT link) {
                return CertCompareCertificate(kEncoding, link->pCertInfo, issuer.Get()->pCertInfo);
            });
            trusted = !onChain && IsTrusted(issuer.Get(), at, chain);
        }
        if (trusted) break;
    }
    // Removed on both outcomes, because the caller goes on to other stores and counts the
    // authorities from the chain's length.
    chain.pop_back();
    return trusted;
}

}  // namespace PDF
