#pragma once

#include <vector>

#include "text/TextBlock.h"

namespace TextFixtures {

/// A font of half-em glyphs, ascent 0.8 and descent -0.2, that cannot show 'X'; codes are the characters plus 1000.
/// With `drawn` set, it draws its glyphs itself by noting each code there.
class HalfEmFont final : public PDF::Text::IFontInfo {
public:
    static constexpr uint16_t kOffset = 1000;
    std::vector<uint16_t>* drawn = nullptr;

    bool CodeToChar(uint16_t code, wchar_t& character) override {
        character = static_cast<wchar_t>(code - kOffset);
        return true;
    }
    bool CharToCode(wchar_t character, uint16_t& code) override {
        if (character == L'X') return false;
        code = static_cast<uint16_t>(character + kOffset);
        return true;
    }
    const void* GetFont() override { return this; }
    bool DrawGlyph(Gdiplus::Graphics&, uint16_t code, uint32_t, const PDF::Matrix&) override {
        if (drawn) drawn->push_back(code);
        return drawn != nullptr;
    }
    Gdiplus::GraphicsPath* GetGlyphPath(uint16_t) override { return nullptr; }
    double GetCharWidth(uint16_t) override { return 0.5; }
    void PrepareMeasuring() override {}
    double GetAscent() override { return 0.8; }
    double GetDescent() override { return -0.2; }
    std::wstring GetFaceName() override { return L"Half"; }
    int GetStyle() override { return 0; }
    uint32_t GetColor() override { return 0xFF000000; }
    Gdiplus::Font* GetGdiplusFont() override { return nullptr; }
    wchar_t MapChar(uint16_t code) override { return static_cast<wchar_t>(code - kOffset); }
};

/// A block whose default style is size 10, line height 12, in `font`.
inline void UseFont(PDF::Text::CTextBlock& block, PDF::Text::IFontInfo& font, double size = 10) {
    auto* style = new PDF::Text::CTextStyle;
    style->SetFontInfo(&font);
    style->size = size;
    style->lineHeight = size * 1.2;
    block.SetStyle(0, 0, style);
}

}  // namespace TextFixtures
