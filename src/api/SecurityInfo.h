#pragma once

#include <mvpdf/SecurityInfo.h>

namespace PDFQUORVEL {
struct IStandardSecuritySettings;
}

namespace MV_PDF_LIB {

class CPDFDocument;

/// The encryption settings of a public document, kept by the engine document's security handler.
/// What the handler raises, IExceptionDeniedPerm among it, reaches the host unchanged.
class CSecurityInfo final : public ISecurityInfo {
public:
    explicit CSecurityInfo(CPDFDocument& document) : m_document(document) {}

    bool IsEncrypted() override;
    void SetEncrypted(bool encrypted) override;
    uint32_t GetKeyLength() override;
    void SetKeyLength(uint32_t bits) override;
    int32_t GetAlgorithm() override;
    void SetAlgorithm(int32_t algorithm) override;

    bool GetAllowAssemble() override;
    void SetAllowAssemble(bool allow) override;
    bool GetAllowCopy() override;
    void SetAllowCopy(bool allow) override;
    bool GetAllowAccessibility() override;
    void SetAllowAccessibility(bool allow) override;
    bool GetAllowFillForms() override;
    void SetAllowFillForms(bool allow) override;
    bool GetAllowModify() override;
    void SetAllowModify(bool allow) override;
    bool GetAllowAnnotations() override;
    void SetAllowAnnotations(bool allow) override;
    bool GetAllowPrint() override;
    void SetAllowPrint(bool allow) override;
    bool GetAllowHighQualityPrint() override;
    void SetAllowHighQualityPrint(bool allow) override;

    const wchar_t* GetUserPassword() override;
    void SetUserPassword(const wchar_t* password) override;
    const wchar_t* GetOwnerPassword() override;
    void SetOwnerPassword(const wchar_t* password) override;

private:
    /// Raises IExceptionInvalidUse when the document has no standard security handler.
    PDFQUORVEL::IStandardSecuritySettings& Settings() const;
    bool GetPermission(uint32_t permission) const;
    void SetPermission(uint32_t permission, bool allow) const;

    CPDFDocument& m_document;
};

}  // namespace MV_PDF_LIB
