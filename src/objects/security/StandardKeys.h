#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/Bytes.h"
#include "objects/security/Digests.h"

namespace PDF {

/// The keys and password checks of the standard security handler: revisions 2 to 4 of ISO 32000-1, 7.6.3, and the
/// revision 5 of Adobe's extension level 3. Passwords are bytes, already converted and cut for the revision.
class StandardKeys {
public:
    static constexpr int kSha256Revision = 5;
    static constexpr size_t kHashSize = 32;

    // What the encryption dictionary and the trailer say.

    int revision = 0;
    uint32_t keyBits = 0;
    uint32_t permissions = 0;
    bool encryptMetadata = true;
    std::string fileId;
    /// /O and /U; only the first kHashSize bytes count before revision 5.
    std::array<uint8_t, 48> owner{};
    std::array<uint8_t, 48> user{};
    /// /OE, /UE and /Perms.
    std::array<uint8_t, 32> ownerWrappedKey{};
    std::array<uint8_t, 32> userWrappedKey{};
    std::array<uint8_t, 16> sealedPermissions{};

    /// A password that is accepted makes the file key known.
    bool CheckUserPassword(std::string_view password);
    /// Before revision 5, the owner password also reveals `userPassword`.
    bool CheckOwnerPassword(std::string_view password, std::optional<std::string>& userPassword);
    /// Whether /Perms agrees with the entries that it protects.
    bool CheckPerms() const;

    /// Makes a file key and the password entries for the other settings. At revision 5, giving no user password
    /// keeps the present one and the file key. An empty owner password stands for the user password.
    void MakeKeys(std::string_view ownerPassword, std::optional<std::string_view> userPassword);

    Bytes ComputeObjectKey(uint32_t number, uint32_t generation, bool forAes) const;

private:
    using Hash = std::array<uint8_t, kHashSize>;

    size_t GetKeySize() const { return keyBits / 8; }
    Bytes ComputeFileKey(std::string_view userPassword) const;
    Bytes ComputeOwnerKey(std::string_view password) const;
    Bytes ComputeUserCheck(ByteSpan fileKey) const;
    /// Both encrypts and decrypts: key streams can be applied in any order.
    void RunRc4Passes(MutableByteSpan data, ByteSpan key) const;

    bool UnwrapFileKey(std::string_view password, ByteSpan entry, ByteSpan context, const Hash& wrappedKey);
    void WrapFileKey(std::string_view password, MutableByteSpan entry, ByteSpan context, Hash& wrappedKey) const;
    Bytes DescribePermissions() const;

    Bytes m_fileKey;
};

}  // namespace PDF
