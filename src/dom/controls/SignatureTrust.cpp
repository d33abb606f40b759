/*
 * Judges signer certificates and time stamps against the engine's trust store, either at once or
 * on first need. A verification ends in DeferTrustChecks, which stores what the judgement requires
 * in m_deferred; SettleTrustChecks later turns that into flags in m_state and empties it.
 */
#include "dom/controls/SignatureTrust.h"

#include "Common/Crypt/CryptTools.h"
#include "Common/Crypt/TrustStore.h"
#include "document/Library.h"
#include "dom/controls/Signature.h"
#include "resources/EngineResources.h"

namespace PDF::DOM::Controls {

void CheckCertificateTrust(PCCERT_CONTEXT certificate, bool& trustChecked, bool& trusted) {
    trustChecked = false;
    trusted = false;
    if (!certificate) return;
    trustChecked = true;
    CEngineResources& resources = CPDFLibrary::GetEngineResources();
    // Held until the function returns, so it covers the use of the store's pointer too.
    const auto lock = resources.Lock();
    const CTrustStore* store = resources.GetTrustStore();
    // Without a store the certificate counts as checked but not trusted.
    trusted = store && store->IsTrusted(certificate);
}

void CPDFSignature::DeferTrustChecks(std::optional<Bytes> stampedMessage) {
    // Set ahead of the check itself; trusted stays false until it is settled.
    m_state.trustChecked = static_cast<bool>(m_certificate);
    m_state.trusted = false;
    if (!m_certificate && !stampedMessage) return;
    DeferredTrustChecks checks;
    checks.trust = CPDFLibrary::GetEngineResources().ShareTrustStore();
    GetSystemTimeAsFileTime(&checks.at);
    // A reference of its own, so the control may change its certificate meanwhile.
    checks.signer = Win::DuplicateCertificate(m_certificate.Get());
    checks.stampedMessage = std::move(stampedMessage);
    m_deferred = std::move(checks);
}

void CPDFSignature::SettleTrustChecks() const {
    if (!m_deferred) return;
    // Refers into m_deferred, so the reset has to come last.
    const DeferredTrustChecks& checks = *m_deferred;
    const auto lock = CPDFLibrary::GetEngineResources().Lock();
    const CTrustStore& store = checks.trust->Get();
    // Without a stamped message, the present status is written back unchanged.
    TimeStampStatus timeStampStatus = m_state.timeStampStatus;
    if (checks.stampedMessage) {
        const mv_crypt::BlobPtr blob = mv_crypt::MakeBlob(*checks.stampedMessage);
        const Win::UniqueCryptMessage message = mv_crypt::DecodeMessage(blob.get());
        timeStampStatus = VerifyTimeStamp(message.Get(), &store, &checks.at);
    }
    const bool trusted = checks.signer ? store.IsTrusted(checks.signer.Get(), &checks.at) : m_state.trusted;
    // Kept until both are in: a check that throws leaves them pending, to be made again at the next read.
    m_state.timeStampStatus = timeStampStatus;
    m_state.trusted = trusted;
    m_deferred.reset();
}

}  // namespace PDF::DOM::Controls
