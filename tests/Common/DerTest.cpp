/*
 * Checks the DER reader and the time-stamp structures built on it with bytes written out as hex.
 * The tests cover the way out, a request made from digest and nonce, and the way back, the token
 * cut from a reply and the imprint, time and nonce read from a TSTInfo. Malformed input has to
 * give an empty result.
 */
#include <gtest/gtest.h>

#include "Common/Crypt/Der.h"

namespace PDF::Der {
namespace {

// Takes two digits at a time; a single digit left at the end is dropped.
Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (size_t at = 0; at + 1 < hex.size(); at += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
    }
    return bytes;
}

TEST(Der, TheRequestCarriesTheImprintAndTheNonce) {
    Bytes digest(20);
    for (size_t at = 0; at < digest.size(); ++at)
        digest[at] = static_cast<uint8_t>(at);
    const Bytes nonce = FromHex("4142434445464748");
    // The outer length 0x33 is 51: 3 bytes of version, 35 of imprint with the SHA-1 identifier, 10
    // of nonce and 3 for the flag that asks for the authority's certificate.
    EXPECT_EQ(TimeStampRequest(digest, nonce),
              FromHex("30330201013021300906052B0E03021A05000414000102030405060708090A0B0C0D0E0F10111213"
                      "020841424344454647480101FF"));
    // A SHA-1 digest has 20 bytes, so 32 are refused.
    EXPECT_TRUE(TimeStampRequest(Bytes(32), nonce).empty());
    EXPECT_TRUE(TimeStampRequest(digest, {}).empty());
    EXPECT_TRUE(TimeStampRequest(digest, FromHex("80")).empty()) << "negative";
    EXPECT_TRUE(TimeStampRequest(digest, FromHex("0001")).empty()) << "not the shortest form";
}

TEST(Der, ReadsOnlyWellFormedHeaders) {
    const struct {
        const char* hex;
        // The refused inputs are a value one byte short, an indefinite length, a length of five
        // bytes, a multi-byte tag, a length byte that is not there and no input at all. The last
        // case passes although its length of 1 is written in two bytes.
        bool readable;
    } kCases[] = {
        {"0403010203", true},      {"040401020304", true}, {"0404010203", false}, {"0480010200", false},
        {"0485FFFFFFFFFF", false}, {"1F", false},          {"0481", false},       {"", false},
        {"3082000100", true},
    };
    for (const auto& test : kCases) {
        const Bytes bytes = FromHex(test.hex);
        ByteSpan rest = bytes;
        EXPECT_EQ(Read(rest).has_value(), test.readable) << test.hex;
    }
}

/// A reply of this status with a token of `tokenSize` bytes (a SEQUENCE of zeros).
Bytes Reply(uint8_t status, size_t tokenSize) {
    // The header takes 4 of the token's bytes, so tokenSize must be at least 4. For 4500 the
    // length is 4496, written as 0x11 0x90.
    Bytes token{0x30, 0x82, static_cast<uint8_t>((tokenSize - 4) >> 8), static_cast<uint8_t>((tokenSize - 4) & 0xFF)};
    token.resize(tokenSize);
    const Bytes statusInfo{0x30, 0x03, 0x02, 0x01, status};
    const size_t inner = statusInfo.size() + token.size();
    Bytes reply{0x30, 0x82, static_cast<uint8_t>(inner >> 8), static_cast<uint8_t>(inner & 0xFF)};
    Append(reply, statusInfo);
    Append(reply, token);
    return reply;
}

TEST(Der, TakesTheTokenOfAGrantedReplyUpToTheLimit) {
    constexpr size_t kLimit = 4500;
    // The limit applies to the token with its header, not to the reply, which is 4509 bytes long
    // here.
    EXPECT_EQ(TimeStampToken(Reply(0, kLimit), kLimit)->size(), kLimit);
    // Status 1 means granted with modifications, and its token counts as well.
    EXPECT_TRUE(TimeStampToken(Reply(1, 300), kLimit));
    EXPECT_FALSE(TimeStampToken(Reply(0, kLimit + 1), kLimit));
    EXPECT_FALSE(TimeStampToken(Reply(2, 300), kLimit)) << "rejection";
    EXPECT_FALSE(TimeStampToken(FromHex("30053003020102"), kLimit)) << "no token";
}

TEST(Der, ReadsTheImprintOfATstInfo) {
    // version 1, policy 1.2.3, imprint SHA-256 over 32 bytes of 0xAB, serial 5; then genTime, accuracy and a nonce.
    const std::string fields =
        "020101060"
        "22A03"
        "302F300B0609608648016503040201"
        "0420ABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABABAB"
        "020105";
    const std::string rest =
        "181332303131303131373232353331382E3532365A"
        "3003020101"
        "020442434445";
    // 0x3B is 59: 3 for the version, 4 for the policy, 49 for the imprint and 3 for the serial.
    // The rest adds 32, which makes 0x5B below.
    const Bytes info = FromHex("303B" + fields);
    const std::optional<MessageImprint> imprint = ReadMessageImprint(info);
    ASSERT_TRUE(imprint);
    EXPECT_EQ(imprint->algorithm, "2.16.840.1.101.3.4.2.1");
    EXPECT_EQ(imprint->hashedMessage.size(), 32u);
    EXPECT_FALSE(ReadMessageImprint(ByteSpan(info).first(20)));
    // The imprint can be read without a genTime, but the whole TSTInfo cannot.
    EXPECT_FALSE(ReadTstInfo(info)) << "no genTime";

    const Bytes full = FromHex("305B" + fields + rest);
    const std::optional<TstInfo> read = ReadTstInfo(full);
    ASSERT_TRUE(read);
    // The time comes back as its raw text, fraction included.
    EXPECT_EQ(read->genTime, "20110117225318.526Z");
    EXPECT_EQ(Bytes(read->nonce.begin(), read->nonce.end()), FromHex("42434445"));
    EXPECT_EQ(read->imprint.hashedMessage.size(), 32u);
}

}  // namespace
}  // namespace PDF::Der
