#pragma once

#include <mvpdf/Fonts.h>

#include <string>

#include "api/EnumCollection.h"

namespace PDF {
class CPDFFont;
}

namespace MV_PDF_LIB {

class CPDFFont final : public IFontItem {
public:
    explicit CPDFFont(PDF::CPDFFont& font) : m_font(font) {}

    bool IsEmbedded() override;
    bool GetEmbed() override;
    void SetEmbed(bool embed) override;
    const wchar_t* GetName() override;
    int32_t GetType() override;
    const wchar_t* GetRegistry() override;
    const wchar_t* GetOrdering() override;
    double GetSubstituteMatch() override;
    void GetLogFont(tagLOGFONTW* logFont) override;
    void SetSubstituteFont(const tagLOGFONTW* logFont) override;
    bool EmbedFontFile(const wchar_t* path) override;

private:
    /// An entry of the character collection of a Type 0 font.
    const wchar_t* GetCollectionEntry(const char* key, std::wstring& text);
    /// Raises IExceptionInvalidUse unless the font is TrueType and not embedded.
    void RequireSubstitutedTrueType();

    PDF::CPDFFont& m_font;
    std::wstring m_name;
    std::wstring m_registry;
    std::wstring m_ordering;
};

class CPDFFonts final : public IFonts {
public:
    CPDFFonts();

    EnumCollection<PDF::CPDFFont, CPDFFont>& GetCollection() { return m_fonts; }

    uint32_t GetCount() override { return m_fonts.GetCount(); }
    int32_t GetEmbeddingMode() override;
    void SetEmbeddingMode(int32_t mode) override;
    IFontItem* GetFont(uint32_t index) override { return m_fonts.Get(index); }
    void Refresh() override { m_fonts.Refresh(); }

private:
    EnumCollection<PDF::CPDFFont, CPDFFont> m_fonts;
};

}  // namespace MV_PDF_LIB
