#include "api/SecurityInfo.h"

#include <mvpdf/Exceptions.h>
#include <mvpdf/engine/SecurityHandler.h>

#include "api/PublicDocument.h"
#include "document/Document.h"

namespace MV_PDF_LIB {

using namespace PDFQUORVEL;

IStandardSecuritySettings& CSecurityInfo::Settings() const {
    ISecurityHandler* handler = m_document.GetEngine().GetSecurityHandler();
    IStandardSecuritySettings* settings = handler ? handler->GetSettings() : nullptr;
    if (!settings) throw IExceptionInvalidUse();
    return *settings;
}

bool CSecurityInfo::IsEncrypted() {
    return m_document.GetEngine().GetSecurityHandler() != nullptr;
}

void CSecurityInfo::SetEncrypted(bool encrypted) {
    if (encrypted == IsEncrypted()) return;
    PDF::CPDFDocument& engine = m_document.GetEngine();
    if (!encrypted) {
        // Saving without encryption is the most that an owner can allow; a user may not.
        IStandardSecuritySettings* settings = engine.GetSecurityHandler()->GetSettings();
        if (settings && !settings->HasFullAccess()) throw IExceptionDeniedPerm();
        engine.RemoveSecurityHandler();
        return;
    }
    ISecurityHandler* handler = engine.SetSecurityHandler(nullptr);
    handler->GetSettings()->SetMethod(kEncryptionRC4, kKeyLength128);
}

uint32_t CSecurityInfo::GetKeyLength() {
    return Settings().GetKeyLength();
}

void CSecurityInfo::SetKeyLength(uint32_t bits) {
    IStandardSecuritySettings& settings = Settings();
    if (bits == kKeyLength40) {
        settings.SetMethod(kEncryptionRC4, bits);
    } else if (bits == kKeyLength256) {
        settings.SetMethod(kEncryptionAES, bits);
    } else {
        settings.SetMethod(settings.GetMethod(), bits);
    }
}

int32_t CSecurityInfo::GetAlgorithm() {
    return Settings().GetMethod();
}

void CSecurityInfo::SetAlgorithm(int32_t algorithm) {
    IStandardSecuritySettings& settings = Settings();
    const uint32_t bits = settings.GetKeyLength();
    settings.SetMethod(algorithm, algorithm == kEncryptionAES && bits == kKeyLength256 ? kKeyLength128 : bits);
}

bool CSecurityInfo::GetPermission(uint32_t permission) const {
    return Settings().GetPermissions(permission) != 0;
}

void CSecurityInfo::SetPermission(uint32_t permission, bool allow) const {
    Settings().SetPermissions(allow ? permission : 0, permission);
}

#define MVPDF_PERMISSION(Name, bit)                  \
    bool CSecurityInfo::GetAllow##Name() {           \
        return GetPermission(bit);                   \
    }                                                \
    void CSecurityInfo::SetAllow##Name(bool allow) { \
        SetPermission(bit, allow);                   \
    }

MVPDF_PERMISSION(Assemble, kPermitAssemble)
MVPDF_PERMISSION(Copy, kPermitCopy)
MVPDF_PERMISSION(Accessibility, kPermitAccessibility)
MVPDF_PERMISSION(FillForms, kPermitFillForms)
MVPDF_PERMISSION(Modify, kPermitModify)
MVPDF_PERMISSION(Annotations, kPermitAnnotate)
MVPDF_PERMISSION(Print, kPermitPrint)
MVPDF_PERMISSION(HighQualityPrint, kPermitPrintHighQuality)

#undef MVPDF_PERMISSION

const wchar_t* CSecurityInfo::GetUserPassword() {
    return Settings().GetUserPassword();
}

void CSecurityInfo::SetUserPassword(const wchar_t* password) {
    Settings().SetUserPassword(password);
}

const wchar_t* CSecurityInfo::GetOwnerPassword() {
    return Settings().GetOwnerPassword();
}

void CSecurityInfo::SetOwnerPassword(const wchar_t* password) {
    Settings().SetOwnerPassword(password);
}

}  // namespace MV_PDF_LIB
