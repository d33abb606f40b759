/*
 * Acquires a certificate's private key and settles which key pair to use, releasing the provider
 * only when the acquisition asked for that.
 */
#include "platform/Crypt.h"

namespace Win {
namespace {

bool HoldsKeyPair(HCRYPTPROV provider, DWORD keySpec) {
    UniqueCryptKey key;
    return CryptGetUserKey(provider, keySpec, key.Put()) != FALSE;
}

}  // namespace

CertificateKey::CertificateKey(PCCERT_CONTEXT certificate) {
    m_acquired = CryptAcquireCertificatePrivateKey(certificate, CRYPT_ACQUIRE_CACHE_FLAG, nullptr, &m_provider,
                                                   &m_keySpec, &m_mustFree) != FALSE;
    if (!m_acquired || m_keySpec == AT_KEYEXCHANGE || m_keySpec == AT_SIGNATURE) return;
    // The signature pair wins where the provider holds both; where it holds neither, the reported
    // key spec stays.
    for (const DWORD pair : {AT_SIGNATURE, AT_KEYEXCHANGE}) {
        if (!HoldsKeyPair(m_provider, pair)) continue;
        m_keySpec = pair;
        return;
    }
}

CertificateKey::~CertificateKey() {
    if (m_acquired && m_mustFree) CryptReleaseContext(m_provider, 0);
}

}  // namespace Win
