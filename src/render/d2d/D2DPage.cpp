#include "render/d2d/D2DPage.h"

#include <d2d1.h>

#include "fonts/DocumentFonts.h"
#include "fonts/system/D2DProvider.h"
#include "objects/Dictionary.h"
#include "platform/GdiPlus.h"
#include "render/d2d/D2DGraphics.h"
#include "render/d2d/D2DRender.h"

namespace PDF::Content {
namespace {

/// Device units per 96 units of the Graphics' page unit, across and down.
Point GetUnitsPer96(Gdiplus::Graphics& graphics) {
    double unitsPerInch = 96;
    switch (graphics.GetPageUnit()) {
        case Gdiplus::UnitPoint: unitsPerInch = 72; break;
        case Gdiplus::UnitInch: unitsPerInch = 1; break;
        case Gdiplus::UnitDocument: unitsPerInch = 300; break;
        case Gdiplus::UnitMillimeter: unitsPerInch = 25.4; break;
        default: break;
    }
    const bool pixels = unitsPerInch == 96;
    Point resolution{pixels ? 96 : graphics.GetDpiX() * 96 / unitsPerInch,
                     pixels ? 96 : graphics.GetDpiY() * 96 / unitsPerInch};
    if (const double scale = graphics.GetPageScale(); scale != 0) {
        resolution.x *= scale;
        resolution.y *= scale;
    }
    return resolution;
}

D2D1_TEXT_ANTIALIAS_MODE ToTextAntialias(Gdiplus::TextRenderingHint hint) {
    switch (hint) {
        case Gdiplus::TextRenderingHintAntiAliasGridFit:
        case Gdiplus::TextRenderingHintAntiAlias: return D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE;
        case Gdiplus::TextRenderingHintClearTypeGridFit: return D2D1_TEXT_ANTIALIAS_MODE_CLEARTYPE;
        case Gdiplus::TextRenderingHintSingleBitPerPixelGridFit:
        case Gdiplus::TextRenderingHintSingleBitPerPixel: return D2D1_TEXT_ANTIALIAS_MODE_ALIASED;
        default: return D2D1_TEXT_ANTIALIAS_MODE_DEFAULT;
    }
}

/// The Graphics' device context for as long as it lives.
class DeviceContext {
public:
    explicit DeviceContext(Gdiplus::Graphics& graphics) : m_graphics(graphics), m_dc(graphics.GetHDC()) {}
    ~DeviceContext() {
        if (m_dc) m_graphics.ReleaseHDC(m_dc);
    }
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    HDC Get() const { return m_dc; }

private:
    Gdiplus::Graphics& m_graphics;
    HDC m_dc;
};

}  // namespace

bool DrawWithDirect2D(Gdiplus::Graphics& graphics, Page& content, CPDFDictionary& resources, RenderOption options,
                      RenderContext& context) {
    ID2D1DCRenderTarget* const target = DocumentFonts::Of(resources).GetD2DProvider().GetDCRenderTarget();
    if (!target) return false;
    const Win::SavedGraphicsState saved(graphics);
    Gdiplus::Matrix world;
    graphics.GetTransform(&world);
    Gdiplus::REAL elements[6]{};
    world.GetElements(elements);
    const Point resolution = GetUnitsPer96(graphics);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(1);
    graphics.ResetTransform();
    Gdiplus::Rect visible;
    graphics.GetVisibleClipBounds(&visible);
    if (visible.Width <= 0 || visible.Height <= 0) return true;
    const Matrix transform = Matrix{elements[0], elements[1], elements[2], elements[3], elements[4], elements[5]} *
                             Matrix::Translation(-visible.X * 96 / resolution.x, -visible.Y * 96 / resolution.y);
    const RenderOption used = graphics.GetInterpolationMode() == Gdiplus::InterpolationModeNearestNeighbor
                                  ? options | RenderOption::NearestNeighbourImages
                                  : options;
    const Gdiplus::TextRenderingHint hint = graphics.GetTextRenderingHint();

    const DeviceContext dc(graphics);
    if (!dc.Get()) return false;
    // One target serves every drawing of the document's pages, each at the resolution of its Graphics.
    target->SetDpi(static_cast<FLOAT>(resolution.x), static_cast<FLOAT>(resolution.y));
    const RECT bounds{visible.X, visible.Y, visible.X + visible.Width, visible.Y + visible.Height};
    if (FAILED(target->BindDC(dc.Get(), &bounds))) return false;
    target->BeginDraw();
    target->SetAntialiasMode(D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    target->SetTextAntialiasMode(ToTextAntialias(hint));
    const D2D1_MATRIX_3X2_F start = ToD2D(transform);
    target->SetTransform(&start);
    target->Clear(D2D1_COLOR_F{1, 1, 1, 1});
    // Drawing ends also when the content throws, so that the target is left in one piece.
    struct EndDraw {
        ID2D1RenderTarget& target;
        ~EndDraw() { target.EndDraw(); }
    } end{*target};
    RenderContentD2D(*target, content, &resources, used, nullptr, &context);
    return true;
}

}  // namespace PDF::Content
