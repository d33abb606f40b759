#include "objects/security/CipherToolkit.h"

#include <algorithm>
#include <array>

#include "base/Checked.h"
#include "objects/security/OpenSsl.h"
#include "objects/security/Safer.h"

namespace PDF {

namespace {

constexpr size_t kSmallBlockSize = 8;
constexpr size_t kTripleDesKeySpacing = 64;

struct Buffers {
    const uint8_t* input;
    size_t length;
    uint8_t* output;
};

size_t PaddedLength(size_t length, size_t blockSize) {
    return CheckedAdd(length, blockSize - 1) / blockSize * blockSize;
}

/// `encrypt` works on one block in place.
template <size_t kBlockSize = kSmallBlockSize, class Encrypt>
size_t Ecb(const Buffers& buffers, Encrypt encrypt) {
    for (size_t offset = 0; offset < buffers.length; offset += kBlockSize) {
        uint8_t block[kBlockSize] = {};
        std::copy_n(buffers.input + offset, std::min(kBlockSize, buffers.length - offset), block);
        encrypt(block);
        std::ranges::copy(block, buffers.output + offset);
    }
    return PaddedLength(buffers.length, kBlockSize);
}

int KeyLength(ByteSpan key) {
    constexpr size_t kLongestUsed = 256;
    return static_cast<int>(std::min(key.size(), kLongestUsed));
}

size_t CastEcb(const Buffers& buffers, ByteSpan key) {
    CAST_KEY schedule;
    CAST_set_key(&schedule, KeyLength(key), key.data());
    return Ecb(buffers, [&](uint8_t* block) { CAST_ecb_encrypt(block, block, &schedule, CAST_ENCRYPT); });
}

size_t BlowfishEcb(const Buffers& buffers, ByteSpan key) {
    BF_KEY schedule;
    BF_set_key(&schedule, KeyLength(key), key.data());
    return Ecb(buffers, [&](uint8_t* block) { BF_ecb_encrypt(block, block, &schedule, BF_ENCRYPT); });
}

size_t AesEcb(const Buffers& buffers, ByteSpan key) {
    AES_KEY schedule;
    if (AES_set_encrypt_key(key.data(), KeyLength(key) * 8, &schedule) != 0) return 0;
    return Ecb<kAesBlockSize>(buffers, [&](uint8_t* block) { AES_encrypt(block, block, &schedule); });
}

DES_key_schedule DesSchedule(ByteSpan key) {
    DES_cblock bytes;
    std::ranges::copy(key.first(sizeof bytes), bytes);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&bytes, &schedule);
    return schedule;
}

size_t DesEcb(const Buffers& buffers, ByteSpan key) {
    if (key.size() < sizeof(DES_cblock)) return 0;
    DES_key_schedule schedule = DesSchedule(key);
    return Ecb(buffers, [&](DES_cblock& block) { DES_ecb_encrypt(&block, &block, &schedule, DES_ENCRYPT); });
}

size_t TripleDesEcb(const Buffers& buffers, ByteSpan key) {
    if (key.size() < 2 * kTripleDesKeySpacing + sizeof(DES_cblock)) return 0;
    DES_key_schedule first = DesSchedule(key);
    DES_key_schedule second = DesSchedule(key.subspan(kTripleDesKeySpacing));
    DES_key_schedule third = DesSchedule(key.subspan(2 * kTripleDesKeySpacing));
    return Ecb(buffers,
               [&](DES_cblock& block) { DES_ecb3_encrypt(&block, &block, &first, &second, &third, DES_ENCRYPT); });
}

size_t SaferK64Ecb(const Buffers& buffers, ByteSpan key) {
    if (key.size() < SaferK64::kSize) return 0;
    const SaferK64 cipher(key.first<SaferK64::kSize>());
    return Ecb(buffers, [&](std::span<uint8_t, SaferK64::kSize> block) { cipher.Encrypt(block); });
}

size_t Rc4(const Buffers& buffers, ByteSpan key) {
    RC4_KEY state;
    RC4_set_key(&state, KeyLength(key), key.data());
    RC4(&state, buffers.length, buffers.input, buffers.output);
    return buffers.length;
}

void AesCbc(MutableByteSpan data, ByteSpan key, ByteSpan iv, int direction) {
    const auto setKey = direction == AES_ENCRYPT ? AES_set_encrypt_key : AES_set_decrypt_key;
    AES_KEY schedule;
    if (setKey(key.data(), KeyLength(key) * 8, &schedule) != 0 || data.size() % kAesBlockSize != 0) {
        throw std::invalid_argument("unusable AES key or length");
    }
    std::array<uint8_t, kAesBlockSize> chain{};
    std::copy_n(iv.begin(), std::min(iv.size(), chain.size()), chain.begin());
    AES_cbc_encrypt(data.data(), data.data(), data.size(), &schedule, chain.data(), direction);
}

struct Cipher {
    CipherAlgorithm algorithm;
    size_t blockSize;
    size_t (*run)(const Buffers&, ByteSpan key);
};

constexpr Cipher kCiphers[] = {
    {CipherAlgorithm::Cast128, kSmallBlockSize, CastEcb},
    {CipherAlgorithm::Blowfish, kSmallBlockSize, BlowfishEcb},
    {CipherAlgorithm::Aes, kAesBlockSize, AesEcb},
    {CipherAlgorithm::Des, kSmallBlockSize, DesEcb},
    {CipherAlgorithm::TripleDes, kSmallBlockSize, TripleDesEcb},
    {CipherAlgorithm::SaferK64, kSmallBlockSize, SaferK64Ecb},
    {CipherAlgorithm::Rc4, 1, Rc4},
};

}  // namespace

size_t CryptBuffer(CipherAlgorithm algorithm, const uint8_t* input, size_t length, uint8_t* output, ByteSpan key) {
    const Cipher* cipher = std::ranges::find(kCiphers, algorithm, &Cipher::algorithm);
    if (cipher == std::end(kCiphers)) return 0;
    if (!input) return PaddedLength(length, cipher->blockSize);
    return key.empty() ? 0 : cipher->run({input, length, output}, key);
}

void Rc4Crypt(MutableByteSpan data, ByteSpan key) {
    CryptBuffer(CipherAlgorithm::Rc4, data.data(), data.size(), data.data(), key);
}

void AesCbcEncrypt(MutableByteSpan data, ByteSpan key, ByteSpan iv) {
    AesCbc(data, key, iv, AES_ENCRYPT);
}

void AesCbcDecrypt(MutableByteSpan data, ByteSpan key, ByteSpan iv) {
    AesCbc(data, key, iv, AES_DECRYPT);
}

}  // namespace PDF
