#pragma once

#include "platform/Windows.h"

#include <gdiplus.h>

#include <cstdint>
#include <string>

#include "base/Geometry.h"

namespace PDF::Text {

/// Where a glyph of a vertical font stands in its column, in units of the font size.
struct VerticalMetrics {
    /// The move down the column, negative downwards.
    double advance = -1;
    /// The glyph's vertical origin, from its horizontal one.
    double originX = 0;
    double originY = 0;
};

/// What a style needs to know of the font behind it: codes, widths, metrics and drawing.
class IFontInfo {
public:
    virtual bool CodeToChar(uint16_t code, wchar_t& character) = 0;
    /// False when the font cannot show `character`.
    virtual bool CharToCode(wchar_t character, uint16_t& code) = 0;
    /// Tells whether two styles share a font.
    virtual const void* GetFont() = 0;
    /// False lets the caller draw the character as text instead.
    virtual bool DrawGlyph(Gdiplus::Graphics& graphics, uint16_t code, uint32_t drawFlags, const Matrix& matrix) = 0;
    /// A new path in glyph space owned by the caller, or null.
    virtual Gdiplus::GraphicsPath* GetGlyphPath(uint16_t code) = 0;
    /// In units of the font size.
    virtual double GetCharWidth(uint16_t code) = 0;
    /// Called before measuring.
    virtual void PrepareMeasuring() = 0;
    virtual double GetAscent() = 0;
    /// Negative below the baseline.
    virtual double GetDescent() = 0;
    virtual std::wstring GetFaceName() = 0;
    /// CStyle::kBold and kItalic.
    virtual int GetStyle() = 0;
    virtual uint32_t GetColor() = 0;
    /// Borrowed; null when the font has none.
    virtual Gdiplus::Font* GetGdiplusFont() = 0;
    virtual wchar_t MapChar(uint16_t code) = 0;
    /// Whether the glyphs run down a column rather than along a line.
    virtual bool IsVertical() { return false; }
    /// Asked only of a vertical font.
    virtual VerticalMetrics GetVerticalMetrics(uint16_t /*code*/) { return {}; }

protected:
    ~IFontInfo() = default;
};

}  // namespace PDF::Text

namespace MV_Text {

/// How characters look and are spaced.
class CStyle {
public:
    static constexpr int kBold = 1;
    static constexpr int kItalic = 2;

    CStyle() = default;
    CStyle(const CStyle&) = default;
    CStyle& operator=(const CStyle&) = delete;
    virtual ~CStyle() = default;

    virtual void CopyFrom(const CStyle& other);
    virtual bool IsEqual(const CStyle& other) const;
    /// A new style with the same values and no references.
    virtual CStyle* Clone() const { return new CStyle(*this); }

    std::wstring faceName = L"Arial";
    /// In points.
    double size = 10.0;
    int styleFlags = 0;
    uint32_t color = 0xFF000000;
    /// Added to every advance.
    double characterSpacing = 0;
    /// Added to the advance of a space of page content.
    double wordSpacing = 0;
    /// The distance from the line that a line break ends to the next.
    double lineHeight = 0;
    double rise = 0;
    /// Applied around each character when drawing.
    PDF::Matrix matrix;
    double horizontalScale = 1.0;

protected:
    bool HasEqualMetrics(const CStyle& other) const;
};

}  // namespace MV_Text

namespace PDF::Text {

/// A style that the records of a text block share by reference.
class CTextStyle : public MV_Text::CStyle {
public:
    CTextStyle() = default;
    CTextStyle(const CTextStyle& other) : CStyle(other), m_fontInfo(other.m_fontInfo) {}

    void CopyFrom(const CStyle& other) override;
    bool IsEqual(const CStyle& other) const override;
    CTextStyle* Clone() const override { return new CTextStyle(*this); }

    virtual IFontInfo* GetFontInfo() const { return m_fontInfo; }
    /// Takes face, style bits and colour from the font, or, when cleared, keeps those of the old one.
    virtual void SetFontInfo(IFontInfo* fontInfo);
    virtual int32_t AddRef() { return ++m_references; }
    /// Deletes the style when no reference is left, also one that was never referenced.
    virtual void Release();

private:
    int32_t m_references = 0;
    IFontInfo* m_fontInfo = nullptr;
};

/// Holds one reference to a style.
class StyleRef {
public:
    StyleRef() = default;
    explicit StyleRef(CTextStyle* style) : m_style(style) {
        if (m_style) m_style->AddRef();
    }
    StyleRef(const StyleRef& other) : StyleRef(other.m_style) {}
    StyleRef& operator=(StyleRef other) noexcept {
        std::swap(m_style, other.m_style);
        return *this;
    }
    ~StyleRef() {
        if (m_style) m_style->Release();
    }
    CTextStyle* Get() const { return m_style; }
    CTextStyle* operator->() const { return m_style; }
    explicit operator bool() const { return m_style != nullptr; }

private:
    CTextStyle* m_style = nullptr;
};

}  // namespace PDF::Text
