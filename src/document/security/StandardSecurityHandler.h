/*
 * Serves both as the settings a caller reads and changes and as the handler that opens a document
 * and ciphers its data, so both views work on the same members. GetSettings hands out the object
 * itself, so a change made through it acts on the handler in use. A new instance starts with full
 * access, all permissions, empty passwords and RC4 with a 128-bit key. Clone takes over the whole
 * state, including passwords, keys and access.
 */
#pragma once

#include <mvpdf/engine/SecurityHandler.h>

#include <map>
#include <optional>
#include <string>

#include "objects/security/StandardKeys.h"

namespace PDFQUORVEL {
struct IFormatInfo;
}

namespace PDF {

// The forward declaration is enough because the dictionary is passed by reference or pointer here;
// code that reads its entries needs the full type.
class CPDFDictionary;

/// Password security (/Filter /Standard) at revisions 2 to 5.
class CStandardSecurityHandler final : public PDFQUORVEL::IStandardSecuritySettings,
                                       public PDFQUORVEL::ISecurityHandler {
public:
    /// Without `tryEmptyUserPassword`, Open asks for a password even when the user password is empty, which gives
    /// the owner a chance to enter theirs.
    explicit CStandardSecurityHandler(bool tryEmptyUserPassword = true)
        : m_tryEmptyUserPassword(tryEmptyUserPassword) {}

    int32_t GetMethod() override { return m_method; }
    uint32_t GetKeyLength() override { return m_keyBits; }
    bool HasFullAccess() override { return m_fullAccess; }
    const wchar_t* GetOwnerPassword() override;
    void SetOwnerPassword(const wchar_t* password) override;
    // An unknown password and an empty one both read as L"" here. The pointer leads into the
    // member's own buffer, so it holds until the password is next changed or the handler is
    // deleted.
    const wchar_t* GetUserPassword() override { return m_userPassword ? m_userPassword->c_str() : L""; }
    void SetUserPassword(const wchar_t* password) override;
    void SetMethod(int32_t method, uint32_t keyLength) override;
    /// At revision 2, which has no fine permissions, each of them follows the coarse one that governs it there.
    uint32_t GetPermissions(uint32_t mask) override;
    void SetPermissions(uint32_t values, uint32_t mask) override;
    // Sets the flag alone; passwords, keys and permissions stay as they are.
    void GrantFullAccess() override { m_fullAccess = true; }
    uint32_t GetEncryptedScope(uint32_t mask) override { return m_scope & mask; }
    void SetEncryptedScope(uint32_t values, uint32_t mask) override;

    IStandardSecuritySettings* GetSettings() override { return this; }
    const wchar_t* GetFilterName() override { return L"Standard"; }
    int32_t Open(PDFQUORVEL::IDocument* document, MV_PDF_LIB::IPassword* password) override;
    void WriteEncryptDictionary(PDFQUORVEL::IDocument* document) override;
    uint8_t* Encrypt(uint32_t kind, uint32_t number, uint32_t generation, const uint8_t* data, uint32_t size,
                     uint32_t* resultSize, const wchar_t* cryptFilter) override;
    uint8_t* Decrypt(uint32_t kind, uint32_t number, uint32_t generation, uint8_t* data, uint32_t size,
                     uint32_t* resultSize, const wchar_t* cryptFilter) override;
    // Copies member by member, so a new member is cloned without further code if its own copy is
    // independent. The caller owns the result.
    ISecurityHandler* Clone() override { return new CStandardSecurityHandler(*this); }
    // Requires an object made with new, as Clone makes it. Nothing may touch the handler after
    // this call.
    void Delete() override { delete this; }

private:
    // Key lengths count bits, as m_keyBits does: 128 bits are 16 bytes.
    static constexpr uint32_t kShortKey = 40;
    static constexpr uint32_t kMediumKey = 128;
    static constexpr uint32_t kLongKey = 256;
    static constexpr int32_t kNotEncrypted = 0;
    /// What only a crypt filter can leave unencrypted.
    static constexpr uint32_t kBasicScope = PDFQUORVEL::kEncryptAll & ~PDFQUORVEL::kEncryptMetadata;
    /// What revision 2 cannot withhold.
    static constexpr uint32_t kFinePermissions = PDFQUORVEL::kPermitFillForms | PDFQUORVEL::kPermitAccessibility |
                                                 PDFQUORVEL::kPermitAssemble | PDFQUORVEL::kPermitPrintHighQuality;

    /// The values of /V.
    enum class Algorithm { None = 0, ShortKey = 1, VariableKey = 2, CryptFilters = 4, LongKey = 5 };

    void RequireOwner() const;
    // Takes the bit field by reference, so m_permissions and m_scope can go through the same code.
    void ChangeBits(uint32_t& bits, uint32_t values, uint32_t mask, uint32_t requiredWithShortKey);
    int32_t ChooseMethod(uint32_t kind, const wchar_t* cryptFilter) const;

    std::string PreparePassword(std::wstring_view password) const;
    bool TryUserPassword(std::wstring_view password);
    bool TryOwnerPassword(std::wstring_view password);
    bool Authenticate(MV_PDF_LIB::IPassword* provider);
    void FitToVersion(PDFQUORVEL::IFormatInfo& format);
    void PrepareNewKeys();

    // EncryptDictionary.cpp
    bool ReadEncryptDictionary(const CPDFDictionary& trailer);
    bool ReadAlgorithm(const CPDFDictionary& encrypt);
    /// Whether /StdCF is among them.
    bool ReadCryptFilters(const CPDFDictionary& encrypt);
    bool ReadStandardFilter(const CPDFDictionary& encrypt);
    void WriteEntries(CPDFDictionary& trailer) const;
    void WriteCryptFilters(CPDFDictionary& encrypt, const CPDFDictionary* previous) const;

    // A plain string, so unlike m_userPassword it cannot tell an unknown password from an empty
    // one.
    std::wstring m_ownerPassword;
    /// Unknown after the owner has opened a document of revision 5.
    std::optional<std::wstring> m_userPassword = L"";
    uint32_t m_permissions = PDFQUORVEL::kPermitAll;
    uint32_t m_scope = PDFQUORVEL::kEncryptAll;
    int32_t m_method = PDFQUORVEL::kEncryptionRC4;
    uint32_t m_keyBits = kMediumKey;
    // Starts as None although m_method and m_keyBits already name a cipher, so the three are not
    // in step from the beginning.
    Algorithm m_algorithm = Algorithm::None;
    StandardKeys m_keys;
    // The transparent std::less<> allows a lookup by wide-character pointer or view without
    // building a std::wstring first.
    std::map<std::wstring, int32_t, std::less<>> m_cryptFilters;
    bool m_fullAccess = true;
    // Starts true, so a handler that has opened nothing counts as changed.
    bool m_settingsChanged = true;
    // Has no initial value here because the constructor sets it; a further constructor must do so
    // too.
    bool m_tryEmptyUserPassword;
};

}  // namespace PDF
