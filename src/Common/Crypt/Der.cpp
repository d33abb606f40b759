#include "Common/Crypt/Der.h"

#include <array>

#include <string>

namespace PDF::Der {

namespace {

constexpr uint8_t kConstructedBit = 0x20;
constexpr uint8_t kTagNumberMask = 0x1F;
constexpr uint8_t kLongFormBit = 0x80;
/// More length bytes than this would not fit the sizes that we handle.
constexpr size_t kMaxLengthBytes = 4;
/// Tag numbers past this are not used by anything that we read.
constexpr uint32_t kMaxTagNumber = 0xFFFFFF;

/// PKIStatus values that come with a token.
constexpr int kGranted = 0;
constexpr int kGrantedWithMods = 1;

}  // namespace

std::optional<Element> Read(ByteSpan& rest) {
    size_t at = 0;
    auto next = [&]() -> std::optional<uint8_t> {
        if (at >= rest.size()) return std::nullopt;
        return rest[at++];
    };
    const auto first = next();
    if (!first) return std::nullopt;
    Element element;
    element.tagClass = static_cast<uint8_t>(*first >> 6);
    element.constructed = (*first & kConstructedBit) != 0;
    element.tag = *first & kTagNumberMask;
    if (element.tag == kTagNumberMask) {
        element.tag = 0;
        for (;;) {
            const auto byte = next();
            if (!byte || element.tag > (kMaxTagNumber >> 7)) return std::nullopt;
            element.tag = element.tag << 7 | (*byte & 0x7F);
            if (!(*byte & 0x80)) break;
        }
    }
    const auto lengthByte = next();
    if (!lengthByte) return std::nullopt;
    size_t length = *lengthByte;
    if (length & kLongFormBit) {
        const size_t count = length & ~size_t{kLongFormBit};
        // A count of 0 is the indefinite length, which DER does not allow.
        if (count == 0 || count > kMaxLengthBytes) return std::nullopt;
        length = 0;
        for (size_t i = 0; i < count; ++i) {
            const auto byte = next();
            if (!byte) return std::nullopt;
            if (length > (SIZE_MAX >> 8)) return std::nullopt;
            length = length << 8 | *byte;
        }
    }
    if (length > rest.size() - at) return std::nullopt;
    element.content = rest.subspan(at, length);
    element.whole = rest.first(at + length);
    rest = rest.subspan(at + length);
    return element;
}

std::optional<std::vector<Element>> Children(const Element& element) {
    if (!element.constructed) return std::nullopt;
    std::vector<Element> children;
    for (ByteSpan rest = element.content; !rest.empty();) {
        auto child = Read(rest);
        if (!child) return std::nullopt;
        children.push_back(*child);
    }
    return children;
}

Bytes TimeStampRequest(ByteSpan sha1Digest, ByteSpan nonce) {
    constexpr std::array<uint8_t, 18> kImprintHead = {0x02, 0x01, 0x01, 0x30, 0x21, 0x30, 0x09, 0x06, 0x05,
                                                      0x2B, 0x0E, 0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14};
    constexpr std::array<uint8_t, 3> kCertificateRequested = {0x01, 0x01, 0xFF};
    constexpr size_t kSha1Size = 20;
    constexpr size_t kLongestShortForm = 0x7F;
    const bool isShortest = nonce.size() < 2 || nonce[0] != 0 || (nonce[1] & 0x80) != 0;
    if (sha1Digest.size() != kSha1Size || nonce.empty() || (nonce[0] & 0x80) != 0 || !isShortest) return {};
    const size_t content = kImprintHead.size() + kSha1Size + 2 + nonce.size() + kCertificateRequested.size();
    if (content > kLongestShortForm) return {};
    Bytes request{static_cast<uint8_t>(Tag::Sequence) | kConstructedBit, static_cast<uint8_t>(content)};
    Append(request, kImprintHead);
    Append(request, sha1Digest);
    request.push_back(static_cast<uint8_t>(Tag::Integer));
    request.push_back(static_cast<uint8_t>(nonce.size()));
    Append(request, nonce);
    Append(request, kCertificateRequested);
    return request;
}

std::optional<ByteSpan> TimeStampToken(ByteSpan reply, size_t maxTokenSize) {
    ByteSpan rest = reply;
    const auto response = Read(rest);
    if (!response || !response->Is(Tag::Sequence)) return std::nullopt;
    const auto parts = Children(*response);
    if (!parts || parts->size() < 2 || !(*parts)[0].Is(Tag::Sequence)) return std::nullopt;
    const auto statusInfo = Children((*parts)[0]);
    if (!statusInfo || statusInfo->empty() || !statusInfo->front().Is(Tag::Integer)) return std::nullopt;
    const ByteSpan status = statusInfo->front().content;
    if (status.size() != 1 || (status[0] != kGranted && status[0] != kGrantedWithMods)) return std::nullopt;
    const Element& token = (*parts)[1];
    if (!token.Is(Tag::Sequence) || token.whole.size() > maxTokenSize) return std::nullopt;
    return token.whole;
}

std::optional<MessageImprint> ReadMessageImprint(ByteSpan tstInfo) {
    ByteSpan rest = tstInfo;
    const auto info = Read(rest);
    if (!info || !info->Is(Tag::Sequence)) return std::nullopt;
    const auto fields = Children(*info);
    // version, policy, messageImprint, ...
    constexpr size_t kImprintIndex = 2;
    if (!fields || fields->size() <= kImprintIndex || !(*fields)[kImprintIndex].Is(Tag::Sequence)) return std::nullopt;
    const auto imprint = Children((*fields)[kImprintIndex]);
    if (!imprint || imprint->size() != 2 || !(*imprint)[0].Is(Tag::Sequence) || !(*imprint)[1].Is(Tag::OctetString)) {
        return std::nullopt;
    }
    const auto algorithm = Children((*imprint)[0]);
    if (!algorithm || algorithm->empty() || !algorithm->front().Is(Tag::ObjectIdentifier)) return std::nullopt;
    MessageImprint result{ObjectIdentifierText(algorithm->front().content), (*imprint)[1].content};
    if (result.algorithm.empty()) return std::nullopt;
    return result;
}

std::optional<TstInfo> ReadTstInfo(ByteSpan tstInfo) {
    constexpr uint32_t kGeneralizedTime = 24;
    const std::optional<MessageImprint> imprint = ReadMessageImprint(tstInfo);
    if (!imprint) return std::nullopt;
    ByteSpan rest = tstInfo;
    const auto fields = Children(*Read(rest));
    // version, policy, messageImprint, serialNumber, genTime, then accuracy, ordering and nonce, each optional.
    constexpr size_t kTimeIndex = 4;
    if (!fields || fields->size() <= kTimeIndex) return std::nullopt;
    const Element& time = (*fields)[kTimeIndex];
    if (time.tagClass != 0 || time.constructed || time.tag != kGeneralizedTime) return std::nullopt;
    TstInfo info{*imprint, std::string(AsText(time.content)), {}};
    for (size_t at = kTimeIndex + 1; at < fields->size(); ++at) {
        if ((*fields)[at].Is(Tag::Integer)) {
            info.nonce = (*fields)[at].content;
            break;
        }
    }
    return info;
}

std::string ObjectIdentifierText(ByteSpan content) {
    if (content.empty() || (content.back() & 0x80)) return {};
    std::string text;
    uint64_t value = 0;
    bool first = true;
    for (const uint8_t byte : content) {
        if (value > (UINT64_MAX >> 7)) return {};
        value = value << 7 | (byte & 0x7F);
        if (byte & 0x80) continue;
        if (first) {
            const uint64_t arc = value < 40 ? 0 : value < 80 ? 1 : 2;
            text = std::to_string(arc) + '.' + std::to_string(value - arc * 40);
            first = false;
        } else {
            text += '.' + std::to_string(value);
        }
        value = 0;
    }
    return text;
}

}  // namespace PDF::Der
