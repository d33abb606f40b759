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

/// A duplicate of `certificate` that the caller owns; null stays null.
inline UniqueCertificate DuplicateCertificate(PCCERT_CONTEXT certificate) {
    return UniqueCertificate(certificate ? CertDuplicateCertificateContext(certificate) : nullptr);
}

}  // namespace Win
