#pragma once

#include <mvpdf/engine/FormatInfo.h>

#include <string>
#include <string_view>

namespace PDF {

class CPDFDictionary;
class CPDFDocument;

using PDFQUORVEL::ComplianceMode;

/// "1.7" for kVersion1_7.
std::string FormatVersion(uint32_t version);
/// The reverse. A missing part counts as 0, and the versions after 1.7 that never existed as 1.7.
uint32_t ParseVersion(std::string_view text);

class CFormatInfo final : public PDFQUORVEL::IFormatInfo {
public:
    explicit CFormatInfo(CPDFDocument& document) : m_document(document) {}

    uint32_t GetVersion() override;
    void SetVersion(uint32_t version) override { m_version = version; }
    uint32_t GetBaseVersion(const wchar_t* prefix) override;
    int32_t GetExtensionLevel(const wchar_t* prefix) override;
    bool GetLinearize() override { return m_linearize; }
    void SetLinearize(bool linearize) override { m_linearize = linearize; }
    bool GetCompress() override { return m_compress; }
    void SetCompress(bool compress) override { m_compress = compress; }
    ComplianceMode GetComplianceMode() override { return m_mode; }
    void SetComplianceMode(ComplianceMode mode) override { m_mode = mode; }
    void SetExtension(const wchar_t* prefix, uint32_t baseVersion, uint32_t level) override;

    bool IsPdfA() const { return m_mode == ComplianceMode::PdfA1a || m_mode == ComplianceMode::PdfA1b; }
    CPDFDictionary* GetDeveloperExtension(const wchar_t* prefix);
    /// Raises the version to the catalog's /Version, if that is later.
    void ApplyCatalogVersion();
    void WriteCatalogVersion();

private:
    CPDFDocument& m_document;
    uint32_t m_version = PDFQUORVEL::kVersion1_7;
    bool m_linearize = false;
    bool m_compress = true;
    ComplianceMode m_mode = ComplianceMode::Plain;
};

}  // namespace PDF
