#include "document/FormatInfo.h"

#include <algorithm>
#include <charconv>

#include "document/Document.h"
#include "platform/Text.h"

namespace PDF {
namespace {

std::string ExtensionKey(const wchar_t* prefix) {
    return Win::ToUtf8(prefix ? prefix : L"");
}

}  // namespace

std::string FormatVersion(uint32_t version) {
    return std::to_string(PDFQUORVEL::MajorVersion(version)) + '.' + std::to_string(PDFQUORVEL::MinorVersion(version));
}

uint32_t ParseVersion(std::string_view text) {
    uint32_t major = 0;
    uint32_t minor = 0;
    const char* const end = text.data() + text.size();
    const auto [point, error] = std::from_chars(text.data(), end, major);
    if (error == std::errc() && point != end && *point == '.') std::from_chars(point + 1, end, minor);
    return major == 1 && minor > 7 ? PDFQUORVEL::kVersion1_7 : PDFQUORVEL::PackVersion(major, minor);
}

uint32_t CFormatInfo::GetVersion() {
    return IsPdfA() ? std::min(m_version, PDFQUORVEL::kVersion1_4) : m_version;
}

CPDFDictionary* CFormatInfo::GetDeveloperExtension(const wchar_t* prefix) {
    const CPDFDictionary* catalog = m_document.GetCatalog(false);
    const CPDFDictionary* extensions = catalog ? catalog->GetDictionary("Extensions") : nullptr;
    return extensions ? extensions->GetDictionary(ExtensionKey(prefix)) : nullptr;
}

uint32_t CFormatInfo::GetBaseVersion(const wchar_t* prefix) {
    const CPDFDictionary* extension = GetDeveloperExtension(prefix);
    return extension ? ParseVersion(extension->GetNameOr("BaseVersion")) : 0;
}

int32_t CFormatInfo::GetExtensionLevel(const wchar_t* prefix) {
    const CPDFDictionary* extension = GetDeveloperExtension(prefix);
    return extension ? extension->GetIntOr("ExtensionLevel") : 0;
}

void CFormatInfo::SetExtension(const wchar_t* prefix, uint32_t baseVersion, uint32_t level) {
    CPDFDictionary* extensions = m_document.GetCatalog(true)->GetOrCreateDictionary("Extensions");
    CPDFDictionary* extension = extensions->SetNewDictionary(ExtensionKey(prefix));
    extension->SetName("BaseVersion", FormatVersion(baseVersion));
    extension->SetNumber("ExtensionLevel", level);
}

void CFormatInfo::ApplyCatalogVersion() {
    if (const CPDFDictionary* catalog = m_document.GetCatalog(false)) {
        m_version = std::max(m_version, ParseVersion(catalog->GetNameOr("Version")));
    }
}

void CFormatInfo::WriteCatalogVersion() {
    CPDFDictionary* catalog = m_document.GetCatalog(true);
    const std::string version = FormatVersion(GetVersion());
    if (catalog->GetNameOr("Version") == version) return;
    catalog->RemoveKey("Version");
    catalog->SetName("Version", version);
}

}  // namespace PDF
