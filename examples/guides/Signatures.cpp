// The code of docs/guides/signatures.md.
#include <windows.h>

#include <wincrypt.h>

#include <mvpdf/Document.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/FormFields.h>
#include <mvpdf/Signatures.h>

#include <cstdio>
#include <string>

using namespace MV_PDF_LIB;

// [sign]
/// Asks the save to sign one field alone.
class SignField final : public ISignatureCallback {
public:
    explicit SignField(std::wstring name) : m_name(std::move(name)) {}
    bool ShouldSign(ISignatureInfo* signature) override { return m_name == signature->GetFullName(); }

private:
    std::wstring m_name;
};

/// Signs the signature field of that name with a certificate that comes with its private key, as one from the
/// user's "My" store does, and writes the signed document to `target`.
bool Sign(IDocument& document, const wchar_t* name, PCCERT_CONTEXT certificate, const wchar_t* target) {
    IFieldItem* field = document.GetFormFields()->Find(name);
    auto* signature = field ? dynamic_cast<ISignatureInfo*>(field->GetControls()->Get(0)) : nullptr;
    if (!signature) return false;
    signature->SetCertificate(certificate);
    // A kind other than the one chosen with the certificate needs a trusted certificate of the user's.
    if (signature->GetCertificateStatus() == kCertificateOwnTrusted)
        signature->SetSignatureKind(kSignatureKindPkcs7Detached);
    signature->SetReason(L"Approved");
    SignField callback(name);
    try {
        document.SaveToFile(target, nullptr, &callback);
    } catch (const IExceptionBadFormat&) {
        return false;  // the signature could not be made, and nothing was written
    }
    return signature->GetSignatureStatus() >= kSignatureChangedSinceSigning;
}
// [/sign]

void Verify(IDocument& document) {
    // [verify]
    IFormFields& fields = *document.GetFormFields();
    for (int32_t index = 0; index < fields.Count(); ++index) {
        IFieldControls& controls = *fields.Get(index)->GetControls();
        for (int32_t control = 0; control < controls.Count(); ++control) {
            auto* signature = dynamic_cast<ISignatureInfo*>(controls.Get(control));
            if (!signature || signature->GetSignatureStatus() == kSignatureNotSigned) continue;
            const bool intact = signature->GetSignatureStatus() >= kSignatureValid;
            // The signer is the subject of the certificate that made the signature; the value's /Name
            // (GetSignerName) is only what the file claims.
            wchar_t signer[256] = L"";
            if (const CERT_CONTEXT* certificate = signature->GetCertificate())
                CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, signer, 256);
            std::wprintf(L"%ls: signed by %ls, %ls\n", fields.Get(index)->GetFullName(), signer,
                         intact ? L"unchanged since" : L"not valid, or changed since");
        }
    }
    // [/verify]
}
