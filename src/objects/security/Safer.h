#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace PDF {

/// J. L. Massey's block cipher SAFER K-64, with six rounds.
class SaferK64 {
public:
    /// Of both the key and a block.
    static constexpr size_t kSize = 8;

    explicit SaferK64(std::span<const uint8_t, kSize> key);

    void Encrypt(std::span<uint8_t, kSize> block) const;

private:
    static constexpr size_t kRounds = 6;

    std::array<std::array<uint8_t, kSize>, 2 * kRounds + 1> m_roundKeys;
};

}  // namespace PDF
