/*
 * Manages the value dictionary of a signature field and reports how the signature stands.
 * PrepareSignature puts a fresh value into /V, holds the certificate and sets the flags that mark
 * the field for signing at the next save; it computes no signature itself. The status methods
 * condense the flags in m_state, which verification also writes, into codes and a picture index.
 * The free functions inspect certificates, read the signing time and collect the signature
 * controls of the loaded pages.
 */
#include "dom/controls/Signature.h"

#include <array>
#include <cstring>
#include <utility>

#include "document/Document.h"
#include "document/FormatInfo.h"
#include "document/PageList.h"
#include "dom/controls/SignatureTrust.h"
#include "objects/Date.h"
#include "objects/Objects.h"
#include "pages/Page.h"

namespace PDF::DOM::Controls {
namespace {

using Annotations::AnnotationType;

// One row serves both directions: PrepareSignature goes from kind to names, GetSubFilterKind from
// /SubFilter back to the kind. The filter is written but not consulted on reading.
struct KindNames {
    SignatureKind kind;
    std::string_view filter;
    std::string_view subFilter;
};

constexpr std::array kKindNames{
    KindNames{SignatureKind::RawRsa, "Adobe.PPKLite", "adbe.x509.rsa_sha1"},
    KindNames{SignatureKind::DigestMessage, "Adobe.PPKMS", "adbe.pkcs7.sha1"},
    KindNames{SignatureKind::Detached, "Adobe.PPKLite", "adbe.pkcs7.detached"},
};

/// What the host's tools write in front of a key that they keep in the certificate.
constexpr std::array<std::string_view, 3> kStoredKeyMarkers{
    "MvXtotfjcCkpHrr4ULU5T19-647E-92X5-XW4X-04301W4641PW",
    "MvZtmyrwsSygLlx9NJD1Q92-490L-83Y6-KS3Q-44866J4385NF",
    "MvStewuhvHdqHcr3ZZK2U06-340L-56W8-NT9X-57727A2565AT",
};
// Shared by all the markers, 15 characters and a 36-character GUID, so one prefix length serves
// for comparing with each. A marker of another length would never match.
constexpr size_t kStoredKeyMarkerLength = 51;

/// The entries of an old value that a new one keeps.
constexpr std::array<std::string_view, 4> kKeptEntries{"Location", "Reason", "ContactInfo", "M"};

// A null buffer asks only for the size, which is enough to learn that the property exists. The key
// itself is not opened.
bool HasKeyProviderInfo(PCCERT_CONTEXT certificate) {
    DWORD size = 0;
    return CertGetCertificateContextProperty(certificate, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size) != FALSE;
}

bool CanAcquirePrivateKey(PCCERT_CONTEXT certificate) {
    return static_cast<bool>(Win::CertificateKey(certificate));
}

}  // namespace

// With `create`, a /V of another type than a dictionary is replaced too. Null then means only that
// the control has no field.
CPDFDictionary* CPDFSignature::GetSignatureDictionary(bool create) const {
    CPDFDictionary* field = GetField(false);
    if (!field) return nullptr;
    if (CPDFDictionary* value = field->GetDictionary("V")) return value;
    if (!create) return nullptr;
    auto* value = GetDocument().New<CPDFDictionary>();
    field->SetReference("V", value);
    return value;
}

std::wstring CPDFSignature::GetValueText(std::string_view key) const {
    const CPDFDictionary* value = GetSignatureDictionary(false);
    return value && value->GetString(key) ? value->GetText(key) : std::wstring();
}

// Without a field there is nowhere to keep the text, and it is dropped silently.
void CPDFSignature::SetValueText(std::string_view key, std::wstring_view text) {
    if (CPDFDictionary* value = GetSignatureDictionary(true)) value->SetText(key, text);
}

std::wstring CPDFSignature::GetName() const {
    return GetValueText("Name");
}
std::wstring CPDFSignature::GetLocation() const {
    return GetValueText("Location");
}
void CPDFSignature::SetLocation(std::wstring_view text) {
    SetValueText("Location", text);
}
std::wstring CPDFSignature::GetReason() const {
    return GetValueText("Reason");
}
void CPDFSignature::SetReason(std::wstring_view text) {
    SetValueText("Reason", text);
}
std::wstring CPDFSignature::GetContactInfo() const {
    return GetValueText("ContactInfo");
}
void CPDFSignature::SetContactInfo(std::wstring_view text) {
    SetValueText("ContactInfo", text);
}

SYSTEMTIME CPDFSignature::GetSigningTime() const {
    const CPDFDictionary* value = GetSignatureDictionary(false);
    return value ? ReadSigningTime(*value) : SYSTEMTIME{};
}

// Narrower than what Verify accepts: "adbe.x509.rsa_md5" is checked there but gives None here, as
// it has no row in the table.
SignatureKind CPDFSignature::GetSubFilterKind() const {
    const CPDFDictionary* value = GetSignatureDictionary(false);
    if (!value || !value->GetName("SubFilter")) return SignatureKind::None;
    const std::string_view name = value->GetNameOr("SubFilter");
    for (const KindNames& names : kKindNames) {
        if (names.subFilter == name) return names.kind;
    }
    return SignatureKind::None;
}

bool CPDFSignature::PrepareSignature(PCCERT_CONTEXT certificate, SignatureKind kind) {
    // Letting go leaves /V and the other flags as they are; only the certificate and the wish to
    // sign are withdrawn.
    if (!certificate) {
        m_certificate.Reset();
        m_state.signOnSave = false;
        return true;
    }
    // One route to the key is enough, and the later ones are tried only when the earlier ones
    // fail. The first result is kept because the state records it.
    const bool keyInProperty = HasStoredPrivateKey(certificate);
    if (!keyInProperty && !HasKeyProviderInfo(certificate) && !CanAcquirePrivateKey(certificate)) return false;
    // A refused certificate leaves the one held so far in place.
    CPDFDictionary* field = GetField(false);
    if (!field) return false;
    // Taken before the held one is let go: the certificate given may be that one, and its last reference.
    Win::UniqueCertificate taken = Win::DuplicateCertificate(certificate);
    if (!taken) return false;
    m_state.keyInCertificateProperty = keyInProperty;
    m_certificate = std::move(taken);
    // What a verification left undecided is all set anew below.
    m_deferred.reset();

    // Fetched before /V is pointed at the new value, after which the field no longer leads to the
    // old one.
    const CPDFDictionary* old = field->GetDictionary("V");
    auto* value = GetDocument().New<CPDFSignatureDictionary>(m_widget);
    if (old) {
        for (std::string_view key : kKeptEntries) {
            if (CPDFString* text = old->GetString(key)) value->SetKey(key, text);
        }
    }
    field->SetReference("V", value);

    // With isSigned cleared, GetStatus answers Unsigned until a save signs the field. The time
    // stamp server and its login are settings, not findings, and stay.
    m_state.trusted = false;
    m_state.ownCertificate = true;
    m_state.signOnSave = true;
    m_state.isSigned = false;
    m_state.valid = false;
    m_state.changedAfterSigning = false;
    m_state.timeStampStatus = TimeStampStatus::None;
    m_state.timeStampTime = {};
    // Checked at once, unlike after a verification, so nothing is left in m_deferred to overwrite
    // this result later.
    CheckCertificateTrust(m_certificate.Get(), m_state.trustChecked, m_state.trusted);

    value->SetName("Type", "Sig");
    value->SetText("Name", GetCertificateDisplayName(m_certificate.Get()));
    // A time taken over from the old value stands; only without one does the local time go in.
    if (!value->GetString("M")) {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        value->SetText("M", FormatDate(now));
    }
    // A kind without a row, such as None, leaves both names unset.
    for (const KindNames& names : kKindNames) {
        if (names.kind != kind) continue;
        value->SetName("Filter", names.filter);
        value->SetName("SubFilter", names.subFilter);
    }
    GetDocument().DisableLinearizationIfSigned();
    return true;
}

// The first test that applies decides, so a certifying signature with later changes is Changed,
// not Certified. None of these flags depends on the trust store, so no deferred check has to be
// settled here.
SignatureStatus CPDFSignature::GetStatus() const {
    if (!m_state.isSigned) return SignatureStatus::Unsigned;
    if (!m_state.valid) return SignatureStatus::Invalid;
    if (m_state.changedAfterSigning) return SignatureStatus::Changed;
    return m_state.docMdp ? SignatureStatus::Certified : SignatureStatus::Valid;
}

CertificateStatus CPDFSignature::GetCertificateStatus() const {
    if (!m_certificate) return CertificateStatus::None;
    // Must come before the flags are read: while a check is pending, trustChecked is already set
    // and trusted is still false, which would read as NotTrusted.
    SettleTrustChecks();
    if (!m_state.trustChecked) return CertificateStatus::NotChecked;
    if (!m_state.trusted) return CertificateStatus::NotTrusted;
    return m_state.ownCertificate ? CertificateStatus::OwnTrusted : CertificateStatus::Trusted;
}

// Combines both statuses. Valid with a trusted certificate gives 3, with an untrusted one 6;
// Changed gives 4 or 7 likewise. A valid signature without a certificate falls through to the last
// line as well.
int CPDFSignature::GetOverlayIndex() const {
    const SignatureStatus status = GetStatus();
    const CertificateStatus certificate = GetCertificateStatus();
    if (status == SignatureStatus::Unsigned) return 1;
    if (status == SignatureStatus::Invalid || certificate == CertificateStatus::NotChecked) return 2;
    if (certificate == CertificateStatus::Trusted || certificate == CertificateStatus::OwnTrusted) {
        switch (status) {
            case SignatureStatus::Valid: return 3;
            case SignatureStatus::Changed: return 4;
            // Only Certified arrives here, as Unsigned and Invalid have returned above.
            default: return 5;
        }
    }
    return status == SignatureStatus::Changed ? 7 : 6;
}

void CPDFSignature::SetTimeStampServer(const wchar_t* server, const wchar_t* user, const wchar_t* password) {
    if (!server) {
        m_state.timeStampEnabled = false;
        return;
    }
    m_state.timeStampServer = server;
    // The suffix belonged to the previous server and would otherwise be appended to the new
    // address.
    m_state.timeStampServerSuffix.clear();
    m_state.timeStampUser = user ? user : L"";
    m_state.timeStampPassword = password ? password : L"";
    m_state.timeStampEnabled = true;
}

bool IsStoredKeyMarker(ByteSpan property) {
    // Exactly 51 bytes would be a marker with no key behind it, so at least 52 are needed. The
    // test also keeps first() within the property.
    if (property.size() <= kStoredKeyMarkerLength) return false;
    const std::string_view marker = AsText(property.first(kStoredKeyMarkerLength));
    return std::ranges::find(kStoredKeyMarkers, marker) != kStoredKeyMarkers.end();
}

bool HasStoredPrivateKey(PCCERT_CONTEXT certificate) {
    if (!certificate) return false;
    DWORD size = 0;
    // Asks for the size first and fetches the bytes second; a failure of either call counts as no
    // stored key.
    if (!CertGetCertificateContextProperty(certificate, kStoredKeyProperty, nullptr, &size)) return false;
    Bytes property(size);
    if (!CertGetCertificateContextProperty(certificate, kStoredKeyProperty, property.data(), &size)) return false;
    property.resize(size);
    return IsStoredKeyMarker(property);
}

std::wstring GetCertificateDisplayName(PCCERT_CONTEXT certificate) {
    if (!certificate) return {};
    // The length includes the terminating null, so 1 means that there is no name. For "Test" it is
    // 5: the buffer needs all five, and the result is cut to 4.
    const DWORD length = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (length <= 1) return {};
    std::wstring name(length, L'\0');
    CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
    name.resize(length - 1);
    return name;
}

std::vector<CPDFSignature*> SignatureControlsOf(CPDFDocument& document) {
    std::vector<CPDFSignature*> signatures;
    // A page that is not loaded has no annotations.
    const CPageList& pages = document.GetPageList();
    for (size_t index = 0; index < pages.GetCount(); ++index) {
        const CPDFPage* page = pages.GetLoadedAt(index);
        const CPDFArray* annotations = page ? page->GetArray("Annots") : nullptr;
        if (!annotations) continue;
        for (CPDFObject* element : *annotations) {
            auto* widget = ResolveAs<CPDFAnnotation>(element);
            if (!widget || !widget->IsType(AnnotationType::Widget)) continue;
            // The cast yields null for a control of another kind and for a widget without one, so
            // both are passed over.
            if (auto* signature = dynamic_cast<CPDFSignature*>(ControlOf(*widget))) signatures.push_back(signature);
        }
    }
    return signatures;
}

SYSTEMTIME ReadSigningTime(const CPDFDictionary& value) {
    // An all-zero time has month 0, which no real date has, so callers can tell it from a date.
    return value.GetString("M") ? ParseDate(value.GetText("M")) : SYSTEMTIME{};
}

}  // namespace PDF::DOM::Controls
