#pragma once

#include <mvpdf/RichEditText.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "fonts/encodings/CharCode.h"
#include "platform/GdiPlus.h"
#include "richedit/BaseObject.h"
#include "richedit/ContentTools.h"
#include "richedit/GraphicsStateRecord.h"
#include "text/TextStyle.h"

namespace PDF {
class CPDFDocument;
class CPDFFont;
class GdiplusGlyphs;
class GlyphWidthSource;
class SfntFont;
struct IGlyphs;
}  // namespace PDF

namespace MV_PDF_LIB::RichEdit {

class CTextStyle;

/// What holds characters of styles: told around a change of a style's font, so that the characters take
/// the codes of the new font.
class IStyleUser {
public:
    /// The characters of `style` as text, in the order in which the user keeps them.
    virtual std::wstring CaptureText(CTextStyle& style) = 0;
    /// Gives the characters of `style` the codes of `text` in the style's new font.
    virtual void Recode(CTextStyle& style, const std::wstring& text) = 0;
    virtual void ForgetStyle(CTextStyle& style) = 0;

protected:
    ~IStyleUser() = default;
};

/// The layout's style with one reference count for the layout and the editor: the layout's Release and
/// Clone are answered by the editor's.
class LayoutStyle : public PDF::Text::CTextStyle {
public:
    void Release() final { ReleaseStyle(); }
    PDF::Text::CTextStyle* Clone() const final { return CloneStyle(); }

protected:
    virtual void ReleaseStyle() = 0;
    virtual PDF::Text::CTextStyle* CloneStyle() const = 0;
};

/// A text style: the font of a page, a Windows font or a font stream, with everything else that decides
/// how a character looks and is written. The layout sees it as a style and asks it for codes and glyphs.
class CTextStyle final : public LayoutStyle, public CBaseObject<ITextStyleEx>, public PDF::Text::IFontInfo {
public:
    CTextStyle();
    /// A style of page content: the font, and the graphics-state parameters in force.
    CTextStyle(PDF::CPDFFont* font, const GraphicsStateRecord& record);
    ~CTextStyle() override;

    // The layout's style
    void CopyFrom(const MV_Text::CStyle& other) override;
    bool IsEqual(const MV_Text::CStyle& other) const override;
    PDF::Text::IFontInfo* GetFontInfo() const override;
    /// A style of page content takes the Windows font that shows the page's font; others keep theirs.
    void SetFontInfo(PDF::Text::IFontInfo* fontInfo) override;
    int32_t AddRef() override { return CBaseObject::AddRef(); }
    void GetLogFont(LOGFONTW& logFont);
    /// Forgets the page's font and the font stream, and takes the Windows font. Records nothing.
    void SetLogFont(const LOGFONTW& logFont);

    // The host's style
    IBaseObject* Clone() override;
    bool IsModifiedDeep() override;
    void ApplyUndo(CUndoItem* item, bool discard) override;
    BSTR GetFontName() override;
    void SetFaceName(const wchar_t* face) override;
    BSTR GetFamilyName() override;
    double GetSize() override { return size; }
    void SetSize(double value) override;
    int32_t GetWeight() override;
    void SetWeight(int32_t weight) override;
    bool GetItalic() override;
    void SetItalic(bool italic) override;
    double GetHorizontalScale() override { return horizontalScale; }
    void SetHorizontalScale(double scale) override { SetValue(horizontalScale, scale); }
    double GetCharSpacing() override { return characterSpacing; }
    void SetCharSpacing(double spacing) override { SetValue(characterSpacing, spacing); }
    double GetWordSpacing() override { return wordSpacing; }
    void SetWordSpacing(double spacing) override { SetValue(wordSpacing, spacing); }
    double GetRise() override { return rise; }
    void SetRise(double value) override { SetValue(rise, value); }
    double GetLeading() override { return lineHeight; }
    void SetLeading(double leading) override { SetValue(lineHeight, leading); }
    void GetMatrix(Gdiplus::Matrix* target) override;
    void SetMatrix(const Gdiplus::Matrix* source) override;
    IPen* GetPen() override { return m_pen.Get(); }
    void SetPen(IPen* pen) override;
    IBrush* GetBrush() override { return m_brush.Get(); }
    void SetBrush(IBrush* brush) override;
    bool CanEncodeChar(wchar_t character) override;
    bool CanEncodeText(const wchar_t* text) override;
    double GetAscent() override;
    double GetDescent() override;
    bool IsEqual(ITextStyle* other) override;
    IFontStream* GetFontStream() override { return m_stream.Get(); }
    void SetFontStream(IFontStream* stream) override;
    ITag* GetTag() override { return m_tag.Get(); }
    void SetTag(ITag* tag) override;
    bool SaveFontProgram(IStream* stream) override;
    double GetCharWidth(uint16_t code) override;
    uint16_t GetGlyphIndex(wchar_t character) override;
    void AddCharRange(uint16_t first, uint16_t last) override { m_ranges.emplace_back(first, last); }

    // The layout's questions about the font
    bool CodeToChar(uint16_t code, wchar_t& character) override;
    bool CharToCode(wchar_t character, uint16_t& code) override;
    /// What the codes of the characters belong to: the page's font, else the font stream, else nothing.
    const void* GetFont() override;
    bool DrawGlyph(Gdiplus::Graphics& graphics, uint16_t code, uint32_t drawFlags, const PDF::Matrix& matrix) override;
    Gdiplus::GraphicsPath* GetGlyphPath(uint16_t code) override;
    void PrepareMeasuring() override {}
    std::wstring GetFaceName() override;
    int GetStyle() override;
    uint32_t GetColor() override { return color; }
    Gdiplus::Font* GetGdiplusFont() override;
    wchar_t MapChar(uint16_t code) override;
    /// The page's font writes down a column.
    bool IsVertical() override;
    PDF::Text::VerticalMetrics GetVerticalMetrics(uint16_t code) override;

    // What text blocks and the writer ask
    PDF::CPDFFont* GetEngineFont() const { return m_engineFont; }
    const GraphicsStateRecord& Record() const { return m_record; }
    /// Whether the codes are two bytes each when written, but for codes of one byte of a composite font.
    bool HasTwoByteCodes();
    /// The bytes that show the stored code, in the order of the content.
    std::string CodeBytesOf(uint16_t code);
    FontKey GetFontKey() const;
    /// The font that writes the style's text into `document`, found or made there. `swapCodes` tells when that
    /// is the Windows font standing in for a font stream that gives none, whose codes are stored swapped.
    PDF::CPDFFont* ResolveFont(PDF::CPDFDocument* document, bool& swapCodes);
    void AddUser(IStyleUser& user) { m_users.insert(&user); }
    void RemoveUser(IStyleUser& user) { m_users.erase(&user); }

protected:
    void ReleaseStyle() override { CBaseObject::Release(); }
    PDF::Text::CTextStyle* CloneStyle() const override;

private:
    /// Copies every setting, with references of its own; what CopyFrom, clones and undo share.
    void CopySettings(const CTextStyle& other);
    void RecordUndo();
    template <class Value>
    void SetValue(Value& field, Value value) {
        if (field == value) return;
        RecordUndo();
        field = value;
        SetModified(true);
    }
    /// Runs `change`, which may change the font, and lets the characters of the style follow it.
    template <class Change>
    void ChangeFont(Change&& change);
    /// Takes the page's font over as its Windows font, then forgets it.
    void Detach();
    void UpdateStyleFlags();
    void MarkFontDataStale();
    PDF::GlyphWidthSource* GetWidthSource();
    /// The outlines of the Windows font, read from the system once the font is set; null without any.
    PDF::GdiplusGlyphs* GetSystemGlyphs();
    /// The glyph of the Windows font's outlines that shows the character; none without outlines or such a glyph.
    std::optional<uint16_t> SystemGlyphOf(wchar_t character);
    /// Whether the Windows font has PostScript outlines, found once the font is set.
    bool HasPostScriptOutlines();
    std::wstring EngineText(uint16_t code);
    /// The page font's code of the stored one; none when the bytes make no code.
    std::optional<PDF::CharCode> EngineCode(uint16_t code);

    PDF::CPDFFont* m_engineFont = nullptr;
    LOGFONTW m_logFont{};
    Counted<IFontStream> m_stream;
    Counted<IPen> m_pen;
    Counted<IBrush> m_brush;
    Counted<ITag> m_tag;
    GraphicsStateRecord m_record;
    std::vector<std::pair<uint16_t, uint16_t>> m_ranges;

    std::unique_ptr<PDF::GlyphWidthSource> m_widths;
    /// The TrueType program of a Windows font, or null.
    std::unique_ptr<PDF::SfntFont> m_program;
    /// The glyphs of a Windows font's Type 1 program by character.
    std::map<uint16_t, uint16_t> m_type1Glyphs;
    std::optional<bool> m_postScriptOutlines;
    std::vector<uint8_t> m_programBytes;
    std::unique_ptr<PDF::IGlyphs> m_glyphs;
    std::unique_ptr<PDF::GdiplusGlyphs> m_gdiplusGlyphs;
    std::unique_ptr<Gdiplus::Font> m_gdiplusFont;
    std::optional<std::pair<double, double>> m_ascentDescent;
    bool m_stale = true;
    std::set<IStyleUser*> m_users;
};

/// The editor's style behind a style of the layout, or null.
CTextStyle* AsEditorStyle(PDF::Text::CTextStyle* style);
/// The editor's style of a host's style; anything else raises IExceptionBadHandle.
CTextStyle* AsEditorStyle(ITextStyle* style);

}  // namespace MV_PDF_LIB::RichEdit
