#pragma once

#include <stdint.h>

struct tagLOGFONTW;

namespace MV_PDF_LIB {

/// What IFontItem::GetType answers.
enum FontKind : int32_t {
    kFontType1 = 0,
    kFontTrueType = 2,
    kFontType3 = 3,
    /// Type 0 over CIDFontType0.
    kFontCIDType0 = 5,
    /// Type 0 over CIDFontType2.
    kFontCIDType2 = 6,
    kFontOther = -1,
};

/// What IFonts::SetEmbeddingMode takes; any other value leaves it to each font's own request.
enum FontEmbeddingMode : int32_t {
    /// Embeds no font that is not embedded yet.
    kEmbedNone = 0,
    kEmbedAll = 1,
    kEmbedAsRequested = 2,
};

/// One font of a document. Texts returned stay valid until the same operation is called again.
struct IFontItem {
    /// Whether the document holds the font's program.
    virtual bool IsEmbedded() = 0;
    /// Whether the font is to be embedded, by its own request.
    virtual bool GetEmbed() = 0;
    /// Does nothing for a font that is embedded.
    virtual void SetEmbed(bool embed) = 0;
    /// Without a subset tag.
    virtual const wchar_t* GetName() = 0;
    /// A FontKind.
    virtual int32_t GetType() = 0;
    /// Of a Type 0 font's character collection, empty when it names none; other fonts raise IExceptionInvalidUse.
    virtual const wchar_t* GetRegistry() = 0;
    virtual const wchar_t* GetOrdering() = 0;
    /// How well the Windows font that shows it matches, from 0 to 1.
    virtual double GetSubstituteMatch() = 0;
    /// The Windows font that shows a TrueType font that is not embedded; other fonts raise IExceptionInvalidUse,
    /// null IExceptionBadPtr.
    virtual void GetLogFont(tagLOGFONTW* logFont) = 0;
    /// Chooses that Windows font, for a TrueType font that is neither embedded nor made by the library; other fonts
    /// raise IExceptionInvalidUse, null IExceptionBadPtr.
    virtual void SetSubstituteFont(const tagLOGFONTW* logFont) = 0;
    /// Gives a font that is neither embedded nor made by the library the program of a font file, and answers true. A
    /// Type 1 file is embedded at once; a TrueType file becomes the font's Windows font, and its program is embedded
    /// at a save that embeds the font (IFonts::SetEmbeddingMode, or SetEmbed under kEmbedAsRequested). Another font,
    /// or a file of no use, raises IExceptionInvalidUse; null raises IExceptionBadPtr.
    virtual bool EmbedFontFile(const wchar_t* path) = 0;

protected:
    ~IFontItem() = default;
};

/// The fonts of a document, as found when the list was last filled. An index not below the count raises
/// IExceptionOutOfRange. Refresh, and opening other content, end the IFontItem objects handed out.
struct IFonts {
    /// The number of fonts found.
    virtual uint32_t GetCount() = 0;
    /// A FontEmbeddingMode.
    virtual int32_t GetEmbeddingMode() = 0;
    virtual void SetEmbeddingMode(int32_t mode) = 0;
    /// The font at `index`; it belongs to the list.
    virtual IFontItem* GetFont(uint32_t index) = 0;
    /// Looks for the document's fonts anew.
    virtual void Refresh() = 0;

protected:
    ~IFonts() = default;
};

}  // namespace MV_PDF_LIB
