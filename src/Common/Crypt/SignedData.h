#pragma once

#include <span>

#include "base/Bytes.h"
#include "platform/Crypt.h"

namespace PDF {

/// What checking signer 0 of a signed-data message found.
struct SignerCheck {
    /// The signature is good, and the digest that it signs is the digest of the content.
    bool valid = false;
    /// The signer's certificate as the message carries it, also when the signature is not good; may be null.
    Win::UniqueCertificate signer;
};

/// Checks signer 0 of the DER signed-data message `encoded` over `content`: the pieces of the detached content, or,
/// when `detached` is false, the content inside the message. With `onlySigner`, the signer must be that
/// certificate. Never throws for anything the message holds.
///
/// CryptoAPI checks the signature. Where it has said yes, the digest that the signer's attributes carry is compared
/// with the content's own here, as not every CryptoAPI does so. Where it has said no, or the digest cannot be
/// made, libcrypto's CMS code decides.
SignerCheck VerifySignedData(ByteSpan encoded, bool detached, std::span<const ByteSpan> content,
                             PCCERT_CONTEXT onlySigner = nullptr);

/// The content inside an attached message. CryptoAPI gives the content of a type other than data either bare or
/// still inside its OCTET STRING; this is always the bare content. Empty when there is none.
Bytes InnerContent(HCRYPTMSG message);

/// The signer's certificate of signer 0, found in the message's own certificates without any check.
Win::UniqueCertificate FindSignerCertificate(HCRYPTMSG message);

/// Whether `signature` (most significant byte first, as in the file) is the RSA signature by `certificate` of
/// `digest`, made with the digest algorithm `algorithm`.
bool VerifyRsaDigest(PCCERT_CONTEXT certificate, ALG_ID algorithm, ByteSpan digest, ByteSpan signature);

/// The CryptoAPI algorithm of a digest's object identifier in dotted form; 0 when it has none.
ALG_ID DigestAlgorithmOf(const char* identifier);

/// The digest of the bytes of `pieces` one after another; empty when the algorithm is not at hand.
Bytes Digest(ALG_ID algorithm, std::span<const ByteSpan> pieces);

}  // namespace PDF
