/*
 * Derives the file key from a password, checks passwords against /O and /U, and makes those
 * entries for new passwords. Before revision 5 this rests on MD5 and RC4; at revision 5, salted
 * SHA-256 hashes check the password and AES unwraps a stored key. Either way the result lands in
 * m_fileKey, so a password must have been accepted, or MakeKeys called, before ComputeObjectKey or
 * the revision 5 CheckPerms can give a meaningful answer.
 */
#include "objects/security/StandardKeys.h"

#include <algorithm>

#include "objects/security/CipherToolkit.h"
#include "objects/security/Random.h"

namespace PDF {

namespace {

// The explicit length keeps the zero bytes inside the literal from ending the view early.
constexpr std::string_view kPadding{
    "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
    "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A",
    StandardKeys::kHashSize};
constexpr std::string_view kAllOnes = "\xFF\xFF\xFF\xFF";

constexpr int kFirstStrengthenedRevision = 3;
constexpr int kFirstCryptFilterRevision = 4;
constexpr int kMd5Repeats = 50;
constexpr int kRc4Passes = 20;

// At revision 5, /O and /U are a hash followed by these two salts.
constexpr size_t kSaltSize = 8;
constexpr size_t kValidationSalt = StandardKeys::kHashSize;
constexpr size_t kKeySalt = kValidationSalt + kSaltSize;

// Cuts or fills to exactly 32 bytes: a 5-byte password is followed by the first 27 bytes of
// kPadding, and an empty one gives kPadding itself.
Bytes Pad(std::string_view password) {
    Bytes padded = ToBytes(password);
    Append(padded, kPadding);
    padded.resize(kPadding.size());
    return padded;
}

// Finds the shortest prefix whose remainder begins kPadding. The loop ends at the latest when the
// remainder is empty, so a full 32-byte password comes back whole.
std::string_view Unpad(std::string_view padded) {
    size_t length = 0;
    while (!kPadding.starts_with(padded.substr(length))) {
        ++length;
    }
    return padded.substr(0, length);
}

Bytes LowByteFirst(uint32_t value, size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> 8 * i);
    }
    return bytes;
}

bool StartsWith(ByteSpan bytes, ByteSpan prefix) {
    return AsText(bytes).starts_with(AsText(prefix));
}

}  // namespace

Bytes StandardKeys::ComputeFileKey(std::string_view userPassword) const {
    const bool plainMetadata = revision >= kFirstCryptFilterRevision && !encryptMetadata;
    Md5Digest digest = Md5({Pad(userPassword), ByteSpan(owner).first(kHashSize), LowByteFirst(permissions, 4),
                            AsBytes(fileId), plainMetadata ? AsBytes(kAllOnes) : ByteSpan()});
    for (int i = 0; revision >= kFirstStrengthenedRevision && i < kMd5Repeats; ++i) {
        // Only the key's own length is hashed again, whereas ComputeOwnerKey repeats over all 16
        // bytes. GetKeySize() must not exceed those 16.
        digest = Md5({ByteSpan(digest).first(GetKeySize())});
    }
    return ToBytes(ByteSpan(digest).first(GetKeySize()));
}

Bytes StandardKeys::ComputeOwnerKey(std::string_view password) const {
    Md5Digest digest = Md5({Pad(password)});
    for (int i = 0; revision >= kFirstStrengthenedRevision && i < kMd5Repeats; ++i) {
        digest = Md5({digest});
    }
    return ToBytes(ByteSpan(digest).first(GetKeySize()));
}

void StandardKeys::RunRc4Passes(MutableByteSpan data, ByteSpan key) const {
    const int passes = revision >= kFirstStrengthenedRevision ? kRc4Passes : 1;
    for (int pass = 0; pass < passes; ++pass) {
        Bytes passKey = ToBytes(key);
        for (uint8_t& byte : passKey) {
            byte ^= static_cast<uint8_t>(pass);
        }
        Rc4Crypt(data, passKey);
    }
}

// The check is 32 bytes at revision 2 but 16 from revision 3, which is why CheckUserPassword
// compares only a prefix of /U.
Bytes StandardKeys::ComputeUserCheck(ByteSpan fileKey) const {
    Bytes check =
        revision >= kFirstStrengthenedRevision ? ToBytes(Md5({AsBytes(kPadding), AsBytes(fileId)})) : ToBytes(kPadding);
    RunRc4Passes(check, fileKey);
    return check;
}

bool StandardKeys::UnwrapFileKey(std::string_view password, ByteSpan entry, ByteSpan context, const Hash& wrappedKey) {
    // The first 32 bytes of the entry must be the hash over the validation salt. A wrong password
    // returns here, with m_fileKey untouched.
    if (!StartsWith(entry, Sha256({AsBytes(password), entry.subspan(kValidationSalt, kSaltSize), context})))
        return false;
    m_fileKey = ToBytes(wrappedKey);
    AesCbcDecrypt(m_fileKey, Sha256({AsBytes(password), entry.subspan(kKeySalt), context}));
    return true;
}

void StandardKeys::WrapFileKey(std::string_view password, MutableByteSpan entry, ByteSpan context,
                               Hash& wrappedKey) const {
    // Draws both salts at once, before the hashes below that depend on them.
    FillRandom(entry.subspan(kValidationSalt));
    std::ranges::copy(Sha256({AsBytes(password), entry.subspan(kValidationSalt, kSaltSize), context}), entry.begin());
    std::ranges::copy(m_fileKey, wrappedKey.begin());
    AesCbcEncrypt(wrappedKey, Sha256({AsBytes(password), entry.subspan(kKeySalt), context}));
}

bool StandardKeys::CheckUserPassword(std::string_view password) {
    if (revision == kSha256Revision) return UnwrapFileKey(password, user, {}, userWrappedKey);
    Bytes fileKey = ComputeFileKey(password);
    if (!StartsWith(user, ComputeUserCheck(fileKey))) return false;
    m_fileKey = std::move(fileKey);
    return true;
}

bool StandardKeys::CheckOwnerPassword(std::string_view password, std::optional<std::string>& userPassword) {
    if (revision == kSha256Revision) return UnwrapFileKey(password, owner, user, ownerWrappedKey);
    // /O holds the padded user password encrypted with the owner key, so decrypting it gives a
    // candidate that must still pass the check of /U.
    Bytes padded = ToBytes(ByteSpan(owner).first(kHashSize));
    RunRc4Passes(padded, ComputeOwnerKey(password));
    const std::string_view candidate = Unpad(AsText(padded));
    if (!CheckUserPassword(candidate)) return false;
    userPassword = candidate;
    return true;
}

Bytes StandardKeys::DescribePermissions() const {
    Bytes description = LowByteFirst(permissions, 4);
    Append(description, kAllOnes);
    Append(description, encryptMetadata ? "Tadb" : "Fadb");
    return description;
}

bool StandardKeys::CheckPerms() const {
    if (revision != kSha256Revision) return true;
    // For a single block, CBC with a zero IV is the ECB that the format asks for.
    auto block = sealedPermissions;
    AesCbcDecrypt(block, m_fileKey);
    // Compares 12 of the 16 bytes; MakeKeys fills the last four with random ones.
    return StartsWith(block, DescribePermissions());
}

void StandardKeys::MakeKeys(std::string_view ownerPassword, std::optional<std::string_view> userPassword) {
    if (ownerPassword.empty() && userPassword) ownerPassword = *userPassword;
    if (revision != kSha256Revision) {
        Bytes entry = Pad(userPassword.value());
        RunRc4Passes(entry, ComputeOwnerKey(ownerPassword));
        // Must come before ComputeFileKey, which hashes /O.
        std::ranges::copy(entry, owner.begin());
        m_fileKey = ComputeFileKey(*userPassword);
        // From revision 3 the 16-byte check is filled up to 32 bytes with kPadding.
        std::ranges::copy(Pad(AsText(ComputeUserCheck(m_fileKey))), user.begin());
        return;
    }
    if (userPassword) {
        m_fileKey.resize(GetKeySize());
        FillRandom(m_fileKey);
        WrapFileKey(*userPassword, user, {}, userWrappedKey);
    }
    // Comes after the user entry, since all 48 bytes of /U go into the owner hashes. Without a new
    // user password, m_fileKey must already be known.
    WrapFileKey(ownerPassword, owner, user, ownerWrappedKey);
    FillRandom(sealedPermissions);
    std::ranges::copy(DescribePermissions(), sealedPermissions.begin());
    AesCbcEncrypt(sealedPermissions, m_fileKey);
}

Bytes StandardKeys::ComputeObjectKey(uint32_t number, uint32_t generation, bool forAes) const {
    if (forAes && m_fileKey.size() == kHashSize) return m_fileKey;
    const Bytes numberBytes = LowByteFirst(number, 3);
    const Bytes generationBytes = LowByteFirst(generation, 2);
    const Md5Digest digest = Md5({m_fileKey, numberBytes, generationBytes, AsBytes(forAes ? "sAlT" : "")});
    // The AES salt does not count towards the length: a 5-byte file key gives 5 + 3 + 2 = 10
    // bytes, a 16-byte one 21, cut to the digest's 16.
    const size_t size = m_fileKey.size() + numberBytes.size() + generationBytes.size();
    return ToBytes(ByteSpan(digest).first(std::min(size, digest.size())));
}

}  // namespace PDF
