#pragma once

#include <mvpdf/Selection.h>

#include <optional>
#include <string>
#include <vector>

#include "text/TextStyle.h"

namespace PDF::Text {

/// Supplies the text that stands in place of a marked character, for measuring and drawing.
class ITextSource {
public:
    virtual std::wstring GetMarkedText(uint16_t code) = 0;

protected:
    ~ITextSource() = default;
};

/// Box of a character in block space, y upwards: x, y is the lower left corner.
struct CharBox {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

namespace CharFlag {
inline constexpr uint8_t kLineBreak = 1;
/// A space of page content, which word spacing widens.
inline constexpr uint8_t kWordSpace = 2;
inline constexpr uint8_t kTab = 4;
/// The layout moved the character to a new line.
inline constexpr uint8_t kWrapped = 8;
/// Stands for text that the block's text source supplies.
inline constexpr uint8_t kMarked = 0x10;
}  // namespace CharFlag

/// One character of a text block.
struct CTextChar {
    CTextChar(uint16_t code, float extraAdvance, uint8_t flags, CTextStyle* style)
        : code(code), flags(flags), extraAdvance(extraAdvance), style(style) {}

    bool IsLineBreak() const { return flags & CharFlag::kLineBreak; }
    bool IsTab() const { return flags & CharFlag::kTab; }

    /// A code of the style's font, or the UTF-16 character when the style has no font information.
    uint16_t code;
    uint8_t flags;
    /// For a character or a tab, added to its advance in units of the font size; for a line break,
    /// the horizontal shift of the next line's origin.
    float extraAdvance;
    StyleRef style;
    CharBox box;
};

/// Visits the characters of a layout walk, each with its glyph width in ems and its glyph matrix.
class ITextCallback {
public:
    /// False ends the walk.
    virtual bool OnChar(int index, const CTextChar& record, double glyphWidth, const Matrix& glyph) = 0;

protected:
    ~ITextCallback() = default;
};

}  // namespace PDF::Text

namespace MV_Text {

/// A styled text block laid out in a box, with y upwards.
class IText {
public:
    static constexpr int kPlaceStart = 1;
    static constexpr int kPlaceCentre = 2;
    static constexpr int kPlaceEnd = 3;
    /// The only wrap mode that wraps, at the box width.
    static constexpr int kWrapAtBox = 0;
    static constexpr int kNoWrap = 2;
    /// Block flag: the block is not drawn.
    static constexpr int kHidden = 1;

    enum CaretDirection { kLeft = 0, kUp = 1, kRight = 2, kDown = 3 };

    virtual ~IText() = default;

    virtual int GetFlags() const = 0;
    virtual void SetFlags(int flags) = 0;
    virtual int GetLength() const = 0;
    /// 0 out of range, 10 for a line break, 9 for a tab.
    virtual wchar_t GetChar(int index) const = 0;
    /// Throws false out of range; false when the style's font cannot show the character.
    virtual bool SetChar(int index, wchar_t character) = 0;
    virtual uint8_t GetCharFlags(int index) const = 0;
    /// Sets only the mark; never clears.
    virtual void SetCharFlags(int index, uint8_t flags) = 0;
    virtual PDF::Text::ITextSource* GetTextSource() const = 0;
    virtual void SetTextSource(PDF::Text::ITextSource* source) = 0;
    virtual float GetCharSpacing(int index) const = 0;
    virtual void SetCharSpacing(int index, float value) = 0;
    /// `index` must be below the length.
    virtual PDF::Text::CharBox GetCharBox(int index) = 0;
    virtual void SetText(std::wstring_view text) = 0;
    virtual std::wstring GetText() const = 0;
    virtual void GetBoxSize(float& width, float& height) const = 0;
    virtual void SetBoxSize(float width, float height) = 0;
    virtual int GetAlignment() const = 0;
    virtual void SetAlignment(int alignment) = 0;
    virtual int GetHorizontalPlacement() const = 0;
    virtual void SetHorizontalPlacement(int placement) = 0;
    virtual int GetVerticalPlacement() const = 0;
    virtual void SetVerticalPlacement(int placement) = 0;
    virtual int GetWrapMode() const = 0;
    virtual void SetWrapMode(int mode) = 0;
    /// Moved by the placement offset.
    virtual PDF::Text::CharBox GetTextBounds() = 0;
    /// As laid out, without the placement offset; null is the identity.
    virtual PDF::Text::CharBox GetTransformedBounds(const PDF::Matrix* matrix) = 0;
    /// The character under the point, the position after a line beside it, the length below the text,
    /// −1 above it.
    virtual int HitTest(float x, float y) = 0;
    virtual int GetCaretTarget(int index, int direction) = 0;
    /// The default style for an index not below the length.
    virtual PDF::Text::CTextStyle* GetStyle(int index) const = 0;
    virtual bool SetStyle(int index, int count, PDF::Text::CTextStyle* style) = 0;
    virtual bool SetCharStyle(int index, PDF::Text::CTextStyle* style) = 0;
    /// Counts line breaks, not wrapped lines.
    virtual int GetLineCount() const = 0;
    virtual int GetLineStart(int line) const = 0;
    virtual uint32_t GetBackgroundColor() const = 0;
    virtual void SetBackgroundColor(const uint32_t* argb) = 0;
    virtual void CopyFrom(IText& other) = 0;
    virtual bool AppendTextWithStyle(std::wstring_view text, PDF::Text::CTextStyle* style) = 0;
    virtual bool AppendText(std::wstring_view text) = 0;
    /// False, changing nothing, when the style's font cannot show a character.
    virtual bool InsertTextWithStyle(std::wstring_view text, int index, PDF::Text::CTextStyle* style) = 0;
    virtual bool InsertText(std::wstring_view text, int index) = 0;
    virtual void DeleteRange(int first, int count) = 0;
    /// Does not refresh the layout. Returns the block flags.
    virtual int Draw(Gdiplus::Graphics* graphics, const PDF::Matrix* matrix, uint32_t drawFlags) = 0;
    virtual int DrawInBox(Gdiplus::Graphics* graphics, PDF::Point origin, uint32_t drawFlags) = 0;
    virtual void Clear() = 0;
    /// The union of the boxes of [first, end), moved by the origin and the placement offset.
    virtual void GetRangeRegion(Gdiplus::Region& region, int first, int end, PDF::Point origin) = 0;
    virtual bool IsEqual(const IText& other) const = 0;
};

}  // namespace MV_Text

namespace PDF::Text {

namespace DrawFlag {
/// `DrawInBox` clips to the box.
inline constexpr uint32_t kClipToBox = 1;
inline constexpr uint32_t kGlyphHint = 0x1000;
/// Text through GDI+ rather than GDI.
inline constexpr uint32_t kGdiPlus = 0x4000;
/// With kGdiPlus: each character as a string rather than a driver string.
inline constexpr uint32_t kDrawString = 0x20000;
/// Glyphs that lie wholly outside the graphics' visible clip are passed over, for drawing on a screen or a bitmap
/// (a metafile being recorded has no visible bounds to judge by).
inline constexpr uint32_t kSkipClippedGlyphs = 0x40000;
}  // namespace DrawFlag

/// Draws `text` with its layout box's corner at `origin`; a failure is left as the graphics' last status.
void DrawString(Gdiplus::PointF origin, const Gdiplus::Brush& brush, const Gdiplus::Font& font,
                Gdiplus::Graphics& graphics, const wchar_t* text, int length);

/// The engine's styled text block.
class CTextBlock : public MV_Text::IText {
public:
    CTextBlock();
    ~CTextBlock() override;
    CTextBlock(const CTextBlock&) = delete;
    CTextBlock& operator=(const CTextBlock&) = delete;

    int GetFlags() const override { return m_flags; }
    void SetFlags(int flags) override { m_flags = flags; }
    int GetLength() const override { return static_cast<int>(m_chars.size()); }
    wchar_t GetChar(int index) const override;
    bool SetChar(int index, wchar_t character) override;
    uint8_t GetCharFlags(int index) const override;
    void SetCharFlags(int index, uint8_t flags) override;
    ITextSource* GetTextSource() const override { return m_textSource; }
    void SetTextSource(ITextSource* source) override;
    float GetCharSpacing(int index) const override;
    void SetCharSpacing(int index, float value) override;
    CharBox GetCharBox(int index) override;
    void SetText(std::wstring_view text) override;
    std::wstring GetText() const override;
    void GetBoxSize(float& width, float& height) const override;
    void SetBoxSize(float width, float height) override;
    int GetAlignment() const override { return m_alignment; }
    void SetAlignment(int alignment) override;
    int GetHorizontalPlacement() const override { return m_horizontalPlacement; }
    void SetHorizontalPlacement(int placement) override;
    int GetVerticalPlacement() const override { return m_verticalPlacement; }
    void SetVerticalPlacement(int placement) override;
    int GetWrapMode() const override { return m_wrapMode; }
    void SetWrapMode(int mode) override;
    CharBox GetTextBounds() override;
    CharBox GetTransformedBounds(const Matrix* matrix) override;
    int HitTest(float x, float y) override;
    int GetCaretTarget(int index, int direction) override;
    CTextStyle* GetStyle(int index) const override;
    bool SetStyle(int index, int count, CTextStyle* style) override;
    bool SetCharStyle(int index, CTextStyle* style) override { return SetStyle(index, 1, style); }
    int GetLineCount() const override;
    int GetLineStart(int line) const override;
    uint32_t GetBackgroundColor() const override { return m_background; }
    void SetBackgroundColor(const uint32_t* argb) override;
    void CopyFrom(IText& other) override;
    bool AppendTextWithStyle(std::wstring_view text, CTextStyle* style) override;
    bool AppendText(std::wstring_view text) override;
    bool InsertTextWithStyle(std::wstring_view text, int index, CTextStyle* style) override;
    bool InsertText(std::wstring_view text, int index) override;
    void DeleteRange(int first, int count) override;
    int Draw(Gdiplus::Graphics* graphics, const Matrix* matrix, uint32_t drawFlags) override;
    int DrawInBox(Gdiplus::Graphics* graphics, Point origin, uint32_t drawFlags) override;
    void Clear() override { DeleteRange(0, GetLength()); }
    void GetRangeRegion(Gdiplus::Region& region, int first, int end, Point origin) override;
    bool IsEqual(const IText& other) const override;

    /// Lays the text out again when it changed since the last time.
    void UpdateLayout();
    Point GetPlacementOffset();
    /// The sum of the advances of one line's records up to its line break.
    double GetLineWidth(int line);
    /// Every member and record as they are.
    void CopyFromBlock(const CTextBlock& other);
    /// The records as they are, for those that keep codes of their own.
    const std::vector<CTextChar>& GetRecords() const { return m_chars; }
    /// `index` must be below the length; the layout is made again.
    CTextChar& EditRecord(int index) {
        MarkDirty();
        return m_chars[index];
    }
    /// Inserts records with the codes they carry; an index out of range appends.
    void InsertRecords(int index, std::vector<CTextChar> records);
    void AppendRecord(CTextChar record);
    /// Walks the laid-out records under `matrix` (null: the identity).
    void Layout(const Matrix* matrix, ITextCallback& visitor);
    /// Appends the quadrilateral of each glyph of [first, end) to `selection`. Throws IExceptionBadPtr for null.
    void GetRangeQuads(int first, int end, MV_PDF_LIB::ISelection* selection, const Matrix* matrix);
    /// Adds the outlines of the glyphs that have one to `path`.
    void GetGlyphPaths(Gdiplus::GraphicsPath& path, const Matrix* matrix);

    /// In ems, for the layout: a tab is 0, a marked record without font information measures its source text.
    double MeasureGlyph(const CTextChar& record);
    /// How far the record moves the pen along its line: its glyph, its spacing and the horizontal scaling.
    double MeasureAdvance(const CTextChar& record);
    /// How far the alignment moves line `line`, counted from 1, in a walk after the layout.
    double AlignmentShiftOf(size_t line) const;
    /// The share of the em below the baseline.
    double GetDescentShare(const CTextStyle& style);
    /// The corners of the record's glyph `width` ems wide in glyph space, y downwards: one em high, or as high as
    /// the glyph's advance down a column.
    Rect GetGlyphRect(const CTextChar& record, double width);
    /// The box of the record's glyph under `glyph`.
    CharBox GetGlyphBox(const CTextChar& record, double width, const Matrix& glyph);

private:
    class WidthCache;

    bool IsValidIndex(int index) const { return index >= 0 && index < GetLength(); }
    void MarkDirty() { m_layoutDirty = true; }
    void FollowLastStyle();
    std::optional<uint16_t> ToCode(const CTextStyle& style, wchar_t character) const;
    wchar_t ToChar(const CTextChar& record) const;
    Point Offset(const CharBox& box);
    int CaretLineStart(int index) const;

    uint32_t m_background = 0;
    float m_boxWidth = 0;
    float m_boxHeight = 0;
    int m_horizontalPlacement = kPlaceStart;
    int m_verticalPlacement = kPlaceStart;
    int m_alignment = kPlaceStart;
    int m_wrapMode = kNoWrap;
    int m_flags = 0;
    StyleRef m_defaultStyle;
    std::vector<CTextChar> m_chars;
    ITextSource* m_textSource = nullptr;
    CharBox m_bounds;
    std::vector<float> m_lineOffsets;
    bool m_layoutDirty = true;
    std::unique_ptr<WidthCache> m_widths;
};

}  // namespace PDF::Text
