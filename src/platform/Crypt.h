#pragma once

#include "platform/Handles.h"

#include <wincrypt.h>

namespace Win {

namespace Closers {

inline void CertificateContext(PCCERT_CONTEXT certificate) {
    CertFreeCertificateContext(certificate);
}
inline void CertificateStore(HCERTSTORE store) {
    CertCloseStore(store, 0);
}
inline void CryptMessage(HCRYPTMSG message) {
    CryptMsgClose(message);
}
inline void CryptProvider(HCRYPTPROV provider) {
    CryptReleaseContext(provider, 0);
}
inline void CryptHash(HCRYPTHASH hash) {
    CryptDestroyHash(hash);
}
inline void CryptKey(HCRYPTKEY key) {
    CryptDestroyKey(key);
}

}  // namespace Closers

using UniqueCertificate = UniqueHandle<PCCERT_CONTEXT, Closers::CertificateContext>;
using UniqueCertificateStore = UniqueHandle<HCERTSTORE, Closers::CertificateStore>;
using UniqueCryptMessage = UniqueHandle<HCRYPTMSG, Closers::CryptMessage>;
using UniqueCryptProvider = UniqueHandle<HCRYPTPROV, Closers::CryptProvider>;
using UniqueCryptHash = UniqueHandle<HCRYPTHASH, Closers::CryptHash>;
using UniqueCryptKey = UniqueHandle<HCRYPTKEY, Closers::CryptKey>;

/// The private key of a certificate, as CryptAcquireCertificatePrivateKey hands it out, kept for as long as this
/// object lives.
class CertificateKey {
public:
    explicit CertificateKey(PCCERT_CONTEXT certificate);
    ~CertificateKey();
    CertificateKey(const CertificateKey&) = delete;
    CertificateKey& operator=(const CertificateKey&) = delete;

    explicit operator bool() const { return m_acquired; }
    HCRYPTPROV GetProvider() const { return m_provider; }
    /// The key pair that the provider holds for the certificate. Some systems name a key spec that is no single
    /// pair; the pair that the provider actually holds is taken then.
    DWORD GetKeySpec() const { return m_keySpec; }

private:
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE m_provider = 0;
    DWORD m_keySpec = 0;
    BOOL m_mustFree = FALSE;
    bool m_acquired = false;
};

/// A duplicate of `certificate` that the caller owns; null stays null.
inline UniqueCertificate DuplicateCertificate(PCCERT_CONTEXT certificate) {
    return UniqueCertificate(certificate ? CertDuplicateCertificateContext(certificate) : nullptr);
}

}  // namespace Win
