#include "support/Certificates.h"

#include <cstring>
#include <stdexcept>

namespace Testing {
namespace {

void RunOrThrow(const ScratchFolder& folder, const std::string& command) {
    const CommandResult result = folder.Run(command);
    if (result.exitCode != 0) throw std::runtime_error("openssl failed: " + command + "\n" + result.err);
}

PDF::Bytes ReadBytes(const ScratchFolder& folder, std::string_view name) {
    return PDF::ToBytes(folder.Read(name));
}

/// Whether each number of a CryptoAPI private key blob (the modulus, the two primes, their exponents, the
/// coefficient and the private exponent) fills its field up to the field's top byte. Wine's PFX import copies every
/// number as though it filled its field, so a shorter one gets a stray top byte and the imported key signs wrongly:
/// about one random 2048-bit key in a hundred and fifty made signatures that never verify.
bool FillsEveryNumber(PDF::ByteSpan blob) {
    constexpr size_t kBitLengthAt = sizeof(BLOBHEADER) + sizeof(DWORD);
    constexpr size_t kNumbersAt = sizeof(BLOBHEADER) + sizeof(RSAPUBKEY);
    if (blob.size() < kNumbersAt) return false;
    DWORD bits = 0;
    std::memcpy(&bits, blob.data() + kBitLengthAt, sizeof bits);
    const size_t whole = (bits + 7) / 8;
    const size_t half = (bits + 15) / 16;
    const size_t lengths[] = {whole, half, half, half, half, half, whole};
    size_t at = kNumbersAt;
    for (const size_t length : lengths) {
        // Least significant byte first: the number's top byte ends its field.
        if (length == 0 || blob.size() < at + length || blob[at + length - 1] == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace

TestCertificates::TestCertificates(const ScratchFolder& folder, const Options& options) : m_folder(folder) {
    // The signer's key is one that every importer of signer.pfx keeps intact.
    constexpr int kKeyAttempts = 64;
    for (int attempt = 1;; ++attempt) {
        RunOrThrow(folder,
                   "openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:" + std::to_string(options.signerBits) +
                       " -out signer.key && openssl rsa -in signer.key -outform MSBLOB -out signer.blob");
        if (FillsEveryNumber(ReadBytes(folder, "signer.blob"))) break;
        if (attempt == kKeyAttempts) throw std::runtime_error("openssl made no key whose numbers fill their fields");
    }
    // The legacy algorithms of the PFX are those that every CryptoAPI reads.
    RunOrThrow(folder,
               "set -e\n"
               "openssl req -x509 -newkey rsa:2048 -nodes -keyout root.key -out root.pem -days 3650 -subj '/CN=" +
                   options.rootName +
                   "' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign\n"
                   "openssl req -new -key signer.key -out signer.csr -subj '/CN=" +
                   options.signerName +
                   "/O=Test'\n"
                   "printf 'keyUsage=critical,digitalSignature,nonRepudiation\\n' >signer.ext\n"
                   "openssl x509 -req -in signer.csr -CA root.pem -CAkey root.key -set_serial 2 -days 3650 "
                   "-extfile signer.ext -out signer.pem\n"
                   "openssl x509 -in signer.pem -outform DER -out signer.cer\n"
                   "openssl x509 -in root.pem -outform DER -out root.cer\n"
                   "openssl pkcs12 -export -in signer.pem -inkey signer.key -out signer.pfx -passout pass:test "
                   "-keypbe PBE-SHA1-3DES -certpbe PBE-SHA1-3DES -macalg sha1\n");
}

namespace {

/// The key under which the current user's "Root" store keeps `certificate`.
std::wstring RootStoreKey(PCCERT_CONTEXT certificate) {
    BYTE hash[20] = {};
    DWORD size = sizeof hash;
    if (!CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, hash, &size)) return {};
    std::wstring key = L"Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\";
    for (DWORD at = 0; at < size; ++at) {
        constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
        key += kDigits[hash[at] >> 4];
        key += kDigits[hash[at] & 15];
    }
    return key;
}

}  // namespace

TestCertificates::~TestCertificates() {
    if (m_trustedRoot) {
        const std::wstring key = RootStoreKey(m_trustedRoot.Get());
        if (!key.empty()) RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    }
    for (const std::wstring& container : m_containers) {
        HCRYPTPROV deleted = 0;
        CryptAcquireContextW(&deleted, container.c_str(), nullptr, PROV_RSA_FULL, CRYPT_DELETEKEYSET);
    }
}

Win::UniqueCertificate TestCertificates::ImportSigner() const {
    GUID guid{};
    wchar_t text[40] = {};
    if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 40) == 0) throw std::runtime_error("no GUID");
    std::wstring container = std::wstring(L"mvpdf-test-") + text;
    Win::UniqueCryptProvider provider;
    if (!CryptAcquireContextW(provider.Put(), container.c_str(), nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET))
        throw std::runtime_error("cannot make a key container");
    m_containers.push_back(container);
    const PDF::Bytes key = ReadBytes(m_folder, "signer.blob");
    Win::UniqueCryptKey imported;
    if (!CryptImportKey(provider.Get(), key.data(), static_cast<DWORD>(key.size()), 0, 0, imported.Put()))
        throw std::runtime_error("cannot import signer.blob");

    Win::UniqueCertificate certificate = CertificateFromDer(SignerDer());
    CRYPT_KEY_PROV_INFO info{};
    info.pwszContainerName = container.data();
    info.dwProvType = PROV_RSA_FULL;
    info.dwKeySpec = AT_KEYEXCHANGE;
    if (!certificate || !CertSetCertificateContextProperty(certificate.Get(), CERT_KEY_PROV_INFO_PROP_ID, 0, &info))
        throw std::runtime_error("cannot tie the signer to its key");
    return certificate;
}

std::string TestCertificates::Pdfsig(std::string_view arguments) const {
    // The NSS tools read the database's empty password from a file: asked at a prompt with no terminal, certutil
    // would ask again forever.
    if (!m_folder.Exists("nss")) {
        RunOrThrow(m_folder,
                   "mkdir nss && : >nss.pw && certutil -N -d sql:nss -f nss.pw && "
                   "certutil -A -d sql:nss -f nss.pw -n root -t CT,C,C -i root.pem");
    }
    return m_folder.Run("pdfsig -nssdir sql:nss " + std::string(arguments)).out;
}

PDF::Bytes TestCertificates::RootDer() const {
    return ReadBytes(m_folder, "root.cer");
}

void TestCertificates::TrustRoot() {
    // The root is written into the store's registry key directly: Wine writes back every certificate that a store
    // it closes holds, so adding or deleting through a store would bring back roots that tests running beside this
    // one removed.
    Win::UniqueCertificate root = CertificateFromDer(RootDer());
    const std::wstring key = root ? RootStoreKey(root.Get()) : std::wstring();
    DWORD size = 0;
    if (key.empty() || !CertSerializeCertificateStoreElement(root.Get(), 0, nullptr, &size))
        throw std::runtime_error("cannot trust the test root");
    std::vector<BYTE> blob(size);
    HKEY written = nullptr;
    if (!CertSerializeCertificateStoreElement(root.Get(), 0, blob.data(), &size) ||
        RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &written, nullptr) !=
            ERROR_SUCCESS)
        throw std::runtime_error("cannot trust the test root");
    const LSTATUS set = RegSetValueExW(written, L"Blob", 0, REG_BINARY, blob.data(), size);
    RegCloseKey(written);
    if (set != ERROR_SUCCESS) throw std::runtime_error("cannot trust the test root");
    m_trustedRoot = std::move(root);
}

PDF::Bytes TestCertificates::SignerDer() const {
    return ReadBytes(m_folder, "signer.cer");
}

Win::UniqueCertificate CertificateFromDer(PDF::ByteSpan der) {
    return Win::UniqueCertificate(CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, der.data(),
                                                               static_cast<DWORD>(der.size())));
}

}  // namespace Testing
