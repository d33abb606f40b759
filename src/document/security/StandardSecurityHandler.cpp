#include "document/security/StandardSecurityHandler.h"

#include <mvpdf/Callbacks.h>
#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/FormatInfo.h>

#include <algorithm>

#include "base/Checked.h"
#include "document/Document.h"
#include "objects/security/CipherToolkit.h"
#include "objects/security/Random.h"
#include "objects/security/TaskMemory.h"
#include "platform/Text.h"

namespace PDF {

using namespace PDFQUORVEL;

namespace {

std::wstring AskPassword(MV_PDF_LIB::IPassword* provider) {
    wchar_t buffer[MV_PDF_LIB::kPasswordBufferLength] = {};
    if (provider) provider->GetPassword(buffer);
    return {buffer, std::ranges::find(buffer, L'\0')};
}

}  // namespace

void CStandardSecurityHandler::RequireOwner() const {
    if (!m_fullAccess) throw MV_PDF_LIB::IExceptionDeniedPerm();
}

const wchar_t* CStandardSecurityHandler::GetOwnerPassword() {
    RequireOwner();
    return m_ownerPassword.c_str();
}

void CStandardSecurityHandler::SetOwnerPassword(const wchar_t* password) {
    RequireOwner();
    m_ownerPassword = password ? password : L"";
    m_settingsChanged = true;
}

void CStandardSecurityHandler::SetUserPassword(const wchar_t* password) {
    RequireOwner();
    m_userPassword = password ? password : L"";
    m_settingsChanged = true;
}

void CStandardSecurityHandler::SetMethod(int32_t method, uint32_t keyLength) {
    RequireOwner();
    const bool isRc4 = method == kEncryptionRC4 && (keyLength == kShortKey || keyLength == kMediumKey);
    const bool isAes = method == kEncryptionAES && (keyLength == kMediumKey || keyLength == kLongKey);
    if (!isRc4 && !isAes) throw MV_PDF_LIB::IExceptionInvalidUse();
    m_method = method;
    m_keyBits = keyLength;
    if (keyLength == kShortKey) {
        m_permissions |= kFinePermissions;
        m_scope |= kBasicScope;
    }
    m_settingsChanged = true;
}

void CStandardSecurityHandler::ChangeBits(uint32_t& bits, uint32_t values, uint32_t mask,
                                          uint32_t requiredWithShortKey) {
    RequireOwner();
    const uint32_t changed = (bits & ~mask) | (values & mask);
    if (m_keyBits == kShortKey && (~changed & requiredWithShortKey) != 0) throw MV_PDF_LIB::IExceptionInvalidUse();
    bits = changed;
    m_settingsChanged = true;
}

uint32_t CStandardSecurityHandler::GetPermissions(uint32_t mask) {
    if (m_keys.revision != 2) return m_permissions & mask;
    using namespace PDFQUORVEL;
    uint32_t permissions = m_permissions & ~kFinePermissions;
    const auto follow = [&](uint32_t coarse, uint32_t fine) {
        if ((permissions & coarse) != 0) permissions |= fine;
    };
    follow(kPermitPrint, kPermitPrintHighQuality);
    follow(kPermitModify, kPermitAssemble);
    follow(kPermitCopy, kPermitAccessibility);
    follow(kPermitAnnotate, kPermitFillForms);
    return permissions & mask;
}

void CStandardSecurityHandler::SetPermissions(uint32_t values, uint32_t mask) {
    ChangeBits(m_permissions, values, mask, kFinePermissions);
}

void CStandardSecurityHandler::SetEncryptedScope(uint32_t values, uint32_t mask) {
    ChangeBits(m_scope, values, mask, kBasicScope);
}

std::string CStandardSecurityHandler::PreparePassword(std::wstring_view password) const {
    constexpr size_t kLongestUtf8Password = 127;
    if (m_keys.revision == StandardKeys::kSha256Revision) return Win::ToUtf8(password).substr(0, kLongestUtf8Password);
    return Win::ToAnsi(password).substr(0, StandardKeys::kHashSize);
}

bool CStandardSecurityHandler::TryUserPassword(std::wstring_view password) {
    if (!m_keys.CheckUserPassword(PreparePassword(password))) return false;
    m_userPassword = password;
    return true;
}

bool CStandardSecurityHandler::TryOwnerPassword(std::wstring_view password) {
    std::optional<std::string> userPassword;
    if (!m_keys.CheckOwnerPassword(PreparePassword(password), userPassword)) return false;
    m_ownerPassword = password;
    m_fullAccess = true;
    if (userPassword) {
        m_userPassword = Win::FromAnsi(*userPassword);
    } else if (!TryUserPassword(L"") && !TryUserPassword(password)) {
        m_userPassword.reset();
    }
    return true;
}

bool CStandardSecurityHandler::Authenticate(MV_PDF_LIB::IPassword* provider) {
    if (TryOwnerPassword(L"") || m_tryEmptyUserPassword) {
        if (TryUserPassword(L"")) return true;
        if (!provider) return false;
    }
    const std::wstring password = AskPassword(provider);
    m_fullAccess = false;
    return TryOwnerPassword(password) || TryUserPassword(password);
}

int32_t CStandardSecurityHandler::Open(IDocument* document, MV_PDF_LIB::IPassword* password) {
    *this = CStandardSecurityHandler(m_tryEmptyUserPassword);
    if (!document || !ReadEncryptDictionary(document->GetEngineDocument()->GetTrailer())) return kSecurityRefused;
    if (!Authenticate(password)) return kSecurityWrongPassword;
    return m_keys.CheckPerms() ? kSecurityOpened : kSecurityRefused;
}

void CStandardSecurityHandler::FitToVersion(IFormatInfo& format) {
    constexpr int32_t kLongKeyExtensionLevel = 3;
    if (m_keyBits != kShortKey) {
        SetEncryptedScope((m_scope & kEncryptStreams) != 0 ? kEncryptAll : 0u, kEncryptEmbeddedFiles);
    }
    // A user password that is not known can only be carried over at the revision that it was read with.
    if (!m_userPassword && m_keyBits == kLongKey) return;

    const uint32_t version = format.GetVersion();
    if (m_keyBits == kLongKey &&
        (version < kVersion1_7 || format.GetExtensionLevel(L"ADBE") < kLongKeyExtensionLevel)) {
        SetMethod(m_method, kMediumKey);
    }
    if (version < kVersion1_6) SetMethod(kEncryptionRC4, m_keyBits);
    if (version < kVersion1_4) SetMethod(kEncryptionRC4, kShortKey);
}

void CStandardSecurityHandler::PrepareNewKeys() {
    constexpr uint32_t kReservedPermissions = 0xFFFFF0C0;
    if (m_keyBits == kLongKey) {
        m_algorithm = Algorithm::LongKey;
        m_keys.revision = StandardKeys::kSha256Revision;
    } else if ((~m_scope & kEncryptAll) != 0 || m_method == kEncryptionAES) {
        // Below revision 4 a reader decrypts every stream, so clear metadata needs crypt filters too.
        m_algorithm = Algorithm::CryptFilters;
        m_keys.revision = 4;
    } else {
        m_algorithm = m_keyBits == kShortKey ? Algorithm::ShortKey : Algorithm::VariableKey;
        m_keys.revision = m_keyBits > kShortKey || (~m_permissions & kFinePermissions) != 0 ? 3 : 2;
    }
    m_permissions = (m_permissions & kPermitAll) | kReservedPermissions;
    m_keys.fileId = CreateFileId();
    m_keys.keyBits = m_keyBits;
    m_keys.permissions = m_permissions;
    m_keys.encryptMetadata = (m_scope & kEncryptMetadata) != 0;
    m_cryptFilters[L"StdCF"] = m_method;

    // An unknown user password must not turn into an empty one, nor be bypassed by an empty owner password:
    // either would open the file to everyone.
    const bool keepsUserPassword = !m_userPassword && m_keyBits == kLongKey;
    const std::string owner = PreparePassword(m_ownerPassword);
    const std::string user = m_userPassword ? PreparePassword(*m_userPassword) : owner;
    if (!m_userPassword && owner.empty()) throw MV_PDF_LIB::IExceptionInvalidUse();
    m_keys.MakeKeys(owner, keepsUserPassword ? std::nullopt : std::optional<std::string_view>(user));
}

void CStandardSecurityHandler::WriteEncryptDictionary(IDocument* document) {
    if (!document) throw MV_PDF_LIB::IExceptionBadPtr();
    if (m_fullAccess) FitToVersion(*document->GetFormatInfo());
    if (m_fullAccess && m_settingsChanged) PrepareNewKeys();
    WriteEntries(document->GetEngineDocument()->GetTrailer());
}

int32_t CStandardSecurityHandler::ChooseMethod(uint32_t kind, const wchar_t* cryptFilter) const {
    if (!cryptFilter) return (m_scope & kind) != 0 ? m_method : kNotEncrypted;
    const auto found = m_cryptFilters.find(cryptFilter);
    return found != m_cryptFilters.end() ? found->second : kNotEncrypted;
}

uint8_t* CStandardSecurityHandler::Encrypt(uint32_t kind, uint32_t number, uint32_t generation, const uint8_t* data,
                                           uint32_t size, uint32_t* resultSize, const wchar_t* cryptFilter) {
    if (!data || !resultSize) return nullptr;
    const int32_t method = ChooseMethod(kind, cryptFilter);
    const bool isAes = method == kEncryptionAES;
    const size_t ivSize = isAes ? kAesBlockSize : 0;
    const size_t padding = isAes ? kAesBlockSize - size % kAesBlockSize : 0;
    *resultSize = CheckedCast<uint32_t>(CheckedAdd(ivSize, size, padding));

    TaskMemory result = AllocateTaskMemory(*resultSize);
    const MutableByteSpan iv(result.Get(), ivSize);
    const MutableByteSpan body(result.Get() + ivSize, size + padding);
    std::fill_n(std::copy_n(data, size, body.begin()), padding, static_cast<uint8_t>(padding));
    if (isAes) {
        FillRandom(iv);
        AesCbcEncrypt(body, m_keys.ComputeObjectKey(number, generation, isAes), iv);
    } else if (method == kEncryptionRC4) {
        Rc4Crypt(body, m_keys.ComputeObjectKey(number, generation, isAes));
    }
    return result.Detach();
}

uint8_t* CStandardSecurityHandler::Decrypt(uint32_t kind, uint32_t number, uint32_t generation, uint8_t* data,
                                           uint32_t size, uint32_t* resultSize, const wchar_t* cryptFilter) {
    if (!data || !resultSize) return nullptr;
    *resultSize = size;
    const int32_t method = ChooseMethod(kind, cryptFilter);
    if (method == kEncryptionRC4) Rc4Crypt({data, size}, m_keys.ComputeObjectKey(number, generation, false));
    if (method != kEncryptionAES || size < 2 * kAesBlockSize) return nullptr;

    // What follows the last whole block is not part of the cipher text: usually a line end that /Length included.
    const size_t length = size - size % kAesBlockSize - kAesBlockSize;
    TaskMemory result = AllocateTaskMemory(length);
    const MutableByteSpan body(result.Get(), length);
    std::copy_n(data + kAesBlockSize, length, body.begin());
    AesCbcDecrypt(body, m_keys.ComputeObjectKey(number, generation, true), {data, kAesBlockSize});
    *resultSize = static_cast<uint32_t>(body.back() <= length ? length - body.back() : length);
    return result.Detach();
}

}  // namespace PDF
