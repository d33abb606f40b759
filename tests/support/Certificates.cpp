#include "support/Certificates.h"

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

}  // namespace

TestCertificates::TestCertificates(const ScratchFolder& folder, const Options& options) : m_folder(folder) {
    const std::string bits = std::to_string(options.signerBits);
    // The legacy algorithms of the PFX are those that every CryptoAPI reads.
    RunOrThrow(folder,
               "set -e\n"
               "openssl req -x509 -newkey rsa:2048 -nodes -keyout root.key -out root.pem -days 3650 -subj '/CN=" +
                   options.rootName +
                   "' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign\n"
                   "openssl req -newkey rsa:" +
                   bits + " -nodes -keyout signer.key -out signer.csr -subj '/CN=" + options.signerName +
                   "/O=Test'\n"
                   "printf 'keyUsage=critical,digitalSignature,nonRepudiation\\n' >signer.ext\n"
                   "openssl x509 -req -in signer.csr -CA root.pem -CAkey root.key -set_serial 2 -days 3650 "
                   "-extfile signer.ext -out signer.pem\n"
                   "openssl x509 -in signer.pem -outform DER -out signer.cer\n"
                   "openssl x509 -in root.pem -outform DER -out root.cer\n"
                   "openssl pkcs12 -export -in signer.pem -inkey signer.key -out signer.pfx -passout pass:test "
                   "-keypbe PBE-SHA1-3DES -certpbe PBE-SHA1-3DES -macalg sha1\n");
}

Win::UniqueCertificate TestCertificates::ImportSigner() const {
    const PDF::Bytes pfx = ReadBytes(m_folder, "signer.pfx");
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(pfx.size()), const_cast<BYTE*>(pfx.data())};
    Win::UniqueCertificateStore store(PFXImportCertStore(&blob, kPfxPassword, CRYPT_EXPORTABLE | CRYPT_USER_KEYSET));
    if (!store) throw std::runtime_error("cannot import signer.pfx");
    PCCERT_CONTEXT found = nullptr;
    while ((found = CertEnumCertificatesInStore(store.Get(), found)) != nullptr) {
        DWORD size = 0;
        // Ending the enumeration early leaves the context it stopped at to us.
        if (CertGetCertificateContextProperty(found, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size))
            return Win::UniqueCertificate(found);
    }
    throw std::runtime_error("signer.pfx holds no key");
}

PDF::Bytes TestCertificates::RootDer() const {
    return ReadBytes(m_folder, "root.cer");
}

PDF::Bytes TestCertificates::SignerDer() const {
    return ReadBytes(m_folder, "signer.cer");
}

Win::UniqueCertificate CertificateFromDer(PDF::ByteSpan der) {
    return Win::UniqueCertificate(CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, der.data(),
                                                               static_cast<DWORD>(der.size())));
}

}  // namespace Testing
