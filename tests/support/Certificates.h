#pragma once

#include <string>
#include <vector>

#include "base/Bytes.h"
#include "platform/Crypt.h"
#include "support/ScratchFolder.h"

namespace Testing {

/// A root certificate and a signer that it issued, made by openssl in a test's scratch folder. The keys live only
/// there and in the key containers that importing makes, so no private key is ever part of the sources.
///
/// The folder holds root.pem and root.key (the root), signer.pem and signer.key (the signer, PEM), signer.cer and
/// root.cer (DER), signer.blob (the key as a CryptoAPI key blob) and signer.pfx, which holds the signer with its key
/// under `kPfxPassword`.
class TestCertificates {
public:
    struct Options {
        int signerBits = 2048;
        std::string signerName = "Test Signer";
        std::string rootName = "Test Root";
    };

    static constexpr const wchar_t* kPfxPassword = L"test";

    explicit TestCertificates(const ScratchFolder& folder) : TestCertificates(folder, Options{}) {}
    TestCertificates(const ScratchFolder& folder, const Options& options);
    /// Deletes the key containers that ImportSigner made.
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    /// The signer's certificate with its private key in a key container of its own, which
    /// CryptAcquireCertificatePrivateKey finds. (Importing signer.pfx would put every test's key into the user's one
    /// default container, where tests that run at the same time overwrite each other's.)
    Win::UniqueCertificate ImportSigner() const;

    /// What pdfsig prints about the signatures of a file of the folder, with the root trusted through an NSS
    /// database of the folder's own. `arguments` ends with the file's name.
    std::string Pdfsig(std::string_view arguments) const;

    PDF::Bytes RootDer() const;
    /// Puts the root into the current user's "Root" store, where the library and the programs that a test starts
    /// find it, until the fixture is destroyed.
    void TrustRoot();
    PDF::Bytes SignerDer() const;

    const ScratchFolder& Folder() const { return m_folder; }

private:
    const ScratchFolder& m_folder;
    mutable std::vector<std::wstring> m_containers;
    Win::UniqueCertificate m_trustedRoot;
};

/// A certificate context made from DER bytes, without any key.
Win::UniqueCertificate CertificateFromDer(PDF::ByteSpan der);

}  // namespace Testing
