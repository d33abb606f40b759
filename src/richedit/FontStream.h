#pragma once

#include <mvpdf/RichEditText.h>

#include <cstdint>
#include <map>
#include <memory>

#include "base/Bytes.h"
#include "fonts/programs/IPDFFont.h"
#include "richedit/BaseObject.h"

namespace Gdiplus {
class GraphicsPath;
}

namespace PDF {
class CPDFDocument;
class CPDFFont;
class GdiplusGlyphs;
class SfntFont;
struct IGlyphs;
}  // namespace PDF

namespace MV_PDF_LIB::RichEdit {

/// What a glyph outline request answers.
enum class OutlineResult { Made = 0, UseGdiplusFont = 1, NoGlyph = 2 };

/// A font program of the host's. Its codes are Unicode characters; a style stores them byte-swapped so
/// that the text writer, which writes the low byte first, gives the big-endian codes of its Type 0 font.
class CFontStream final : public CBaseObject<IFontStream>, public PDF::IPDFFont {
public:
    explicit CFontStream(bool documentFlag);
    ~CFontStream() override;

    IBaseObject* Clone() override;
    void ApplyUndo(CUndoItem* item, bool discard) override;

    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream) override;
    double GetAdvance(wchar_t character) override;
    uint16_t GetGlyphIndex(wchar_t character) override;
    uint16_t GetMappedGlyph(wchar_t character, bool* mapped) override;
    void SetMappedGlyph(wchar_t character, uint16_t glyph) override { m_map[character] = glyph; }
    void ClearMap() override { m_map.clear(); }
    Gdiplus::Font* GetGdiplusFont() override;
    void FinishFont() override;

    bool IsMultiByte() override { return true; }
    uint16_t CodeToGID(uint16_t code) override { return GetMappedGlyph(code, nullptr); }
    std::wstring GetUniqueName() override;
    bool GetDocumentFlag(bool any) override { return any || m_documentFlag; }
    int GetStyle() override { return 0; }

    /// The font that text of this stream uses in `document`, made there on first use. Null without one.
    PDF::CPDFFont* GetPdfFont(PDF::CPDFDocument* document);
    /// The outline of `code`, a byte-swapped character, through the program's own map, added to `path`.
    OutlineResult GetOutline(uint16_t code, Gdiplus::GraphicsPath* path);
    bool IsValid() const { return m_valid; }

private:
    void ReplaceProgram(std::unique_ptr<PDF::SfntFont> program);
    void DropGlyphs();
    void BuildGlyphs();
    /// Writes the program and the map into the remembered font, if there is one.
    void FillPdfFont();
    void ForgetPdfFont();

    std::unique_ptr<PDF::SfntFont> m_program;
    bool m_valid = false;
    PDF::CPDFFont* m_pdfFont = nullptr;
    PDF::CPDFDocument* m_pdfDocument = nullptr;
    PDF::Bytes m_bytes;
    std::unique_ptr<PDF::IGlyphs> m_glyphs;
    std::unique_ptr<PDF::GdiplusGlyphs> m_gdiplus;
    bool m_stale = true;
    std::map<uint16_t, uint16_t> m_map;
    bool m_documentFlag;
};

/// Swaps the two bytes of a code.
constexpr uint16_t SwapBytes(uint16_t value) {
    return static_cast<uint16_t>(value << 8 | value >> 8);
}

}  // namespace MV_PDF_LIB::RichEdit
