#include "document/forms/SignatureCounter.h"

#include "dom/controls/Signature.h"
#include "objects/Objects.h"

namespace PDF {
namespace {

bool HoldsSignature(const CPDFDictionary& field) {
    if (GetFieldType(&field) != "Sig") return false;
    const auto* value = ResolveAs<CPDFDictionary>(GetFieldValue(&field));
    return value && value->GetName("SubFilter") && value->GetString("Contents") && value->GetArray("ByteRange");
}

}  // namespace

bool CFormSignatureCounter::Visit(CPDFDictionary& field, const std::wstring&, CPDFDictionary*) {
    auto* widget = DOM::Annotations::AsAnnotation(&field);
    if (!widget || !widget->IsType(DOM::Annotations::AnnotationType::Widget)) return true;
    const auto* signature = dynamic_cast<const DOM::Controls::CPDFSignature*>(DOM::Controls::ControlOf(*widget));
    if ((signature && signature->GetCertificate()) || HoldsSignature(field)) ++m_count;
    return true;
}

}  // namespace PDF
