#pragma once

#include "platform/Crypt.h"

namespace PDF::DOM::Controls {

/// Clears both flags, then sets `trustChecked` when there is a certificate and `trusted` when it chains to a root
/// of the engine's trust store. Takes the engine resources' lock.
void CheckCertificateTrust(PCCERT_CONTEXT certificate, bool& trustChecked, bool& trusted);

}  // namespace PDF::DOM::Controls
