#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"

/// The few DER structures of RFC 3161 that the time-stamp code reads and writes itself.
namespace PDF::Der {

enum class Tag : uint32_t {
    Integer = 2,
    BitString = 3,
    OctetString = 4,
    ObjectIdentifier = 6,
    Sequence = 16,
    Set = 17,
};

/// One element: its tag number, whether it is constructed, and its bytes.
struct Element {
    uint32_t tag = 0;
    /// The two class bits, 0 for universal and 2 for context-specific.
    uint8_t tagClass = 0;
    bool constructed = false;
    ByteSpan content;
    /// Header and content.
    ByteSpan whole;

    bool Is(Tag universal) const { return tagClass == 0 && tag == static_cast<uint32_t>(universal); }
};

/// Reads the element at the front of `rest` and moves `rest` past it. Nothing when the header is malformed, uses
/// the indefinite length, or claims more bytes than there are.
std::optional<Element> Read(ByteSpan& rest);

/// The elements inside a constructed element, in order; nothing when one of them is malformed.
std::optional<std::vector<Element>> Children(const Element& element);

/// The request for a token over a SHA-1 digest: version 1, the imprint, the nonce and a request for the authority's
/// certificate; no policy or extensions. `nonce` is the content of a positive INTEGER in its shortest form, of 1 to
/// 127 bytes; empty when the digest or the nonce is not of that form.
Bytes TimeStampRequest(ByteSpan sha1Digest, ByteSpan nonce);

/// The token of a reply: the ContentInfo that follows the PKIStatusInfo. Nothing unless the status is granted
/// (0) or granted with modifications (1), and the token is a SEQUENCE of at most `maxTokenSize` bytes.
std::optional<ByteSpan> TimeStampToken(ByteSpan reply, size_t maxTokenSize);

/// What a TSTInfo says it stamped.
struct MessageImprint {
    /// The digest algorithm's object identifier in dotted form.
    std::string algorithm;
    ByteSpan hashedMessage;
};

/// What a TSTInfo says: what it stamped, when, and the nonce of the request that it answers.
struct TstInfo {
    MessageImprint imprint;
    /// The characters of genTime, a GeneralizedTime in UTC: "YYYYMMDDhhmmss", perhaps a fraction, then "Z".
    std::string genTime;
    /// The content of the nonce INTEGER; empty when there is none.
    ByteSpan nonce;
};

std::optional<MessageImprint> ReadMessageImprint(ByteSpan tstInfo);
std::optional<TstInfo> ReadTstInfo(ByteSpan tstInfo);

/// The dotted form of an object identifier's content; empty when it is malformed.
std::string ObjectIdentifierText(ByteSpan content);

}  // namespace PDF::Der
