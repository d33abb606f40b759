#include "document/Document.h"
#include "document/FormatInfo.h"
#include "dom/controls/Signature.h"
#include "objects/Objects.h"

namespace PDF {

using DOM::Controls::CPDFSignature;
using DOM::Controls::CPDFSignatureDictionary;
using DOM::Controls::SignatureKind;

namespace {

bool IsToBeSigned(const CPDFSignature& signature) {
    // Whoever made a signature read from the file, one of the user's own certificates included, it stays as made.
    return signature.GetCertificate() && signature.GetState().signOnSave;
}

/// A signature made by an earlier save is made again with its own certificate, in the form it had.
void PrepareAgain(CPDFSignature& signature) {
    const Win::UniqueCertificate certificate = Win::DuplicateCertificate(signature.GetCertificate());
    const SignatureKind kind = signature.GetSubFilterKind();
    signature.PrepareSignature(certificate.Get(), kind == SignatureKind::None ? SignatureKind::DigestMessage : kind);
}

bool ReserveContents(CPDFSignature& signature) {
    const SignatureKind kind = signature.GetSubFilterKind();
    const uint32_t room =
        kind == SignatureKind::RawRsa ? signature.GetRawSignatureSize() : signature.GetMessageSignatureSize();
    auto* value = As<CPDFSignatureDictionary>(signature.GetSignatureDictionary(false));
    if (room == 0 || !value) return false;
    PCCERT_CONTEXT certificate = signature.GetCertificate();
    value->SetCertificate(certificate);
    value->SetKey("Contents", value->New<CPDFSignatureString>(std::string(room, '\0')));
    if (kind == SignatureKind::RawRsa) {
        const auto* der = reinterpret_cast<const char*>(certificate->pbCertEncoded);
        value->SetKey("Cert", value->New<CPDFString>(std::string_view(der, certificate->cbCertEncoded)));
    }
    return true;
}

}  // namespace

uint32_t CPDFDocument::PrepareSignatures(DOM::Controls::IPDFSignCallback* signer, bool incremental) {
    uint32_t count = 0;
    for (CPDFSignature* signature : DOM::Controls::SignatureControlsOf(*this)) {
        if (!IsToBeSigned(*signature) || (incremental && signature->GetState().isSigned)) continue;
        if (!signer || !signer->ShouldSign(*signature)) continue;
        if (signature->GetState().isSigned) PrepareAgain(*signature);
        if (signature->GetCertificate() && ReserveContents(*signature)) ++count;
    }
    return count;
}

void CPDFDocument::DisableLinearizationIfSigned() {
    for (CPDFSignature* signature : DOM::Controls::SignatureControlsOf(*this)) {
        if (!IsToBeSigned(*signature)) continue;
        GetFormat().SetLinearize(false);
        return;
    }
}

}  // namespace PDF
