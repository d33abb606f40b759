#pragma once

#include <mvpdf/Selection.h>
#include <stdint.h>
#include <windows.h>

namespace Gdiplus {
class Bitmap;
class Metafile;
}  // namespace Gdiplus

namespace MV_PDF_LIB {

struct IProgress;

/// Replaces the look of an annotation: each building operation fills its normal appearance anew from a picture,
/// a line of text, a standard icon or a drawing recorded with GDI, and then gives the annotation the size of that
/// appearance: the corner that the annotation's rectangle names first in the file (its lower left, as a rule) stays
/// where it was. The four setters change only later operations.
///
/// Pictures, metafiles and bitmaps stay the caller's. A null bitmap or metafile raises IExceptionBadPtr, a bitmap
/// handle that cannot be read IExceptionBadHandle.
struct IPDFCanvas {
    /// 0 is transparent, 255 (the default) opaque.
    virtual void SetOpacity(uint32_t opacity) = 0;
    /// Degrees, counter-clockwise about the middle of the appearance.
    virtual void SetRotation(uint32_t degrees) = 0;
    /// The colour of text and of the coloured parts of icons; white by default. A kind of no colour draws black.
    virtual void SetColor(const PDF_Color* color) = 0;
    /// The bits of Gdiplus::FontStyle: 1 bold, 2 italic, 4 underline, 8 strike-out.
    virtual void SetFontStyle(uint32_t style) = 0;
    /// Makes the picture the appearance, at its own size: a GDI+ metafile, a GDI+ bitmap, a Windows or enhanced
    /// metafile (a null handle leaves the appearance empty), or a bitmap handle (null raises IExceptionBadHandle).
    virtual void SetMetafile(Gdiplus::Metafile* metafile) = 0;
    virtual void SetBitmap(Gdiplus::Bitmap* bitmap) = 0;
    virtual void SetWMF(HMETAFILE metafile) = 0;
    virtual void SetEMF(HENHMETAFILE metafile) = 0;
    virtual void SetHBITMAP(HBITMAP bitmap) = 0;
    /// `size` is in points; the text's outlines are drawn, so no font is embedded.
    virtual void SetText(const wchar_t* text, const wchar_t* fontName, double size) = 0;
    /// The indexes are those of the sound, attachment, stamp and note icons of the annotation wrappers.
    virtual void SetSoundIcon(int32_t index) = 0;
    virtual void SetAttachmentIcon(int32_t index) = 0;
    virtual void SetStampIcon(int32_t index) = 0;
    virtual void SetTextIcon(int32_t index) = 0;
    /// Starts a drawing of `width` by `height` points and returns the device context to draw on with GDI. A
    /// drawing already begun, and a negative or huge size, raise IExceptionInvalidUse.
    virtual HDC BeginDraw(double width, double height) = 0;
    /// Makes the drawing the appearance; `progress` may be null. Without BeginDraw raises IExceptionInvalidUse.
    virtual void EndDraw(IProgress* progress) = 0;

protected:
    ~IPDFCanvas() = default;
};

}  // namespace MV_PDF_LIB
