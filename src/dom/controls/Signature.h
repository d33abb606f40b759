#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Crypt/TimeStamp.h"
#include "document/save/PendingSignature.h"
#include "dom/controls/Control.h"
#include "platform/Crypt.h"

namespace MV_PDF_LIB {
struct ICryptoProvider;
}

namespace PDF {
class CSharedTrustStore;
}

// Signature fields: the control of a widget of a /FT /Sig field, and the value dictionary that a save signs.
namespace PDF::DOM::Controls {

/// The forms that a signature's /Contents takes, in the order of the /SubFilter names.
enum class SignatureKind : int {
    None = -1,
    /// "adbe.x509.rsa_sha1": the raw RSA signature of the SHA-1 digest in an OCTET STRING; /Cert holds the signer.
    RawRsa = 0,
    /// "adbe.pkcs7.sha1": a signed message whose content is the 20-byte SHA-1 digest.
    DigestMessage = 1,
    /// "adbe.pkcs7.detached": a signed message over the signed bytes themselves, without them.
    Detached = 2,
};

/// 0 not signed, 1 signed and not valid, 2 valid but changed after signing, 3 valid, 4 valid and certifying.
enum class SignatureStatus : int { Unsigned = 0, Invalid = 1, Changed = 2, Valid = 3, Certified = 4 };

/// 0 no certificate, 1 trust not checked, 2 not trusted, 3 trusted, 4 trusted and one of the user's own.
enum class CertificateStatus : int { None = 0, NotChecked = 1, NotTrusted = 2, Trusted = 3, OwnTrusted = 4 };

/// What the last verification found, or what the last save did.
struct SignatureState {
    /// The private key is kept by the host's crypto provider, in the certificate's property kStoredKeyProperty.
    bool keyInCertificateProperty = false;
    /// The field carries a whole signature, or was just signed.
    bool isSigned = false;
    /// The signature checks, or a value was made for it.
    bool valid = false;
    bool trustChecked = false;
    bool trusted = false;
    /// Bytes follow the signed ranges: a later update, or a later signature of the same save.
    bool changedAfterSigning = false;
    /// The certificate is one of the user's own, or was chosen to sign with.
    bool ownCertificate = false;
    /// The certificate was given to sign with at the next save (PrepareSignature); never so for a signature that
    /// was read from the file, whoever made it.
    bool signOnSave = false;
    bool docMdp = false;
    /// 1, 2 or 3; -1 for any other value read.
    int32_t docMdpPermission = 1;

    bool timeStampEnabled = false;
    std::wstring timeStampServer;
    std::wstring timeStampUser;
    std::wstring timeStampPassword;
    /// Appended to the server's address.
    std::wstring timeStampServerSuffix;
    TimeStampStatus timeStampStatus = TimeStampStatus::None;
    /// UTC; zero when unknown.
    SYSTEMTIME timeStampTime{};
};

/// What a verification leaves for the trust store to decide: the trust of the signer and the worth of the time
/// stamp. Opening the trust store can take longer than the rest of a verification, so they are decided when a result
/// that depends on them is first read, with the store that was current at the verification and at its moment.
struct DeferredTrustChecks {
    std::shared_ptr<CSharedTrustStore> trust;
    /// Certificates are judged valid or expired at this moment (UTC).
    FILETIME at{};
    /// The certificate whose trust is to be checked; null for none.
    Win::UniqueCertificate signer;
    /// The signed message whose time stamp is to be checked, as it was read.
    std::optional<Bytes> stampedMessage;
};

class CPDFSignature final : public CPDFControl {
public:
    explicit CPDFSignature(CPDFAnnotation& widget) : CPDFControl(widget) {}
    ControlKind GetKind() const override { return ControlKind::Signature; }
    bool NeedsAppearance() const override { return true; }
    int GetOverlayPicture() const override;

    /// The field's /V when it is a dictionary. With `create`, a missing one is made as an indirect object.
    CPDFDictionary* GetSignatureDictionary(bool create) const;

    std::wstring GetName() const;
    std::wstring GetLocation() const;
    void SetLocation(std::wstring_view text);
    std::wstring GetReason() const;
    void SetReason(std::wstring_view text);
    std::wstring GetContactInfo() const;
    void SetContactInfo(std::wstring_view text);
    /// /M of the value; zero without one.
    SYSTEMTIME GetSigningTime() const;
    /// By /SubFilter of the value; None for another name or none.
    SignatureKind GetSubFilterKind() const;

    /// Makes a new value for signing with `certificate` at the next save, keeping /Location, /Reason, /ContactInfo
    /// and /M of the old one. Null only lets go of the certificate. False when the certificate has no private key
    /// that can be reached, or when the control has no field.
    bool PrepareSignature(PCCERT_CONTEXT certificate, SignatureKind kind);

    /// Checks the signature of the value against `source`, the file that the document was read from (null when it
    /// has none), and keeps what it found. Returns whether the signature is valid.
    bool Verify(Stream* source);

    SignatureStatus GetStatus() const;
    CertificateStatus GetCertificateStatus() const;
    /// The picture that the status shows, 1 to 7.
    int GetOverlayIndex() const;
    /// Null `server` turns time stamps off and keeps the settings.
    void SetTimeStampServer(const wchar_t* server, const wchar_t* user, const wchar_t* password);

    /// Bytes to reserve in /Contents for the raw kind, and for the message kinds; 0 when the field cannot be signed.
    uint32_t GetRawSignatureSize() const;
    uint32_t GetMessageSignatureSize() const;

    PCCERT_CONTEXT GetCertificate() const { return m_certificate.Get(); }
    void SetCertificate(Win::UniqueCertificate certificate) { m_certificate = std::move(certificate); }
    /// The state, once the checks that the last verification deferred have been made.
    SignatureState& GetState() {
        SettleTrustChecks();
        return m_state;
    }
    const SignatureState& GetState() const {
        SettleTrustChecks();
        return m_state;
    }

private:
    std::wstring GetValueText(std::string_view key) const;
    void SetValueText(std::string_view key, std::wstring_view text);
    /// Sets trustChecked for the certificate, and leaves its trust and the worth of `stampedMessage`'s time stamp to
    /// be decided at their first read.
    void DeferTrustChecks(std::optional<Bytes> stampedMessage);
    /// Makes the deferred checks, if any, and keeps their results in the state.
    void SettleTrustChecks() const;

    Win::UniqueCertificate m_certificate;
    /// Both change when a deferred check is settled, which any read of the state may do.
    mutable SignatureState m_state;
    mutable std::optional<DeferredTrustChecks> m_deferred;
};

/// The value of a field that the next save signs: written with room for /ByteRange and /Contents, which are filled
/// in once the file is complete.
class CPDFSignatureDictionary final : public PendingSignature {
public:
    CPDFSignatureDictionary(ObjectStore& store, CPDFAnnotation& widget) : PendingSignature(store), m_widget(&widget) {}

    /// Keeps a duplicate of `certificate`; null lets go of the one held.
    void SetCertificate(PCCERT_CONTEXT certificate) { m_certificate = Win::DuplicateCertificate(certificate); }
    PCCERT_CONTEXT GetCertificate() const { return m_certificate.Get(); }

    void WriteUnsigned(FileWriter& output, uint32_t number, uint32_t generation) override;
    void WriteSignature(Stream& file, bool isLast) override;

    /// Where /Contents and the /ByteRange placeholder began in the target; -1 before they were written.
    int64_t GetContentsOffset() const { return m_contentsOffset; }
    int64_t GetByteRangeOffset() const { return m_byteRangeOffset; }

private:
    /// The control of the widget that prepared the value; null when the widget no longer has one.
    CPDFSignature* GetControl() const;

    Win::UniqueCertificate m_certificate;
    int64_t m_contentsOffset = -1;
    int64_t m_byteRangeOffset = -1;
    /// The control is reached through its widget, which lives as long as this dictionary does.
    CPDFAnnotation* m_widget;
};

/// Asked at a save about each field that holds a certificate of its own to sign with.
struct IPDFSignCallback {
    virtual bool ShouldSign(CPDFSignature& signature) = 0;

protected:
    ~IPDFSignCallback() = default;
};

/// The certificate property in which a host's tools may keep the private key.
inline constexpr DWORD kStoredKeyProperty = CERT_FIRST_USER_PROP_ID;

/// The property holds a key in one of the forms that the host's crypto provider reads.
bool HasStoredPrivateKey(PCCERT_CONTEXT certificate);
/// Whether the bytes of that property start with the marker of a form, and hold more than the marker.
bool IsStoredKeyMarker(ByteSpan property);
/// The certificate's simple display name; empty for null.
std::wstring GetCertificateDisplayName(PCCERT_CONTEXT certificate);
/// The signature controls of the document's pages, page by page in the order of their /Annots.
std::vector<CPDFSignature*> SignatureControlsOf(CPDFDocument& document);
/// /M of a signature value; zero when it is missing or no string.
SYSTEMTIME ReadSigningTime(const CPDFDictionary& value);
/// The host's crypto provider; null when the host installed none. Call it under the engine resources' lock.
MV_PDF_LIB::ICryptoProvider* GetCryptoProvider();
/// Feeds `count` bytes of `stream` from its position into `hash`, a piece at a time. False when the stream ends
/// early or the hash refuses them.
bool HashStreamBytes(HCRYPTHASH hash, Stream& stream, uint64_t count);

}  // namespace PDF::DOM::Controls
