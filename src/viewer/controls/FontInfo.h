#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "text/TextStyle.h"

namespace PDF {
class CPDFFont;
}

namespace PDF::Controls {

/// A field's font as a text block sees it: its codes, widths and metrics. Characters are drawn from the glyph
/// outlines of the font's program (or of the program that stands in for it), so that a field edited in place looks
/// like its appearance; a glyph without an outline is left to the text block, which draws it as text in the Windows
/// face that shows the font. In password mode every character shows and measures as an asterisk.
class CFontInfo final : public Text::IFontInfo {
public:
    CFontInfo(CPDFFont* font, uint32_t argb, bool password);
    ~CFontInfo() = default;
    CFontInfo(const CFontInfo&) = delete;
    CFontInfo& operator=(const CFontInfo&) = delete;

    bool CodeToChar(uint16_t code, wchar_t& character) override;
    bool CharToCode(wchar_t character, uint16_t& code) override;
    const void* GetFont() override { return m_font; }
    bool DrawGlyph(Gdiplus::Graphics& graphics, uint16_t code, uint32_t drawFlags, const Matrix& glyph) override;
    Gdiplus::GraphicsPath* GetGlyphPath(uint16_t code) override;
    double GetCharWidth(uint16_t code) override;
    void PrepareMeasuring() override {}
    double GetAscent() override { return m_ascent; }
    double GetDescent() override { return m_descent; }
    std::wstring GetFaceName() override { return m_face; }
    int GetStyle() override { return m_style; }
    uint32_t GetColor() override { return m_color; }
    Gdiplus::Font* GetGdiplusFont() override { return nullptr; }
    wchar_t MapChar(uint16_t code) override;

private:
    /// The font's code of a character: one byte, or two in a Type 0 font. Needs a font.
    std::optional<uint32_t> CodeFor(wchar_t character);
    /// The code whose glyph shows `code`: the asterisk's in password mode.
    std::optional<uint32_t> ShownCode(uint16_t code);

    CPDFFont* m_font;
    uint32_t m_color;
    bool m_password;
    double m_ascent = 0;
    double m_descent = 0;
    std::wstring m_face;
    int m_style = 0;
};

}  // namespace PDF::Controls
