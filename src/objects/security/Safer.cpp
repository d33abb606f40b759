/*
 * Encrypts 8-byte blocks with a key schedule worked out once in the constructor. Each round mixes
 * in one round key, passes the bytes through the exp and log tables, mixes in a second key and
 * diffuses the result. The key schedule draws its constants from the same exp table.
 */
#include "objects/security/Safer.h"

#include <algorithm>
#include <bit>

namespace PDF {

namespace {

using Block = std::array<uint8_t, SaferK64::kSize>;

/// Powers of 45 modulo 257, with 0 standing for 256, and their inverse.
struct Tables {
    // 45 generates every nonzero residue modulo 257, so both tables are permutations of the byte
    // values. The power 256 comes up at i = 128 and is cut to 0, hence exp[128] = 0 and log[0] =
    // 128.
    constexpr Tables() {
        unsigned power = 1;
        for (size_t i = 0; i < exp.size(); ++i) {
            exp[i] = static_cast<uint8_t>(power);
            log[exp[i]] = static_cast<uint8_t>(i);
            power = power * 45 % 257;
        }
    }

    std::array<uint8_t, 256> exp{};
    std::array<uint8_t, 256> log{};
};

constexpr Tables kTables;

/// Bytes 1, 4, 5 and 8 of a block are treated one way, the others the opposite way.
constexpr bool IsOuter(size_t index) {
    return index % 4 == 0 || index % 4 == 3;
}

void MixKey(Block& block, const Block& key, bool xorOuter) {
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<uint8_t>(IsOuter(i) == xorOuter ? block[i] ^ key[i] : block[i] + key[i]);
    }
}

void Substitute(Block& block) {
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = (IsOuter(i) ? kTables.exp : kTables.log)[block[i]];
    }
}

/// Three layers of pseudo-Hadamard transforms of neighbouring bytes, shuffled in between.
void Diffuse(Block& b) {
    constexpr int kLayers = 3;
    for (int layer = 0; layer < kLayers; ++layer) {
        if (layer != 0) b = {b[0], b[2], b[4], b[6], b[1], b[3], b[5], b[7]};
        for (size_t i = 0; i < b.size(); i += 2) {
            // The sum must be stored first, because the next line adds it again: the pair (1, 2)
            // becomes (4, 3).
            b[i + 1] = static_cast<uint8_t>(b[i] + b[i + 1]);
            b[i] = static_cast<uint8_t>(b[i] + b[i + 1]);
        }
    }
}

}  // namespace

SaferK64::SaferK64(std::span<const uint8_t, kSize> key) {
    std::ranges::copy(key, m_roundKeys[0].begin());
    Block rotated = m_roundKeys[0];
    for (size_t i = 1; i < m_roundKeys.size(); ++i) {
        for (size_t j = 0; j < kSize; ++j) {
            // The rotation adds up, so round key i starts from the key's bytes turned by 3 * i
            // bits.
            rotated[j] = std::rotl(rotated[j], 3);
            const uint8_t bias = kTables.exp[kTables.exp[9 * (i + 1) + j + 1]];
            m_roundKeys[i][j] = static_cast<uint8_t>(rotated[j] + bias);
        }
    }
}

void SaferK64::Encrypt(std::span<uint8_t, kSize> block) const {
    Block state;
    std::ranges::copy(block, state.begin());
    for (size_t round = 0; round < kRounds; ++round) {
        MixKey(state, m_roundKeys[2 * round], true);
        Substitute(state);
        MixKey(state, m_roundKeys[2 * round + 1], false);
        Diffuse(state);
    }
    // Six rounds use keys 0 to 11, which leaves the thirteenth for this closing step.
    MixKey(state, m_roundKeys.back(), true);
    std::ranges::copy(state, block.begin());
}

}  // namespace PDF
