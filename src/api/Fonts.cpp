#include "api/Fonts.h"

#include "document/Document.h"
#include "document/DocumentResources.h"
#include "document/Settings.h"
#include "fonts/Font.h"

namespace MV_PDF_LIB {
namespace {

using PDF::FontType;

bool IsType0(FontType type) {
    return type == FontType::CIDFontType0 || type == FontType::CIDFontType2;
}

bool IsTrueType(FontType type) {
    return type == FontType::TrueType || type == FontType::CIDFontType2;
}

}  // namespace

bool CPDFFont::IsEmbedded() {
    return CallEngine([&] { return m_font.IsEmbedded(); });
}

bool CPDFFont::GetEmbed() {
    return CallEngine([&] { return m_font.ShouldEmbed(false); });
}

void CPDFFont::SetEmbed(bool embed) {
    CallEngine([&] {
        if (!m_font.IsEmbedded()) m_font.SetFlags(PDF::FontFlag::EmbedRequested, embed);
    });
}

const wchar_t* CPDFFont::GetName() {
    m_name = CallEngine([&] { return m_font.GetFaceName(); });
    return m_name.c_str();
}

int32_t CPDFFont::GetType() {
    return static_cast<int32_t>(CallEngine([&] { return m_font.GetFontType(); }));
}

const wchar_t* CPDFFont::GetCollectionEntry(const char* key, std::wstring& text) {
    if (!IsType0(CallEngine([&] { return m_font.GetFontType(); }))) throw IExceptionInvalidUse();
    text = CallEngine([&] {
        const PDF::CPDFDictionary* info = m_font.GetCIDSystemInfo();
        return info ? info->GetText(key) : std::wstring();
    });
    return text.c_str();
}

const wchar_t* CPDFFont::GetRegistry() {
    return GetCollectionEntry("Registry", m_registry);
}

const wchar_t* CPDFFont::GetOrdering() {
    return GetCollectionEntry("Ordering", m_ordering);
}

double CPDFFont::GetSubstituteMatch() {
    return CallEngine([&] { return m_font.GetSubstituteMatch(); });
}

void CPDFFont::RequireSubstitutedTrueType() {
    const bool substituted = CallEngine([&] { return IsTrueType(m_font.GetFontType()) && !m_font.IsEmbedded(); });
    if (!substituted) throw IExceptionInvalidUse();
}

void CPDFFont::GetLogFont(tagLOGFONTW* logFont) {
    RequirePointer(logFont);
    RequireSubstitutedTrueType();
    CallEngine([&] { m_font.GetLogFont(*logFont); });
}

void CPDFFont::SetSubstituteFont(const tagLOGFONTW* logFont) {
    RequirePointer(logFont);
    RequireSubstitutedTrueType();
    if (m_font.IsCreated()) throw IExceptionInvalidUse();
    CallEngine([&] { m_font.SetSubstituteFont(*logFont); });
}

bool CPDFFont::EmbedFontFile(const wchar_t* path) {
    RequirePointer(path);
    const bool embedded =
        CallEngine([&] { return !m_font.IsCreated() && !m_font.IsEmbedded() && m_font.EmbedFontFile(path); });
    if (!embedded) throw IExceptionInvalidUse();
    return true;
}

CPDFFonts::CPDFFonts() : m_fonts(PDF::EnumFonts) {}

int32_t CPDFFonts::GetEmbeddingMode() {
    PDF::CPDFDocument* owner = m_fonts.GetOwner();
    return owner ? static_cast<int32_t>(owner->GetSettings().fontEmbedding.mode) : kEmbedNone;
}

void CPDFFonts::SetEmbeddingMode(int32_t mode) {
    PDF::CPDFDocument* owner = m_fonts.GetOwner();
    if (!owner) return;
    const bool known = mode == kEmbedNone || mode == kEmbedAll;
    owner->GetSettings().fontEmbedding.mode =
        known ? static_cast<PDF::FontEmbedding>(mode) : PDF::FontEmbedding::AsEachFontAsks;
}

}  // namespace MV_PDF_LIB
