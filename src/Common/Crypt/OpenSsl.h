/*
 * Ties libcrypto's objects to unique_ptr owners whose deleter type names the matching free
 * function, so that leaving a scope by any path releases them. An owner that holds null calls no
 * free function.
 */
#pragma once

#include <memory>

// After wincrypt.h, whose X509_NAME and similar macros libcrypto's headers then undo.
#include "platform/Crypt.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

/// Owners for libcrypto's objects.
namespace PDF::OpenSsl {

// Free is part of the type, so the deleter stores nothing and two owners with different free
// functions cannot be mixed up.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* object) const { Free(object); }
};

// Each certificate in the stack loses one reference here. A stack of pointers that others own must
// be a BorrowedCertificates instead, or those certificates would be released twice.
inline void FreeCertificates(STACK_OF(X509) * certificates) {
    sk_X509_pop_free(certificates, X509_free);
}

/// Frees the stack only; its certificates stay their owners'.
inline void FreeStack(STACK_OF(X509) * certificates) {
    sk_X509_free(certificates);
}

using Cms = std::unique_ptr<CMS_ContentInfo, Freer<CMS_ContentInfo, CMS_ContentInfo_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Certificates = std::unique_ptr<STACK_OF(X509), Freer<STACK_OF(X509), FreeCertificates>>;
using BorrowedCertificates = std::unique_ptr<STACK_OF(X509), Freer<STACK_OF(X509), FreeStack>>;
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX, EVP_MD_CTX_free>>;
using Object = std::unique_ptr<ASN1_OBJECT, Freer<ASN1_OBJECT, ASN1_OBJECT_free>>;
using BitString = std::unique_ptr<ASN1_BIT_STRING, Freer<ASN1_BIT_STRING, ASN1_BIT_STRING_free>>;

}  // namespace PDF::OpenSsl
