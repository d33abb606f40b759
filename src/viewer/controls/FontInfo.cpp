// The field font of the interactive controls.

#include "viewer/controls/FontInfo.h"

#include <memory>

#include "fonts/Font.h"
#include "platform/GdiPlus.h"

namespace PDF::Controls {
namespace {
constexpr wchar_t kMask = L'*';
}  // namespace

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
    const std::optional<uint32_t> found = CodeFor(character);
    if (!found) return false;
    code = static_cast<uint16_t>(*found);
    return true;
}

std::optional<uint32_t> CFontInfo::CodeFor(wchar_t character) {
    if (m_font->IsType0()) {
        const std::optional<CharCode> found = m_font->FindCodeForChar(character);
        if (!found || *found > 0xFFFF) return std::nullopt;
        return *found;
    }
    const std::wstring_view text(&character, 1);
    if (!m_font->CanEncode(text)) return std::nullopt;
    const std::string bytes = m_font->EncodeText(text);
    if (bytes.size() != 1) return std::nullopt;
    return static_cast<uint8_t>(bytes[0]);
}

std::optional<uint32_t> CFontInfo::ShownCode(uint16_t code) {
    if (!m_password) return code;
    return CodeFor(kMask);
}

Gdiplus::GraphicsPath* CFontInfo::GetGlyphPath(uint16_t code) {
    if (!m_font) return nullptr;
    const std::optional<uint32_t> shown = ShownCode(code);
    if (!shown) return nullptr;
    // The same outlines as the renderer fills: of the embedded program, or of the one that stands in for it.
    const GlyphOutline outline = m_font->GetGlyphOutline(*shown);
    if (outline.kind != GlyphOutline::Kind::Path || !outline.path) return nullptr;
    return outline.path->Clone();
}

bool CFontInfo::DrawGlyph(Gdiplus::Graphics& graphics, uint16_t code, uint32_t, const Matrix& glyph) {
    if (!m_font) return true;
    // Without an outline (no program to read, a Type 3 glyph) the text block draws the character as text in the
    // face of the font.
    const std::unique_ptr<Gdiplus::GraphicsPath> path(GetGlyphPath(code));
    if (!path) return false;
    const Gdiplus::Matrix placed = Win::ToGdiPlus(glyph);
    path->Transform(&placed);
    path->SetFillMode(Gdiplus::FillModeWinding);
    const Gdiplus::SolidBrush brush{Gdiplus::Color(m_color)};
    graphics.FillPath(&brush, path.get());
    return true;
}

double CFontInfo::GetCharWidth(uint16_t code) {
    if (!m_font) return 0;
    if (m_password) {
        const std::optional<uint32_t> mask = CodeFor(kMask);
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
