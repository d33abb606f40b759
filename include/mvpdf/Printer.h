#pragma once

#include <mvpdf/Geometry.h>
#include <mvpdf/Selection.h>
#include <stdint.h>

struct HDC__;

namespace Gdiplus {
class Graphics;
}

namespace MV_PDF_LIB {

struct IProgress;

/// A colour setting that the document keeps for the host. The defaults are mode 1, value 1.0, black and flag 0.
struct PDF_ColorSettings {
    int32_t mode;
    double value;
    /// A ColorKind of Selection.h: kColorRGB or kColorCMYK.
    int32_t colorKind;
    int32_t color;
    uint8_t flag;
};

/// Makes pages by drawing: a host draws on the device context or the GDI+ graphics that a begin-page operation
/// hands out, as it would on a printer, and EndPage turns the drawing into a new last page of real vectors and
/// text. At most one page is open at a time. The device contexts and graphics handed out belong to the surface:
/// draw on them until EndPage, and do not delete them.
///
/// Beginning a page while one is open, a size that is not above 0, EndPage without an open page and
/// RefreshResources while a page is open on a device context raise IExceptionInvalidUse. A device context that
/// cannot be used raises IExceptionBadHandle, null graphics IExceptionBadPtr. A recording that cannot be made, and
/// a drawing that cannot become a page, raise IExceptionOutOfMemory, and the page is discarded.
struct IPDFPrinter {
    /// A byte that the document keeps for the host; 0 at first.
    virtual uint8_t GetDocumentOption() = 0;
    virtual void SetDocumentOption(uint8_t option) = 0;
    /// The prefixes by which text is recognised as a link, separated by blanks. Valid until the next call.
    virtual const wchar_t* GetURLList() = 0;
    /// Replaces the prefixes by the items of `list` split at each blank.
    virtual void SetURLList(const wchar_t* list) = 0;
    /// The colour comes back as a COLORREF.
    virtual PDF_ColorSettings GetColorSettings() = 0;
    /// A colour of another kind than those of ColorKind leaves the stored colour as it is.
    virtual void SetColorSettings(PDF_ColorSettings settings) = 0;
    /// Discards an open page without making it, then closes the document: it becomes a new, empty one.
    virtual void Reset() = 0;

    /// Records on a device context like `dc`, a printer's as a rule. `rect` is where the page stands on the
    /// device, in points from its top-left corner; an empty one stands for the device's whole physical page.
    virtual HDC__* BeginPageOnDCEx(HDC__* dc, PDF_Rect rect) = 0;
    /// With an empty rectangle: the device's whole physical page.
    virtual HDC__* BeginPageOnDC(HDC__* dc) = 0;
    /// Records a page of that size in points on the screen's terms.
    virtual HDC__* BeginPage(double width, double height) = 0;
    /// As BeginPageOnDCEx, for drawing with GDI+ on the device of `graphics`.
    virtual Gdiplus::Graphics* BeginPageOnGraphicsEx(Gdiplus::Graphics* graphics, PDF_Rect rect) = 0;
    /// With an empty rectangle.
    virtual Gdiplus::Graphics* BeginPageOnGraphics(Gdiplus::Graphics* graphics) = 0;
    /// As BeginPage, for drawing with GDI+. The pages record EMF+ when the pages' configuration asks for it.
    virtual Gdiplus::Graphics* BeginPageGdiPlus(double width, double height) = 0;
    /// Makes the page of what was drawn; `progress` may be null.
    virtual bool EndPage(IProgress* progress) = 0;

    /// The fonts and images of the document are listed again when next asked for.
    virtual void RefreshResources() = 0;

protected:
    ~IPDFPrinter() = default;
};

}  // namespace MV_PDF_LIB
