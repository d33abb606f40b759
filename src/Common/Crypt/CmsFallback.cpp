#include "Common/Crypt/CmsFallback.h"

#include <climits>

#include <openssl/err.h>
#include <openssl/objects.h>

#include "Common/Crypt/OpenSsl.h"

namespace PDF::CmsFallback {

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

/// libcrypto keeps a queue of errors per thread; what it said about hostile input is of no further use.
struct ClearsErrors {
    ~ClearsErrors() { ERR_clear_error(); }
};

Win::UniqueCertificate CertificateOf(X509* certificate) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate, &der);
    if (length <= 0) return {};
    Win::UniqueCertificate context(CertCreateCertificateContext(kEncoding, der, static_cast<DWORD>(length)));
    OPENSSL_free(der);
    return context;
}

OpenSsl::Certificate X509Of(PCCERT_CONTEXT certificate) {
    const unsigned char* der = certificate->pbCertEncoded;
    return OpenSsl::Certificate(d2i_X509(nullptr, &der, static_cast<long>(certificate->cbCertEncoded)));
}

}  // namespace

bool Verify(ByteSpan encoded, bool detached, std::span<const ByteSpan> content, PCCERT_CONTEXT onlySigner,
            Win::UniqueCertificate& signer) {
    const ClearsErrors clears;
    const unsigned char* cursor = encoded.data();
    const OpenSsl::Cms cms(d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(encoded.size())));
    if (!cms || encoded.size() > LONG_MAX) return false;
    OpenSsl::Bio data;
    if (detached) {
        data.reset(BIO_new(BIO_s_mem()));
        if (!data) return false;
        for (const ByteSpan piece : content) {
            if (piece.size() > INT_MAX || BIO_write(data.get(), piece.data(), static_cast<int>(piece.size())) < 0)
                return false;
        }
    }
    unsigned flags = CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY;
    OpenSsl::Certificates given;
    if (onlySigner) {
        OpenSsl::Certificate only = X509Of(onlySigner);
        given.reset(sk_X509_new_null());
        if (!only || !given || !sk_X509_push(given.get(), only.get())) return false;
        static_cast<void>(only.release());
        flags |= CMS_NOINTERN;
    }
    const bool verified = CMS_verify(cms.get(), given.get(), nullptr, data.get(), nullptr, flags) == 1;
    if (verified) {
        STACK_OF(X509)* signers = CMS_get0_signers(cms.get());
        if (signers && sk_X509_num(signers) > 0) signer = CertificateOf(sk_X509_value(signers, 0));
        sk_X509_free(signers);
    }
    return verified;
}

std::optional<Bytes> AddUnsignedAttribute(ByteSpan encoded, const char* identifier, ByteSpan value) {
    const ClearsErrors clears;
    const unsigned char* cursor = encoded.data();
    const OpenSsl::Cms cms(d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(encoded.size())));
    if (!cms) return std::nullopt;
    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms.get());
    const OpenSsl::Object object(OBJ_txt2obj(identifier, 1));
    if (!signers || sk_CMS_SignerInfo_num(signers) < 1 || !object || value.size() > INT_MAX ||
        !CMS_unsigned_add1_attr_by_OBJ(sk_CMS_SignerInfo_value(signers, 0), object.get(), V_ASN1_SEQUENCE, value.data(),
                                       static_cast<int>(value.size()))) {
        return std::nullopt;
    }
    unsigned char* output = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &output);
    if (length <= 0) return std::nullopt;
    Bytes result(output, output + length);
    OPENSSL_free(output);
    return result;
}

}  // namespace PDF::CmsFallback
