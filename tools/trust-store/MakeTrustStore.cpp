// Makes the signed certificate bundle that the trust store reads beside the library, StdStore.dat:
//
//   make-trust-store OUT SIGNER-CERTIFICATE SIGNER-KEY [--root FILE | --intermediate FILE | --listed FILE]...
//
// Certificates are PEM or DER files, the key a PEM file. The library takes the bundle only when its build setting
// MVPDF_TRUST_BUNDLE_KEY holds the signer's public key, which this prints.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Common/Crypt/CryptTools.h"
#include "Common/Crypt/OpenSsl.h"
#include "Common/Crypt/TrustStore.h"

#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

namespace {

using PDF::CTrustStore;

using namespace PDF::OpenSsl;

// One certificate in three forms: the OpenSSL object that is embedded in the message, the DER
// bytes that are hashed, and the Windows context that its name is read from. The role ends up in
// the map under that name.
struct Listed {
    Certificate x509;
    PDF::Bytes der;
    Win::UniqueCertificate context;
    CTrustStore::BundleRole role;
};

Bio OpenFile(const wchar_t* path) {
    // BIO_CLOSE makes the BIO close the FILE when it is freed. A file that cannot be opened gives
    // an empty Bio, which callers test for.
    FILE* file = _wfopen(path, L"rb");
    return Bio(file ? BIO_new_fp(file, BIO_CLOSE) : nullptr);
}

Certificate ReadCertificate(const wchar_t* path) {
    Bio file = OpenFile(path);
    if (!file) return {};
    Certificate certificate(PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr));
    if (certificate) return certificate;
    // The PEM attempt has already read from the file, so it is opened again for DER to start at
    // the first byte.
    file = OpenFile(path);
    return Certificate(file ? d2i_X509_bio(file.get(), nullptr) : nullptr);
}

/// The map's key: the simple display name, in the ANSI code page as the reader expects.
std::string KeyOf(PCCERT_CONTEXT certificate) {
    wchar_t name[512] = {};
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, std::size(name));
    char key[1024] = {};
    // A name that cannot be converted gives an empty key, which wmain refuses.
    return WideToMultiByte(name, static_cast<int>(std::size(key)), CP_ACP, key) ? key : "";
}

bool AddCertificate(std::vector<Listed>& certificates, const wchar_t* path, CTrustStore::BundleRole role) {
    Listed certificate{ReadCertificate(path), {}, {}, role};
    if (!certificate.x509) {
        fwprintf(stderr, L"cannot read the certificate %ls\n", path);
        return false;
    }
    // Given a null pointer, i2d_X509 allocates the buffer itself, hence the OPENSSL_free once the
    // bytes are copied.
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate.x509.get(), &der);
    certificate.der.assign(der, der + length);
    OPENSSL_free(der);
    // Built from the same bytes that are hashed, so the name and the digest belong to one
    // encoding, whether the file was PEM or DER.
    certificate.context.Reset(CertCreateCertificateContext(
        X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, certificate.der.data(), static_cast<DWORD>(certificate.der.size())));
    certificates.push_back(std::move(certificate));
    return true;
}

// Four bytes, lowest first, whatever the byte order of the machine: a code of 0x0102 would give 02
// 01 00 00.
PDF::Bytes RoleBytes(CTrustStore::BundleRole role) {
    const auto code = static_cast<uint32_t>(role);
    return {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code >> 16),
            static_cast<uint8_t>(code >> 24)};
}

/// The signed content: SHA-1 of the serialised map and the certificates in key order.
PDF::Bytes BundleDigest(const mv_crypt::AttrMap& map, const std::vector<Listed>& certificates) {
    const mv_crypt::BlobPtr serialised = mv_crypt::GetAttrMapBuf(map);
    DigestContext context(EVP_MD_CTX_new());
    EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr);
    EVP_DigestUpdate(context.get(), serialised->bytes.data(), serialised->bytes.size());
    // The map decides the order, so the order of the options on the command line does not change
    // the digest. The inner loop can stop at the first match because wmain lets no two
    // certificates share a name.
    for (const auto& [key, role] : map) {
        for (const Listed& certificate : certificates) {
            if (KeyOf(certificate.context.Get()) != key) continue;
            EVP_DigestUpdate(context.get(), certificate.der.data(), certificate.der.size());
            break;
        }
    }
    // The buffer has room for the largest digest and is then cut to the size reported, 20 bytes
    // for SHA-1.
    PDF::Bytes digest(EVP_MAX_MD_SIZE);
    unsigned size = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &size);
    digest.resize(size);
    return digest;
}

// Builds the message in stages: an open structure holding all certificates, then the signer, then
// the map as an attribute, and last the signature over the digest. Returns false if adding the
// signer or the attribute, signing or writing fails.
bool WriteBundle(const wchar_t* path, X509* signer, EVP_PKEY* key, const std::vector<Listed>& certificates,
                 const mv_crypt::AttrMap& map) {
    const PDF::Bytes digest = BundleDigest(map, certificates);
    BorrowedCertificates all(sk_X509_new_null());
    // Pushing adds no reference, so the certificates still belong to the list, which has to
    // outlive the stack.
    for (const Listed& certificate : certificates)
        sk_X509_push(all.get(), certificate.x509.get());
    // CMS_PARTIAL keeps the structure open for the signer and the attribute until CMS_final.
    // CMS_BINARY keeps the digest from being treated as text, which would alter bytes that look
    // like line ends.
    constexpr unsigned kFlags = CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    Bio content(BIO_new_mem_buf(digest.data(), static_cast<int>(digest.size())));
    Cms cms(CMS_sign(nullptr, nullptr, all.get(), nullptr, kFlags));
    // CMS_NOCERTS because the signer's certificate is already in the stack, where wmain put it
    // first.
    CMS_SignerInfo* info = cms ? CMS_add1_signer(cms.get(), signer, key, EVP_sha1(), kFlags | CMS_NOCERTS) : nullptr;
    if (!info) return false;

    // The attribute is unsigned, but the digest starts from these same serialised bytes, so a
    // changed name or role no longer fits the signed digest.
    const mv_crypt::BlobPtr serialised = mv_crypt::GetAttrMapBuf(map);
    BitString bits(ASN1_BIT_STRING_new());
    ASN1_BIT_STRING_set(bits.get(), serialised->bytes.data(), static_cast<int>(serialised->bytes.size()));
    // Every byte counts, trailing zeros too: without this libcrypto would leave those out of the encoding.
    bits->flags = (bits->flags & ~0x07) | ASN1_STRING_FLAG_BITS_LEFT;
    // The 1 accepts only an identifier in dotted numbers, not a name.
    Object identifier(OBJ_txt2obj(CTrustStore::kBundleMapAttribute, 1));
    // A length of -1 tells libcrypto that the data is an ASN.1 object rather than raw bytes. It is
    // copied, so bits is still freed here.
    if (!CMS_unsigned_add1_attr_by_OBJ(info, identifier.get(), V_ASN1_BIT_STRING, bits.get(), -1)) return false;
    if (!CMS_final(cms.get(), content.get(), nullptr, kFlags)) return false;

    unsigned char* encoded = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &encoded);
    FILE* file = _wfopen(path, L"wb");
    // The length is tested before the write, as a failed encoding reports zero or less; a short
    // write counts as failure too.
    const bool written =
        file && length > 0 && fwrite(encoded, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
    if (file) fclose(file);
    OPENSSL_free(encoded);
    return written;
}

// Exit code 2 means a wrong command line, 1 a failure while reading, checking or writing.
int Usage() {
    fwprintf(stderr,
             L"make-trust-store OUT SIGNER-CERTIFICATE SIGNER-KEY "
             L"[--root FILE | --intermediate FILE | --listed FILE]...\n");
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The program name and three fixed arguments make four; what follows must come in pairs, so an
    // argc of 7 means an option without its file.
    if (argc < 4 || (argc - 4) % 2 != 0) return Usage();
    std::vector<Listed> certificates;
    // The signer goes in first: the calls to front() below rely on it.
    if (!AddCertificate(certificates, argv[2], CTrustStore::BundleRole::Signer)) return 1;
    Bio keyFile = OpenFile(argv[3]);
    const Key key(keyFile ? PEM_read_bio_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key) {
        fwprintf(stderr, L"cannot read the key %ls\n", argv[3]);
        return 1;
    }
    for (int at = 4; at < argc; at += 2) {
        const std::wstring option = argv[at];
        const CTrustStore::BundleRole role = option == L"--root"           ? CTrustStore::BundleRole::Root
                                             : option == L"--intermediate" ? CTrustStore::BundleRole::Intermediate
                                             : option == L"--listed"       ? CTrustStore::BundleRole::Listed
                                                                           : CTrustStore::BundleRole{};
        // The zero value stands for an unknown option, so no real role may have the code 0.
        if (role == CTrustStore::BundleRole{}) return Usage();
        if (!AddCertificate(certificates, argv[at + 1], role)) return 1;
    }
    mv_crypt::AttrMap map;
    for (const Listed& certificate : certificates) {
        const std::string name = KeyOf(certificate.context.Get());
        // The name is the map's key, so a second certificate of the same name would overwrite the
        // role of the first. This is checked before the output file is opened.
        if (name.empty() || map.contains(name)) {
            fwprintf(stderr, L"each certificate needs a name of its own\n");
            return 1;
        }
        map[name] = mv_crypt::MakeBlob(RoleBytes(certificate.role));
    }
    if (!WriteBundle(argv[1], certificates.front().x509.get(), key.get(), certificates, map)) {
        fwprintf(stderr, L"cannot write %ls\n", argv[1]);
        ERR_print_errors_fp(stderr);
        return 1;
    }
    // Standard output carries only the key, and only after the bundle is written; messages go to
    // stderr.
    wprintf(L"%hs\n", PDF::PublicKeyText(certificates.front().context.Get()).c_str());
    return 0;
}
