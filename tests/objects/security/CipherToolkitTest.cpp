/*
 * Checks CryptBuffer, Rc4Crypt and the AES-CBC pair against fixed byte strings and against each
 * other. Keys, plain texts and expected results are written as hex or text, turned into Bytes by
 * the small helpers, and compared whole. CryptBuffer is used in two ways: with null buffers it
 * only reports the output size, and with real ones it writes the result and returns that size, or
 * 0 when it refuses the request. Several tests pass the same buffer as input and output, so
 * working in place is part of what they hold the code to.
 */
#include "objects/security/CipherToolkit.h"

#include <gtest/gtest.h>

#include <string>

namespace PDF {
namespace {

// Reads two digits at a time, so a lone last digit is dropped: "abc" gives the one byte 0xAB. A
// pair that does not start as a hex number makes std::stoi throw.
Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

Bytes FromText(std::string_view text) {
    return ToBytes(AsBytes(text));
}

// The first call sizes the output, which can be longer than the input when a block cipher pads;
// the second must return that same size.
Bytes Encrypted(CipherAlgorithm algorithm, const Bytes& key, const Bytes& plain) {
    Bytes output(CryptBuffer(algorithm, nullptr, plain.size(), nullptr, key));
    EXPECT_EQ(CryptBuffer(algorithm, plain.data(), plain.size(), output.data(), key), output.size());
    return output;
}

// The vectors are those published with each cipher: FIPS 197, FIPS 46 as worked in the literature, SP 800-67,
// RFC 2144, Schneier's Blowfish set, Massey's SAFER K-64 paper, and the usual RC4 examples.
TEST(CipherToolkit, EncryptsThePublishedVectors) {
    const struct {
        CipherAlgorithm algorithm;
        Bytes key, plain, cipher;
    } cases[] = {
        {CipherAlgorithm::Aes, FromHex("000102030405060708090a0b0c0d0e0f"), FromHex("00112233445566778899aabbccddeeff"),
         FromHex("69c4e0d86a7b0430d8cdb78070b4c55a")},
        {CipherAlgorithm::Aes, FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"),
         FromHex("00112233445566778899aabbccddeeff"), FromHex("8ea2b7ca516745bfeafc49904b496089")},
        {CipherAlgorithm::Des, FromHex("133457799bbcdff1"), FromHex("0123456789abcdef"), FromHex("85e813540f0ab405")},
        {CipherAlgorithm::Cast128, FromHex("0123456712345678234567893456789a"), FromHex("0123456789abcdef"),
         FromHex("238b4fe5847e44b2")},
        {CipherAlgorithm::Blowfish, FromHex("0000000000000000"), FromHex("0000000000000000"),
         FromHex("4ef997456198dd78")},
        {CipherAlgorithm::Blowfish, FromHex("ffffffffffffffff"), FromHex("ffffffffffffffff"),
         FromHex("51866fd5b85ecb8a")},
        {CipherAlgorithm::SaferK64, FromHex("0807060504030201"), FromHex("0102030405060708"),
         FromHex("c8f29cdd87783ed9")},
        {CipherAlgorithm::Rc4, FromText("Key"), FromText("Plaintext"), FromHex("bbf316e8d940af0ad3")},
        {CipherAlgorithm::Rc4, FromText("Secret"), FromText("Attack at dawn"), FromHex("4543cb48deea40ac797757fb1333")},
    };
    for (const auto& vector : cases) {
        SCOPED_TRACE(static_cast<int>(vector.algorithm));
        EXPECT_EQ(Encrypted(vector.algorithm, vector.key, vector.plain), vector.cipher);
    }
}

TEST(CipherToolkit, TakesTheThreeKeysOfTripleDesSixtyFourBytesApart) {
    // 136 is 2 * 64 + 8, just enough for the third key to end the buffer. The keys fill bytes 0-7,
    // 64-71 and 128-135, and the 0xEE between them must not affect the result.
    Bytes key(136, 0xEE);
    const Bytes keys[] = {FromHex("0123456789abcdef"), FromHex("23456789abcdef01"), FromHex("456789abcdef0123")};
    for (size_t i = 0; i < 3; ++i) {
        std::ranges::copy(keys[i], key.begin() + static_cast<ptrdiff_t>(64 * i));
    }
    // The text is 24 bytes, three whole blocks, so no padding enters. Its odd spelling belongs to
    // the vector: correcting it would change the cipher text.
    EXPECT_EQ(Encrypted(CipherAlgorithm::TripleDes, key, FromText("The qufck brown fox jump")),
              FromHex("a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900"));
    // 100 bytes hold the first two keys but end before the third, which starts at 128.
    EXPECT_EQ(CryptBuffer(CipherAlgorithm::TripleDes, key.data(), 8, key.data(), ByteSpan(key).first(100)), 0u);
}

TEST(CipherToolkit, PadsTheLastBlockAndRefusesWhatItCannotUse) {
    const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f");
    // Twenty bytes of 0x41 and twelve zeros: what a 20-byte input should look like once padded
    // with zeros to two AES blocks. The buffer also has room for the 32 bytes written in place
    // below.
    Bytes data(32, 0);
    std::fill_n(data.begin(), 20, 0x41);
    EXPECT_EQ(CryptBuffer(CipherAlgorithm::Aes, nullptr, 20, nullptr, key), 32u);
    EXPECT_EQ(CryptBuffer(CipherAlgorithm::Aes, nullptr, 0, nullptr, key), 0u);
    // Taken before the next call overwrites data.
    const Bytes whole = Encrypted(CipherAlgorithm::Aes, key, data);
    EXPECT_EQ(CryptBuffer(CipherAlgorithm::Aes, data.data(), 20, data.data(), key), 32u);
    EXPECT_EQ(data, whole);

    EXPECT_EQ(CryptBuffer(CipherAlgorithm::Aes, data.data(), 16, data.data(), ByteSpan(key).first(10)), 0u);
    EXPECT_EQ(CryptBuffer(static_cast<CipherAlgorithm>(2), data.data(), 16, data.data(), key), 0u);
    EXPECT_EQ(CryptBuffer(static_cast<CipherAlgorithm>(11), data.data(), 16, data.data(), key), 0u);
}

TEST(CipherToolkit, Rc4UndoesItselfInPlace) {
    const Bytes key = FromText("Key");
    Bytes data = FromText("Plaintext");
    EXPECT_EQ(CryptBuffer(CipherAlgorithm::Rc4, data.data(), data.size(), data.data(), key), data.size());
    // RC4 XORs the data with a key stream, so a second run from the same key restores the text.
    Rc4Crypt(data, key);
    EXPECT_EQ(data, FromText("Plaintext"));
}

TEST(CipherToolkit, AesCbcMatchesTheStandardsExample) {
    // SP 800-38A, F.2.1 and F.2.2, the first two blocks.
    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    // CBC mixes each cipher block into the next, so the second block also tests the chaining.
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    Bytes data = plain;
    AesCbcEncrypt(data, key, iv);
    EXPECT_EQ(data, FromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"));
    AesCbcDecrypt(data, key, iv);
    EXPECT_EQ(data, plain);
}

}  // namespace
}  // namespace PDF
