#pragma once

#include "platform/Crypt.h"

namespace PDF {
class CPDFDictionary;
class CPDFDocument;
class Stream;
}  // namespace PDF

namespace PDF::DOM::Controls {

class CPDFSignature;

/// Verifies every signature field of `document` against `source`, the file that it was opened from (null when it
/// has none), and leaves the results in the fields' controls.
void VerifySignatures(CPDFDocument& document, Stream* source);

/// The first signature reference of the field's value whose /TransformMethod is DocMDP; null without one.
CPDFDictionary* FindDocMDPReference(const CPDFSignature& control);
/// The same certificate from the current user's "MY" store, which knows its private key; null when it is not
/// there.
Win::UniqueCertificate FindOwnCertificate(PCCERT_CONTEXT certificate);
/// Whether the certificate's key is an elliptic-curve key, which the host's crypto provider checks.
bool HasEccPublicKey(PCCERT_CONTEXT certificate);

}  // namespace PDF::DOM::Controls
