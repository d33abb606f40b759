#include <algorithm>

#include "base/Flags.h"
#include "document/security/StandardSecurityHandler.h"
#include "objects/Objects.h"
#include "objects/security/Random.h"
#include "platform/Text.h"

namespace PDF {

using namespace PDFQUORVEL;

namespace {

constexpr std::string_view kStandardFilter = "StdCF";
constexpr std::string_view kIdentityFilter = "Identity";

/// The one indirect object whose strings are never encrypted.
class CPDFEncryptionDictionary final : public CPDFDictionary {
public:
    using CPDFDictionary::CPDFDictionary;

    void Write(Output& output, uint32_t, uint32_t) override { CPDFDictionary::Write(output, 0, 0); }
};

void ReadBytes(const CPDFDictionary& dictionary, std::string_view key, MutableByteSpan target) {
    std::ranges::copy(AsBytes(dictionary.GetStringOr(key).substr(0, target.size())), target.begin());
}

/// Sets or clears `bits` as the crypt filter under `key` says. False for a filter other than the two standard ones.
bool ReadScope(const CPDFDictionary& encrypt, std::string_view key, uint32_t bits, uint32_t& scope) {
    const std::string_view filter = encrypt.GetNameOr(key, kIdentityFilter);
    scope = filter == kStandardFilter ? scope | bits : scope & ~bits;
    return filter == kStandardFilter || filter == kIdentityFilter;
}

/// The RC4 key length that /Length gives: in bits as the standard has it, or in bytes, as crypt filters have it and
/// some writers give it for the whole file too. 0 when it is missing or no whole number of bytes from 40 to 128 bits.
uint32_t ReadRc4KeyBits(const CPDFDictionary& dictionary) {
    constexpr int64_t kFewestBytes = 5;
    constexpr int64_t kMostBytes = 16;
    const int64_t given = dictionary.GetIntOr("Length", 0);
    const int64_t bits = given >= kFewestBytes && given <= kMostBytes ? given * 8 : given;
    return bits >= kFewestBytes * 8 && bits <= kMostBytes * 8 && bits % 8 == 0 ? static_cast<uint32_t>(bits) : 0;
}

}  // namespace

bool CStandardSecurityHandler::ReadEncryptDictionary(const CPDFDictionary& trailer) {
    const CPDFDictionary* encrypt = trailer.GetDictionary("Encrypt");
    if (!encrypt) return false;
    m_fullAccess = false;
    if (encrypt->GetNameOr("Filter") != "Standard" || !ReadAlgorithm(*encrypt)) return false;

    ReadBytes(*encrypt, "O", m_keys.owner);
    ReadBytes(*encrypt, "U", m_keys.user);
    ReadBytes(*encrypt, "OE", m_keys.ownerWrappedKey);
    ReadBytes(*encrypt, "UE", m_keys.userWrappedKey);
    ReadBytes(*encrypt, "Perms", m_keys.sealedPermissions);
    // Some writers give /P as an unsigned number.
    const CPDFNumber* permissions = encrypt->GetNumber("P");
    m_keys.permissions = m_permissions = permissions ? static_cast<uint32_t>(permissions->GetInt64()) : 0;
    m_keys.keyBits = m_keyBits;
    m_keys.encryptMetadata = encrypt->GetBooleanOr("EncryptMetadata", true);
    if (!m_keys.encryptMetadata) m_scope &= ~kEncryptMetadata;
    if (const CPDFArray* id = trailer.GetArray("ID")) m_keys.fileId = id->GetStringOr(0);
    m_settingsChanged = false;
    return true;
}

bool CStandardSecurityHandler::ReadAlgorithm(const CPDFDictionary& encrypt) {
    m_algorithm = static_cast<Algorithm>(encrypt.GetIntOr("V"));
    // Without /Length the key has 40 bits; with one that cannot be a key length, the file cannot be read.
    m_keyBits = encrypt.HasKey("Length") ? ReadRc4KeyBits(encrypt) : kShortKey;
    const int revision = m_keys.revision = encrypt.GetIntOr("R");
    const bool hasCryptFilters = ReadCryptFilters(encrypt);
    switch (m_algorithm) {
        case Algorithm::ShortKey: m_keyBits = kShortKey; [[fallthrough]];
        case Algorithm::VariableKey: return (revision == 2 || revision == 3) && m_keyBits != 0;
        case Algorithm::CryptFilters:
        case Algorithm::LongKey:
            return hasCryptFilters && revision == ToUnderlying(m_algorithm) && ReadStandardFilter(encrypt);
        default: return false;
    }
}

bool CStandardSecurityHandler::ReadCryptFilters(const CPDFDictionary& encrypt) {
    const CPDFDictionary* filters = encrypt.GetDictionary("CF");
    if (!filters) return false;
    for (const auto& [name, value] : *filters) {
        const CPDFDictionary* filter = ResolveAs<CPDFDictionary>(value);
        const std::string_view method = filter ? filter->GetNameOr("CFM") : "";
        if (method == "V2") m_cryptFilters[Win::FromUtf8(name)] = kEncryptionRC4;
        if (method == "AESV2" || method == "AESV3") m_cryptFilters[Win::FromUtf8(name)] = kEncryptionAES;
    }
    return filters->GetDictionary(kStandardFilter) != nullptr;
}

bool CStandardSecurityHandler::ReadStandardFilter(const CPDFDictionary& encrypt) {
    const CPDFDictionary& standard = *encrypt.GetDictionary("CF")->GetDictionary(kStandardFilter);
    const std::string_view method = standard.GetNameOr("CFM");
    if (method == (m_algorithm == Algorithm::LongKey ? "AESV3" : "AESV2")) {
        m_method = kEncryptionAES;
        m_keyBits = m_algorithm == Algorithm::LongKey ? kLongKey : kMediumKey;
    } else if (method == "V2" && m_algorithm != Algorithm::LongKey) {
        // The filter's own length rules; some writers give only the file's.
        if (const uint32_t filterBits = ReadRc4KeyBits(standard)) m_keyBits = filterBits;
        if (m_keyBits == 0) return false;
    } else {
        return false;
    }
    return ReadScope(encrypt, "StrF", kEncryptStrings, m_scope) &&
           ReadScope(encrypt, "StmF", kEncryptStreams | kEncryptEmbeddedFiles, m_scope) &&
           (!encrypt.GetName("EFF") || ReadScope(encrypt, "EFF", kEncryptEmbeddedFiles, m_scope));
}

void CStandardSecurityHandler::WriteEntries(CPDFDictionary& trailer) const {
    CPDFDictionary& encrypt = *trailer.New<CPDFEncryptionDictionary>();
    encrypt.SetName("Filter", "Standard");
    encrypt.SetNumber("V", ToUnderlying(m_algorithm));
    encrypt.SetNumber("Length", m_keyBits);
    encrypt.SetNumber("R", m_keys.revision);
    if (!m_keys.encryptMetadata) encrypt.SetBoolean("EncryptMetadata", false);

    const bool isSalted = m_keys.revision == StandardKeys::kSha256Revision;
    const size_t entrySize = isSalted ? m_keys.owner.size() : StandardKeys::kHashSize;
    encrypt.SetString("O", AsText(m_keys.owner).substr(0, entrySize));
    encrypt.SetString("U", AsText(m_keys.user).substr(0, entrySize));
    if (isSalted) {
        encrypt.SetString("OE", AsText(m_keys.ownerWrappedKey));
        encrypt.SetString("UE", AsText(m_keys.userWrappedKey));
        encrypt.SetString("Perms", AsText(m_keys.sealedPermissions));
    }
    encrypt.SetNumber("P", static_cast<int32_t>(m_permissions));
    if (m_algorithm >= Algorithm::CryptFilters) WriteCryptFilters(encrypt, trailer.GetDictionary("Encrypt"));

    trailer.SetReference("Encrypt", &encrypt);
    SetFileId(trailer, m_keys.fileId);
}

void CStandardSecurityHandler::WriteCryptFilters(CPDFDictionary& encrypt, const CPDFDictionary* previous) const {
    // A copy, because the previous dictionary still describes the source, to which an update may be appended.
    CPDFDictionary& filters = *encrypt.SetNewDictionary("CF");
    if (const CPDFDictionary* kept = previous ? previous->GetDictionary("CF") : nullptr) {
        for (const auto& [name, value] : *kept) {
            filters.SetKey(name, CPDFObject::Resolve(value));
        }
    }
    CPDFDictionary& standard = *filters.SetNewDictionary(kStandardFilter);
    standard.SetName("CFM", m_keyBits == kLongKey ? "AESV3" : m_method == kEncryptionAES ? "AESV2" : "V2");
    standard.SetNumber("Length", m_keyBits / 8);  // NOLINT(bugprone-integer-division): in whole bytes

    const auto filterFor = [this](uint32_t kind) { return (m_scope & kind) != 0 ? kStandardFilter : kIdentityFilter; };
    encrypt.SetName("StrF", filterFor(kEncryptStrings));
    encrypt.SetName("StmF", filterFor(kEncryptStreams));
    if (filterFor(kEncryptEmbeddedFiles) != filterFor(kEncryptStreams)) {
        encrypt.SetName("EFF", filterFor(kEncryptEmbeddedFiles));
    }
}

}  // namespace PDF
