#pragma once

#include "base/Bytes.h"

namespace PDF {

/// All but RC4 are block ciphers in ECB mode. NewDES, which would be 11, is not offered: CryptBuffer answers 0 for
/// it as for any number that names no cipher.
enum class CipherAlgorithm {
    Cast128 = 1,
    Blowfish = 3,
    /// A key of 16, 24 or 32 bytes.
    Aes = 5,
    /// A key of 8 bytes.
    Des = 7,
    /// Three 8-byte keys, at offsets 0, 64 and 128 of the key.
    TripleDes = 9,
    /// A key of 8 bytes.
    SaferK64 = 10,
    Rc4 = 12,
};

/// Encrypts `length` bytes from `input` to `output`, which may be the same; RC4 also decrypts.
///
/// A block cipher fills the last block with zeros. Returns the length of the output, which a null `input` only asks
/// for; 0 for an unknown algorithm and for a key that the cipher cannot use.
size_t CryptBuffer(CipherAlgorithm algorithm, const uint8_t* input, size_t length, uint8_t* output, ByteSpan key);

/// Encrypts or decrypts `data` in place. `key` must not be empty.
void Rc4Crypt(MutableByteSpan data, ByteSpan key);

inline constexpr size_t kAesBlockSize = 16;

/// AES in CBC mode, in place and without padding: `data` is whole blocks. An empty `iv` stands for zeros.
void AesCbcEncrypt(MutableByteSpan data, ByteSpan key, ByteSpan iv = {});
void AesCbcDecrypt(MutableByteSpan data, ByteSpan key, ByteSpan iv = {});

}  // namespace PDF
