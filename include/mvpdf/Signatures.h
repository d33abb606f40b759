#pragma once

#include <mvpdf/FormFields.h>
#include <stdint.h>
#include <wincrypt.h>
#include <windows.h>

// Signature fields. A field is signed while the document is saved: the host gives the field a certificate whose
// private key it can reach, and answers true when the save's ISignatureCallback asks about the field. Signing
// digests with SHA-1.
namespace MV_PDF_LIB {

/// The form of a signature's /Contents (GetSignatureKind and SetSignatureKind).
enum PDF_SignatureKind : int32_t {
    kSignatureNone = -1,
    /// "adbe.x509.rsa_sha1": the raw RSA signature, with the signer's certificate in /Cert.
    kSignatureRawRsa = 0,
    /// "adbe.pkcs7.sha1": a signed message that holds the SHA-1 digest of the signed bytes.
    kSignatureDigestMessage = 1,
    /// "adbe.pkcs7.detached": a signed message over the signed bytes, which it leaves out.
    kSignatureDetached = 2,
};

/// GetSignatureStatus.
enum PDF_SignatureStatus : int32_t {
    kSignatureUnsigned = 0,
    kSignatureInvalid = 1,
    /// The signature checks, but the file was changed after it was signed.
    kSignatureChanged = 2,
    kSignatureValid = 3,
    /// Valid, and it certifies the document.
    kSignatureCertified = 4,
};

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

/// The kinds that a crypto provider is asked to sign, which differ from PDF_SignatureKind.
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

/// A signature field's widget. Texts returned stay valid until the same operation is called again.
struct ISignatureInfo : IFormControl {
    /// /Name of the value: who signed it.
    virtual const wchar_t* GetSignerName() = 0;
    virtual const wchar_t* GetReason() = 0;
    virtual void SetReason(const wchar_t* reason) = 0;
    virtual const wchar_t* GetLocation() = 0;
    virtual void SetLocation(const wchar_t* location) = 0;
    virtual const wchar_t* GetContactInfo() = 0;
    virtual void SetContactInfo(const wchar_t* contact) = 0;
    /// A PDF_SignatureStatus.
    virtual int32_t GetSignatureStatus() = 0;
    /// /M of the value, in local time; all zero without one.
    virtual SYSTEMTIME GetSigningTime() = 0;
    /// A PDF_SignatureKind.
    virtual int32_t GetSignatureKind() = 0;
    /// Prepares the field again, with the certificate already set, for a signature of this PDF_SignatureKind.
    virtual void SetSignatureKind(int32_t kind) = 0;
    /// A PDF_CertificateStatus.
    virtual int32_t GetCertificateStatus() = 0;
    /// The field's certificate, which stays the library's; null when it has none.
    virtual PCCERT_CONTEXT GetCertificate() = 0;
    /// Prepares the field to be signed with `certificate` at the next save; the library keeps a duplicate. The
    /// kind stays, except that none and the detached kind become the digest message kind. Null lets go of the
    /// certificate. A certificate without a private key that can be reached raises IExceptionBadFormat.
    virtual void SetCertificate(PCCERT_CONTEXT certificate) = 0;
    /// A PDF_TimeStampStatus.
    virtual int32_t GetTimeStampStatus() = 0;
    /// UTC. Raises IExceptionInvalidUse unless the time stamp is valid.
    virtual SYSTEMTIME GetTimeStampTime() = 0;
    /// An RFC 3161 server over HTTP to stamp the signature with when it is made; null turns stamps off. A stamp
    /// that fails leaves the signature without one.
    virtual void SetTimeStampServer(const wchar_t* server, const wchar_t* user, const wchar_t* password) = 0;
};

/// Asked by a save about each field that holds a certificate to sign with.
struct ISignatureCallback {
    /// True: the field is signed in this save.
    virtual bool ShouldSign(ISignatureInfo* signature) = 0;

protected:
    ~ISignatureCallback() = default;
};

}  // namespace MV_PDF_LIB
