#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Bytes.h"
#include "platform/Windows.h"

#include <wincrypt.h>

namespace PDF {

class CTrustStore;

/// What a signature's time stamp (an RFC 3161 token, or an older counter-signature) is worth.
enum class TimeStampStatus : int32_t {
    /// No token or counter-signature, or one that cannot be read.
    None = 0,
    /// Present, but its signature does not check or it was made for another signature value.
    Invalid = 1,
    Valid = 2,
    /// Valid, and the authority's certificate chains to a trusted root. Counter-signatures never reach this.
    Trusted = 3,
};

/// Asks the time-stamp authority at `server` for a token over signer 0's signature value in the DER signed-data
/// message `signedData`, and attaches the token to that signer. HTTP and HTTPS are spoken; an address without a
/// scheme is taken as HTTP. `user` and `password` may be null; a login, given here or in the address, is sent only
/// over HTTPS, and an HTTP address with one is not asked at all. The token is taken only when the server answered
/// with success, granted it, and its token is one that verifies: signed by a certificate with the time-stamping
/// usage, over this very signature value, and for the nonce of this request. On success `signedData` becomes the
/// message with the token.
/// Never throws: any failure, of the network, the server or the reply, returns false and leaves `signedData` as
/// it was.
bool AddTimeStamp(Bytes& signedData, const wchar_t* server, const wchar_t* user, const wchar_t* password);

/// Checks the token or counter-signature of signer 0. `trust` may be null; then nothing reaches Trusted. The
/// authority's certificates must be valid at `at`, or now when it is null.
TimeStampStatus VerifyTimeStamp(HCRYPTMSG message, const CTrustStore* trust, const FILETIME* at = nullptr);

/// The time (UTC) that signer 0's token states, its genTime; zero when there is none.
FILETIME GetTimeStampTime(HCRYPTMSG message);

/// The pieces of the exchange, for the signing code and for tests.
namespace TimeStamps {

/// Eight random bytes for a request, as the content of a positive INTEGER; empty when no random bytes can be had.
Bytes MakeNonce();
/// The request for a token over signer 0 of `message`, with `nonce`; empty when the message has no signer.
Bytes BuildRequest(HCRYPTMSG message, ByteSpan nonce);
/// Posts `request` to `server` and returns the token of a reply that granted it; nothing on any failure.
std::optional<Bytes> PostRequest(ByteSpan request, const wchar_t* server, const wchar_t* user, const wchar_t* password);
/// Whether `token` is a token over the signature value of signer 0 of `message`.
bool IsTokenFor(ByteSpan token, HCRYPTMSG message);
/// `signedData` with `token` added to signer 0's unsigned attributes; nothing when it cannot be.
std::optional<Bytes> AttachToken(ByteSpan signedData, ByteSpan token);

}  // namespace TimeStamps

}  // namespace PDF
