#pragma once

#include <optional>
#include <span>

#include "base/Bytes.h"
#include "platform/Crypt.h"

/// libcrypto's CMS code, for the steps that a CryptoAPI may lack: it reads the same DER messages.
namespace PDF::CmsFallback {

/// Whether signer 0 of `encoded` is good over `content` (the detached pieces, or the message's own content when
/// `detached` is false), digest included. With `onlySigner`, only that certificate may have signed. `signer`
/// receives the signer's certificate when the message verifies.
bool Verify(ByteSpan encoded, bool detached, std::span<const ByteSpan> content, PCCERT_CONTEXT onlySigner,
            Win::UniqueCertificate& signer);

/// `encoded` with an unsigned attribute of signer 0 added: `identifier` (dotted) with the DER value `value`.
std::optional<Bytes> AddUnsignedAttribute(ByteSpan encoded, const char* identifier, ByteSpan value);

}  // namespace PDF::CmsFallback
