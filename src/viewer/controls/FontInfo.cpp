// The field font of the interactive controls.

#include "viewer/controls/FontInfo.h"

#include "fonts/Font.h"

namespace PDF::Controls {
namespace {
constexpr wchar_t kMask = L'*';
}

CFontInfo::CFontInfo(CPDFFont* font, uint32_t argb, bool password)
    : m_font(font), m_color(argb | 0xFF000000), m_password(password) {
    if (!m_font) return;
    const FontDescription description = m_font->GetFontDescription(true);
    m_ascent = description.ascent;
    m_descent = description.descent;
    // The face of the Windows font that shows this one, which GDI+ can find by name.
    m_font->ResolveSystemFont();
    const LOGFONTW* shown = m_font->GetLogFontPtr();
    m_face = shown && shown->lfFaceName[0] ? std::wstring(shown->lfFaceName) : m_font->GetFaceName();
    if (description.weight >= 600) m_style |= MV_Text::CStyle::kBold;
    if (Has(description.flags, DescriptorFlag::Italic)) m_style |= MV_Text::CStyle::kItalic;
}

bool CFontInfo::CodeToChar(uint16_t code, wchar_t& character) {
    character = static_cast<wchar_t>(code);
    if (!m_font || m_password) return true;
    std::string bytes;
    if (m_font->IsType0()) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    const std::wstring text = m_font->DecodeText(bytes);
    if (!text.empty()) character = text.front();
    return true;
}

bool CFontInfo::CharToCode(wchar_t character, uint16_t& code) {
    code = static_cast<uint16_t>(character);
    if (m_password || !m_font) return true;
    const std::optional<CharCode> found = m_font->FindCodeForChar(character);
    if (!found || *found > 0xFFFF) return false;
    code = static_cast<uint16_t>(*found);
    return true;
}

double CFontInfo::GetCharWidth(uint16_t code) {
    if (!m_font) return 0;
    if (m_password) {
        const std::optional<CharCode> mask = m_font->FindCodeForChar(kMask);
        return mask ? m_font->GetGlyphMetrics(*mask).advance : 0.5;
    }
    return m_font->GetGlyphMetrics(code).advance;
}

wchar_t CFontInfo::MapChar(uint16_t code) {
    if (m_password) return kMask;
    wchar_t character = 0;
    CodeToChar(code, character);
    return character;
}

}  // namespace PDF::Controls
