#include "dom/controls/SignatureTrust.h"

#include "Common/Crypt/TrustStore.h"
#include "document/Library.h"
#include "resources/EngineResources.h"

namespace PDF::DOM::Controls {

void CheckCertificateTrust(PCCERT_CONTEXT certificate, bool& trustChecked, bool& trusted) {
    trustChecked = false;
    trusted = false;
    if (!certificate) return;
    trustChecked = true;
    CEngineResources& resources = CPDFLibrary::GetEngineResources();
    const auto lock = resources.Lock();
    const CTrustStore* store = resources.GetTrustStore();
    trusted = store && store->IsTrusted(certificate);
}

}  // namespace PDF::DOM::Controls
