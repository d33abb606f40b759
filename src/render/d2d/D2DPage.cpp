#include "render/d2d/D2DPage.h"

#include <d2d1.h>

#include <cmath>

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

/// The pixels that the box covers under the transform (to units of which `resolution` gives 96 a pixel's worth),
/// within `visible`. Empty when they do not meet.
Gdiplus::Rect CoveredPixels(const Rect& box, const Matrix& transform, Point resolution, const Gdiplus::Rect& visible) {
    const Rect units = transform.Apply(box.Normalized());
    const Rect pixels{std::floor(units.left * resolution.x / 96), std::floor(units.bottom * resolution.y / 96),
                      std::ceil(units.right * resolution.x / 96), std::ceil(units.top * resolution.y / 96)};
    const Rect covered =
        pixels.Intersected({static_cast<double>(visible.X), static_cast<double>(visible.Y),
                            static_cast<double>(visible.GetRight()), static_cast<double>(visible.GetBottom())});
    if (covered.IsEmpty()) return {};
    return {static_cast<INT>(covered.left), static_cast<INT>(covered.bottom), static_cast<INT>(covered.Width()),
            static_cast<INT>(covered.Height())};
}

}  // namespace

bool DrawWithDirect2D(Gdiplus::Graphics& graphics, Page& content, CPDFDictionary& resources, const Rect& pageBox,
                      RenderOption options, RenderContext& context) {
    ID2D1DCRenderTarget* const target = DocumentFonts::Of(resources).GetD2DProvider().GetDCRenderTarget();
    if (!target) return false;
    const Win::SavedGraphicsState saved(graphics);
    Gdiplus::Matrix world;
    graphics.GetTransform(&world);
    Gdiplus::REAL elements[6]{};
    world.GetElements(elements);
    const Matrix toUnits{elements[0], elements[1], elements[2], elements[3], elements[4], elements[5]};
    const Point resolution = GetUnitsPer96(graphics);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(1);
    graphics.ResetTransform();
    Gdiplus::Rect visible;
    graphics.GetVisibleClipBounds(&visible);
    // The target replaces every pixel it is bound to, so it is bound to the page's pixels alone: what the host drew
    // around the page stays.
    const Gdiplus::Rect drawn = CoveredPixels(pageBox, toUnits, resolution, visible);
    if (drawn.Width <= 0 || drawn.Height <= 0) return true;
    const Matrix transform = toUnits * Matrix::Translation(-drawn.X * 96 / resolution.x, -drawn.Y * 96 / resolution.y);
    const RenderOption used = graphics.GetInterpolationMode() == Gdiplus::InterpolationModeNearestNeighbor
                                  ? options | RenderOption::NearestNeighbourImages
                                  : options;
    const Gdiplus::TextRenderingHint hint = graphics.GetTextRenderingHint();

    const DeviceContext dc(graphics);
    if (!dc.Get()) return false;
    // One target serves every drawing of the document's pages, each at the resolution of its Graphics.
    target->SetDpi(static_cast<FLOAT>(resolution.x), static_cast<FLOAT>(resolution.y));
    const RECT bounds{drawn.X, drawn.Y, drawn.X + drawn.Width, drawn.Y + drawn.Height};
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
