#pragma once

#include <objidl.h>

#include <mvpdf/RichEdit.h>

namespace Gdiplus {
class Font;
}

// Fonts of the page-object editor's text.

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
    virtual void ClearMap() = 0;
    /// Borrowed; null without a program or when GDI+ refuses it.
    virtual Gdiplus::Font* GetGdiplusFont() = 0;
    /// Completes the font last made for a document with the program and the map as they are now.
    virtual void FinishFont() = 0;
};

}  // namespace MV_PDF_LIB::RichEdit
