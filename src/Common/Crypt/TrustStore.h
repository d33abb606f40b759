#pragma once

#include <string_view>
#include <vector>

#include "platform/Crypt.h"

namespace PDF {

/// The certificates that make a signature trusted: stores of roots and of intermediates, searched roots first.
/// The engine resources build one from the current user's "CA" and "Root" stores and the signed bundle
/// StdStore.dat. Its stores are read when it is built; the list of them never changes once built.
class CTrustStore {
public:
    /// Object identifier of the bundle's certificate map, an unsigned attribute of its signer.
    static constexpr const char* kBundleMapAttribute = "1.3.6.1.4.1.311.2.1.14";

    /// Roles of the certificates that a bundle's map lists.
    enum class BundleRole : uint32_t {
        Root = 1,
        /// Signs the bundle; it is not added to any store.
        Signer = 2,
        /// Takes part in the bundle's digest but is not added.
        Listed = 3,
        /// Any other value stands for an intermediate certificate.
        Intermediate = 4,
    };

    CTrustStore() = default;
    CTrustStore(const CTrustStore&) = delete;
    CTrustStore& operator=(const CTrustStore&) = delete;
    CTrustStore(CTrustStore&&) = default;
    CTrustStore& operator=(CTrustStore&&) = default;

    /// Adds the current user's system store `name`. Returns S_OK, or the error with which it could not be opened.
    HRESULT AddSystemStore(const wchar_t* name, bool isRoot);
    /// Adds the roots and intermediates of the bundle at `path` when it is signed by a certificate whose public key,
    /// in Base64, is `signerKey`. A missing, damaged or wrongly signed bundle adds nothing. Returns whether it was
    /// taken.
    bool AddSignedBundle(const wchar_t* path, std::string_view signerKey);
    /// Adds a store that the caller made; the trust store keeps a duplicate of the handle.
    void AddStore(HCERTSTORE store, bool isRoot);

    /// Whether `certificate` chains, through issuers whose signatures check and who were valid at their time of
    /// use, to a certificate of a root store. Each issuer must be a certificate authority (basicConstraints) whose
    /// path length allows the authorities below it and whose key usage, when stated, allows signing certificates;
    /// a root without basicConstraints counts as one. The key usage of `certificate`, when stated, must allow
    /// signatures. Each certificate below the root must be valid at `at`, or now when it is null. Revocation is not
    /// checked.
    bool IsTrusted(PCCERT_CONTEXT certificate, const FILETIME* at = nullptr) const;

    void Clear() { m_entries.clear(); }
    bool IsEmpty() const { return m_entries.empty(); }

private:
    struct Entry {
        Win::UniqueCertificateStore store;
        bool isRoot = false;
    };

    bool IsTrusted(PCCERT_CONTEXT certificate, const FILETIME& at, std::vector<PCCERT_CONTEXT>& chain) const;

    std::vector<Entry> m_entries;
};

/// The Base64 text of a certificate's public key, as the bundle's signer key is given.
std::string PublicKeyText(PCCERT_CONTEXT certificate);

}  // namespace PDF
