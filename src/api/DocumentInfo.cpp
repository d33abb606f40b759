#include "api/DocumentInfo.h"

#include <mvpdf/engine/FormatInfo.h>

#include <array>
#include <cwchar>
#include <string_view>
#include <vector>

#include "api/Boundary.h"
#include "api/PublicDocument.h"
#include "api/XmpSync.h"
#include "document/Document.h"
#include "objects/Objects.h"
#include "platform/SystemLibrary.h"
#include "platform/Text.h"

namespace MV_PDF_LIB {
namespace {

constexpr std::array<std::string_view, 6> kStandardKeys = {"Title",    "Author",  "Subject",
                                                           "Keywords", "Creator", "Producer"};

bool IsStandardKey(std::string_view key) {
    return std::ranges::find(kStandardKeys, key) != kStandardKeys.end();
}

/// Names are bytes; those of text keys are taken as UTF-8, as the standard recommends.
std::string KeyOf(const wchar_t* key) {
    return Win::ToUtf8(key);
}

}  // namespace

std::wstring GetProductText() {
    const std::wstring path = Win::ModulePath(Win::ThisModule());
    DWORD ignored = 0;
    const DWORD size = path.empty() ? 0 : GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<uint8_t> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return {};

    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* found = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &found, &length) || length < sizeof(Translation)) {
        return {};
    }
    const auto* translation = static_cast<const Translation*>(found);
    wchar_t query[64];
    if (swprintf(query, std::size(query), L"\\StringFileInfo\\%04x%04x\\FileDescription", translation->language,
                 translation->codePage) < 0) {
        return {};
    }
    if (!VerQueryValueW(block.data(), query, &found, &length) || length == 0) return {};
    return std::wstring(static_cast<const wchar_t*>(found), wcsnlen(static_cast<const wchar_t*>(found), length));
}

PDF::DocumentInfoStrings& CDocumentInfo::Load() {
    if (!m_loaded) {
        m_strings = {};
        m_document.GetEngine().GetDocumentInfo(m_strings);
        m_loaded = true;
    }
    return m_strings;
}

const wchar_t* CDocumentInfo::Text(Field field) {
    const std::wstring& text = Load().*field;
    return text.empty() ? nullptr : text.c_str();
}

void CDocumentInfo::SetText(Field field, const wchar_t* text) {
    Load().*field = text ? text : L"";
    m_document.GetEngine().SetDocumentInfo(&m_strings);
}

void CDocumentInfo::PrepareForSave(bool newDocument) {
    const std::wstring product = GetProductText();
    PDF::DocumentInfoStrings& strings = Load();
    strings.producer = product;
    if (newDocument) strings.creator = product;
    m_document.GetEngine().SetDocumentInfo(&strings);
    if (m_syncXmp) SyncInfoToXmp(m_document.GetEngine());
}

PDF_Version CDocumentInfo::GetVersion() {
    PDFQUORVEL::IFormatInfo& format = *m_document.GetEngine().GetFormatInfo();
    const bool linearize = format.GetLinearize();
    return {format.GetVersion(), static_cast<uint8_t>(linearize)};
}

void CDocumentInfo::SetVersion(PDF_Version version) {
    PDFQUORVEL::IFormatInfo& format = *m_document.GetEngine().GetFormatInfo();
    format.SetLinearize(version.linearize != 0);
    format.SetVersion(version.version ? version.version : PDFQUORVEL::kVersion1_7);
}

void CDocumentInfo::SetSyncXMP(bool sync) {
    m_syncXmp = sync;
}

const wchar_t* CDocumentInfo::Pool(std::wstring text) {
    return m_pool.emplace_back(std::move(text)).c_str();
}

// The custom entries never raise: whatever goes wrong reads as nothing.

const wchar_t* CDocumentInfo::GetCustomValue(const wchar_t* key) {
    try {
        if (!key) return nullptr;
        const std::string name = KeyOf(key);
        if (IsStandardKey(name)) return nullptr;
        const PDF::CPDFDictionary* info = m_document.GetEngine().GetInfoDictionary(false);
        const PDF::CPDFString* value = info ? info->GetString(name) : nullptr;
        return value ? Pool(value->GetText()) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

void CDocumentInfo::SetCustomValue(const wchar_t* key, const wchar_t* text) {
    try {
        if (!key) return;
        const std::string name = KeyOf(key);
        PDF::CPDFDictionary* info = IsStandardKey(name) ? nullptr : m_document.GetEngine().GetInfoDictionary(false);
        if (info) info->SetText(name, text ? text : L"");
    } catch (...) {
    }
}

void CDocumentInfo::RemoveCustomValue(const wchar_t* key) {
    try {
        if (!key) return;
        const std::string name = KeyOf(key);
        PDF::CPDFDictionary* info = IsStandardKey(name) ? nullptr : m_document.GetEngine().GetInfoDictionary(false);
        if (info) info->RemoveKey(name);
    } catch (...) {
    }
}

const wchar_t* CDocumentInfo::GetCustomKey(uint32_t index) {
    try {
        const PDF::CPDFDictionary* info = m_document.GetEngine().GetInfoDictionary(false);
        if (!info) return nullptr;
        for (const auto entry : *info) {
            if (IsStandardKey(entry.key)) continue;
            if (index-- == 0) return Pool(Win::FromUtf8(entry.key));
        }
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

uint32_t CDocumentInfo::GetCustomCount() {
    try {
        const PDF::CPDFDictionary* info = m_document.GetEngine().GetInfoDictionary(false);
        if (!info) return 0;
        uint32_t count = 0;
        for (const auto entry : *info) {
            if (!IsStandardKey(entry.key)) ++count;
        }
        return count;
    } catch (...) {
        return 0;
    }
}

}  // namespace MV_PDF_LIB
