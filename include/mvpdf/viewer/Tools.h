#pragma once

#include <mvpdf/viewer/Preferences.h>

#include <windef.h>

namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

namespace MV_PDF_LIB::QuickViewer {

/// How a ruler's marks are divided and labelled.
enum RulerStyle : int {
    kRulerDecimal = 0,
    kRulerInchFractions = 1,
    kRulerPointsAndPicas = 2,
};

/// What a ruler counts in; each sets the style and the unit factor that suit it.
enum RulerUnits : int {
    /// SetUnitFactor's own factor.
    kUnitsCustom = 0,
    kUnitsScreenPixels = 1,
    kUnitsPoints = 2,
    kUnitsCentimetres = 3,
    kUnitsMillimetres = 4,
    kUnitsInches = 5,
};

/// Where the rulers count from.
enum RulerOrigin : int {
    kOriginClientCorner = 0,
    /// The top-left corner of the current page's crop box.
    kOriginPageCorner = 1,
    /// The origin of the current page's user space.
    kOriginUserSpace = 2,
};

/// Rulers along the viewer's top and left edges, and pages drawn for the host with the viewer's settings.
struct ILayoutTools {
    /// Whether each ruler is shown; the RulerStyle, and the RulerUnits that it counts in.
    virtual bool IsHorizontalRulerShown() = 0;
    virtual bool IsVerticalRulerShown() = 0;
    virtual int GetRulerStyle() = 0;
    virtual void SetRulerStyle(int style) = 0;
    virtual int GetUnits() = 0;
    virtual void SetUnits(int units) = 0;
    /// Ruler units per point.
    virtual double GetUnitFactor() = 0;
    /// Also makes the units kUnitsCustom.
    virtual void SetUnitFactor(double factor) = 0;
    /// A RulerOrigin.
    virtual int GetOrigin() = 0;
    virtual void SetOrigin(int origin) = 0;
    /// The colours of the rulers' ground, and of their marks.
    virtual ColorRef GetBackgroundColor() = 0;
    virtual void SetBackgroundColor(ColorRef color) = 0;
    virtual ColorRef GetLineColor() = 0;
    /// Also sets the text colour.
    virtual void SetLineColor(ColorRef color) = 0;
    /// A value kept for the host.
    virtual int GetHostValue() = 0;
    virtual void SetHostValue(int value) = 0;
    /// Shows or hides each ruler; the pages' frame makes room for those shown.
    virtual void SetRulers(bool vertical, bool horizontal) = 0;
    /// Fits the page into `size` (width, height in pixels) of `graphics` over the background colour with a
    /// margin of 3 pixels, and writes the page's drawn size back. Raises IExceptionBadPtr for null arguments
    /// and IExceptionOutOfRange for a bad page.
    virtual void DrawPageFitted(unsigned page, Gdiplus::Graphics* graphics, int size[2]) = 0;
    /// Draws what the window shows of the page inside `region`, a client rectangle, at `scale` times the
    /// window's size. Raises IExceptionInvalidUse for a page that is not laid out, IExceptionOutOfRange when
    /// it lies outside the region.
    virtual void DrawPageRegion(unsigned page, Gdiplus::Graphics* graphics, const RECT* region, double scale) = 0;
    /// As DrawPageRegion, into a new bitmap that the caller deletes; a negative scale counts as 1.
    virtual Gdiplus::Bitmap* RenderPageRegion(unsigned page, const RECT* region, double scale) = 0;
    /// The rulers' width in pixels, and the font of their labels, its height in pixels.
    virtual int GetRulerThickness() = 0;
    virtual void SetRulerThickness(int pixels) = 0;
    virtual const wchar_t* GetFontName() = 0;
    virtual void SetFontName(const wchar_t* name) = 0;
    virtual int GetFontSize() = 0;
    virtual void SetFontSize(int pixels) = 0;
    /// The colour of the labels.
    virtual ColorRef GetTextColor() = 0;
    virtual void SetTextColor(ColorRef color) = 0;
    /// Draws the rulers now; nothing when none is shown or no document is.
    virtual void DrawRulers() = 0;
    /// Moves the markers that follow the mouse on the rulers.
    virtual void SetMousePosition(int x, int y) = 0;

protected:
    ~ILayoutTools() = default;
};

/// ILayoutTools under a later name, with nothing of its own.
struct ILayoutTools2 : ILayoutTools {
protected:
    ~ILayoutTools2() = default;
};

}  // namespace MV_PDF_LIB::QuickViewer
