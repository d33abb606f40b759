#pragma once

#include <mvpdf/FormFields.h>
#include <stdint.h>
#include <wincrypt.h>
#include <windows.h>

// Signing. A field is signed while the document is saved: the host gives the field's ISignatureInfo a certificate
// whose private key it can reach, and answers true when the save's ISignatureCallback asks about the field. Signing
// digests with SHA-1.
namespace MV_PDF_LIB {

/// GetCertificateStatus.
enum PDF_CertificateStatus : int32_t {
    kCertificateNone = 0,
    kCertificateNotChecked = 1,
    kCertificateNotTrusted = 2,
    kCertificateTrusted = 3,
    /// Trusted, and one of the current user's own certificates.
    kCertificateOwnTrusted = 4,
};

/// GetTimeStampStatus.
enum PDF_TimeStampStatus : int32_t {
    kTimeStampNone = 0,
    kTimeStampInvalid = 1,
    kTimeStampValid = 2,
    /// Valid, from an authority that the trust store trusts.
    kTimeStampTrusted = 3,
};

/// The kinds that a crypto provider is asked to sign, which are numbered otherwise than PDF_SignatureKind.
enum PDF_ProviderKind : int32_t {
    kProviderDetached = 0,
    /// GetSignatureSize asks with this kind for both message kinds.
    kProviderDigestMessage = 1,
    kProviderRawRsa = 2,
};

/// A host's own signing, for certificates whose private key the host keeps in the certificate's first user
/// property (CERT_FIRST_USER_PROP_ID).
struct ICryptoProvider {
    /// Signs `hash`, a SHA-1 hash already fed with the signed bytes. The value is allocated with CoTaskMemAlloc;
    /// the library frees it. A message kind gives a PKCS#7 message, the raw kind the DER OCTET STRING of the RSA
    /// signature. False when nothing was signed.
    virtual bool Sign(HCRYPTHASH hash, PCCERT_CONTEXT certificate, BYTE** value, DWORD* length, int32_t kind) = 0;
    /// The bytes to reserve for a value of that kind; 0 when the provider cannot sign with the certificate.
    virtual uint32_t GetSignatureSize(PCCERT_CONTEXT certificate, int32_t kind) = 0;
    /// Whether `contents` is a valid signature of `hash` by the certificate.
    virtual bool VerifySignature(HCRYPTHASH hash, PCCERT_CONTEXT certificate, const BYTE* contents, DWORD length,
                                 int32_t kind) = 0;

protected:
    ~ICryptoProvider() = default;
};

/// What IDocuments::SetExternalSigner installs.
struct IExternalSigner {
    /// Null when the host has no provider to offer.
    virtual ICryptoProvider* GetCryptoProvider() = 0;

protected:
    ~IExternalSigner() = default;
};

/// Asked by a save about each field that holds a certificate to sign with.
struct ISignatureCallback {
    /// True: the field is signed in this save.
    virtual bool ShouldSign(ISignatureInfo* signature) = 0;

protected:
    ~ISignatureCallback() = default;
};

}  // namespace MV_PDF_LIB
