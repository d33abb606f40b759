#pragma once

#include <cstdint>
#include <string>

#include "text/TextStyle.h"

namespace PDF {
class CPDFFont;
}

namespace PDF::Controls {

/// A field's font as a text block sees it: its codes, widths and metrics. Characters are drawn as text in the
/// Windows face that shows the font; in password mode every character shows and measures as an asterisk.
class CFontInfo final : public Text::IFontInfo {
public:
    CFontInfo(CPDFFont* font, uint32_t argb, bool password);
    ~CFontInfo() = default;
    CFontInfo(const CFontInfo&) = delete;
    CFontInfo& operator=(const CFontInfo&) = delete;

    bool CodeToChar(uint16_t code, wchar_t& character) override;
    bool CharToCode(wchar_t character, uint16_t& code) override;
    const void* GetFont() override { return m_font; }
    bool DrawGlyph(Gdiplus::Graphics&, uint16_t, uint32_t, const Matrix&) override { return false; }
    Gdiplus::GraphicsPath* GetGlyphPath(uint16_t) override { return nullptr; }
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
    CPDFFont* m_font;
    uint32_t m_color;
    bool m_password;
    double m_ascent = 0;
    double m_descent = 0;
    std::wstring m_face;
    int m_style = 0;
};

}  // namespace PDF::Controls
