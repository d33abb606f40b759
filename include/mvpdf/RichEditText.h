#pragma once

#include <objidl.h>

#include <mvpdf/RichEdit.h>
#include <mvpdf/RichEditPaint.h>

namespace Gdiplus {
class Font;
}

namespace MV_Text {
class IText;
}

// The text of the page-object editor: text styles, the fonts behind them, and text blocks.

namespace MV_PDF_LIB::RichEdit {

/// A TrueType or OpenType program that the host supplies, so that text can use a font that is neither
/// installed nor in the document. Text in it is written as two-byte Unicode codes, and the document gets
/// a Type 0 font of the whole program.
struct IFontStream : IBaseObject {
    /// Replaces the program by the one that `stream` holds from its start. A stream that holds no font
    /// leaves an empty program, whose advances and glyphs are all 0. Returns what reading gave.
    virtual HRESULT Load(IStream* stream) = 0;
    /// Writes the program as a font file at the start of `stream`.
    virtual HRESULT Save(IStream* stream) = 0;
    /// In ems; 0 without a program.
    virtual double GetAdvance(wchar_t character) = 0;
    /// From the program's own character map.
    virtual uint16_t GetGlyphIndex(wchar_t character) = 0;
    /// The glyph that the stream's own map gives, else GetGlyphIndex. `mapped`, when given, tells which.
    virtual uint16_t GetMappedGlyph(wchar_t character, bool* mapped) = 0;
    /// Overrides the program's map for `character` in metrics and in the written font. Not undone.
    virtual void SetMappedGlyph(wchar_t character, uint16_t glyph) = 0;
    /// Drops every override of SetMappedGlyph.
    virtual void ClearMap() = 0;
    /// Borrowed; null without a program or when GDI+ refuses it.
    virtual Gdiplus::Font* GetGdiplusFont() = 0;
    /// Completes the font last made for a document with the program and the map as they are now.
    virtual void FinishFont() = 0;
};

/// How characters look and how they are written: the font (one of a page, a Windows font or a font stream),
/// size, spacing, the pen and brush of the glyphs, a tag and a matrix. Styles are shared: any number of
/// characters and holders may hold one.
struct ITextStyle : IBaseObject {
    /// The name of the page's font without a subset prefix, else the Windows font's with ",Bold", ",Italic"
    /// or ",BoldItalic" as its weight and slant ask.
    virtual BSTR GetFontName() = 0;
    /// Makes the style use the installed font of that face: a font of the page and a font stream are given
    /// up, and the characters that use the style take the new font's codes. Null raises IExceptionBadPtr.
    virtual void SetFaceName(const wchar_t* face) = 0;
    /// The face without a style suffix, as a new BSTR.
    virtual BSTR GetFamilyName() = 0;
    /// In points.
    virtual double GetSize() = 0;
    /// Also sets the leading to 1.2 times the size.
    virtual void SetSize(double size) = 0;
    /// 400 normal, 700 bold.
    virtual int32_t GetWeight() = 0;
    /// Like SetFaceName, gives up a font of the page and a font stream; so does SetItalic.
    virtual void SetWeight(int32_t weight) = 0;
    /// Whether the glyphs slant.
    virtual bool GetItalic() = 0;
    virtual void SetItalic(bool italic) = 0;
    /// 1 is 100 percent.
    virtual double GetHorizontalScale() = 0;
    virtual void SetHorizontalScale(double scale) = 0;
    /// In text space units, as the content's Tc, Tw, Ts and TL.
    virtual double GetCharSpacing() = 0;
    virtual void SetCharSpacing(double spacing) = 0;
    virtual double GetWordSpacing() = 0;
    virtual void SetWordSpacing(double spacing) = 0;
    virtual double GetRise() = 0;
    virtual void SetRise(double rise) = 0;
    /// The distance from a line that a line break of this style ends to the next.
    virtual double GetLeading() = 0;
    virtual void SetLeading(double leading) = 0;
    /// Applied to the characters around their place.
    virtual void GetMatrix(Gdiplus::Matrix* matrix) = 0;
    virtual void SetMatrix(const Gdiplus::Matrix* matrix) = 0;
    /// Strokes the outlines; null for none.
    virtual IPen* GetPen() = 0;
    virtual void SetPen(IPen* pen) = 0;
    /// Fills the outlines; null for none. Text with neither pen nor brush is invisible.
    virtual IBrush* GetBrush() = 0;
    virtual void SetBrush(IBrush* brush) = 0;
    /// Whether the font has a code for `character`.
    virtual bool CanEncodeChar(wchar_t character) = 0;
    /// Whether the font has a code for every character. Null raises IExceptionBadPtr.
    virtual bool CanEncodeText(const wchar_t* text) = 0;
    /// Per unit of size; the descent is negative below the baseline.
    virtual double GetAscent() = 0;
    virtual double GetDescent() = 0;
    /// Whether the two would write the same text alike. Null raises IExceptionBadPtr.
    virtual bool IsEqual(ITextStyle* other) = 0;
};

/// A style's font stream, tag and written font.
struct ITextStyleEx : ITextStyle {
    /// The host's font program that the style writes with, or null; the style holds it.
    virtual IFontStream* GetFontStream() = 0;
    /// A font of the page still takes precedence over the stream.
    virtual void SetFontStream(IFontStream* stream) = 0;
    /// The marked-content tag that encloses the style's characters, or null.
    virtual ITag* GetTag() = 0;
    virtual void SetTag(ITag* tag) = 0;
    /// Writes the font program behind the style; false when the style has none of its own to write.
    virtual bool SaveFontProgram(IStream* stream) = 0;
    /// The advance of a code of the style, in units of the size.
    virtual double GetCharWidth(uint16_t code) = 0;
    /// The glyph of a character in a font of the page; 0 without one.
    virtual uint16_t GetGlyphIndex(wchar_t character) = 0;
    /// Characters that count as used by the font written for the style, whatever the text holds.
    virtual void AddCharRange(uint16_t first, uint16_t last) = 0;
};

/// What ITextEx::GetCharFlags answers.
enum TextCharFlag : uint8_t {
    kCharLineBreak = 0x01,  ///< a line break of the text
    kCharWordSpace = 0x02,  ///< a space of page content, where word spacing applies
    kCharTab = 0x04,        ///< a gap, shown as nothing
    kCharWrapped = 0x08,    ///< moved to a new line by the layout
    kCharMark = 0x10,       ///< stands for text that the block's text source supplies
};

/// Styled characters placed by a text matrix and an origin: one text object of page content. Indexes at or
/// past the length raise IExceptionOutOfRange unless said otherwise.
struct IText : IContentObject {
    /// The number of characters, and the Unicode value of the character at `index` as the text reads.
    virtual int32_t GetLength() = 0;
    virtual wchar_t GetCharValue(int32_t index) = 0;
    /// 10 for a line break, 9 for a gap.
    virtual wchar_t GetChar(int32_t index) = 0;
    /// A character that the style cannot encode raises IExceptionInvalidUse.
    virtual void SetChar(int32_t index, wchar_t character) = 0;
    /// A new BSTR.
    virtual BSTR GetText() = 0;
    /// The same as GetText.
    virtual BSTR GetTextCopy() = 0;
    /// The length itself gives the style that text added at the end takes.
    virtual ITextStyle* GetStyle(int32_t index) = 0;
    /// The count is cut at the end; at the length only a count of 1 is accepted.
    virtual void SetStyle(int32_t start, int32_t count, ITextStyle* style) = 0;
    /// Extra space after the character, in units of its size.
    virtual double GetCharSpacing(int32_t index) = 0;
    virtual void SetCharSpacing(int32_t index, double spacing) = 0;
    /// The number of lines that line breaks make, and the index of the first character of `line` (-1 past the
    /// last line).
    virtual int32_t GetLineCount() = 0;
    virtual int32_t GetLineStart(int32_t line) = 0;
    /// The text matrix, and where the first line starts in the text space, copied in and out; null raises
    /// IExceptionBadPtr.
    virtual void GetTextMatrix(Gdiplus::Matrix* matrix) = 0;
    virtual void SetTextMatrix(const Gdiplus::Matrix* matrix) = 0;
    virtual void GetOrigin(PointF* origin) = 0;
    virtual void SetOrigin(const PointF* origin) = 0;
};

/// Editing a text block, and its characters' codes, flags and outlines.
struct ITextEx : IText {
    /// InsertText at the end.
    virtual bool AppendText(const wchar_t* text, ITextStyle* style) = 0;
    /// Without a style, the text takes that of the character before `index` (of the first at 0). False,
    /// changing nothing, when the style cannot encode the text. An index past the end appends.
    virtual bool InsertText(int32_t index, const wchar_t* text, ITextStyle* style) = 0;
    /// Inserts a line break, as InsertText of "\n".
    virtual void InsertLineBreak(int32_t index) = 0;
    /// A start at or past the end does nothing; the count is cut at the end.
    virtual void DeleteText(int32_t start, int32_t count) = 0;
    /// Deletes every character.
    virtual void Clear() = 0;
    /// The laid-out text itself, still the block's.
    virtual MV_Text::IText* GetTextBlock() = 0;
    /// The code that the character is written with in its style's font.
    virtual uint16_t GetCharCode(int32_t index) = 0;
    /// TextCharFlag.
    virtual uint8_t GetCharFlags(int32_t index) = 0;
    /// Adds the quadrilaterals of the characters from `start` to `end` (exclusive) to the selection, mapped by
    /// `extra` last when one is given.
    virtual void GetQuads(int32_t start, int32_t end, MV_PDF_LIB::ISelection* selection,
                          const Gdiplus::Matrix* extra) = 0;
    /// Draws this block alone; `value` goes to the text layout's drawing.
    virtual void Draw(Gdiplus::Graphics* graphics, uint32_t value) = 0;
    using IContentObject::Draw;
};

}  // namespace MV_PDF_LIB::RichEdit
