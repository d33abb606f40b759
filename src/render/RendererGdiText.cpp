// Text that the GDI+ renderer hands to GDI: text output in the Windows font, and strings as one-bit stencils.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "fonts/programs/IPDFFont.h"
#include "platform/Handles.h"
#include "render/DeviceTransform.h"
#include "render/EMFGraphics.h"
#include "render/GdiStencils.h"

namespace PDF::Content {
namespace {

/// How far the axes of an upright glyph may stray, in device pixels per em.
constexpr double kUprightTolerance = 0.05;
/// The most device pixels that a string's stencil covers; larger strings are filled as outlines.
constexpr int64_t kLargestStencilArea = int64_t{1} << 24;

// The translation part of the matrix is where the glyph's origin lands. Halves round away from
// zero, so 10.5 becomes 11 and -10.5 becomes -11.
POINT ToDevicePoint(const Matrix& toDevice) {
    return {static_cast<LONG>(std::lround(toDevice.e)), static_cast<LONG>(std::lround(toDevice.f))};
}

// A COLORREF has no alpha, so that part of the colour is lost here.
COLORREF ToColorRef(DOM::Tools::Argb color) {
    return RGB(DOM::Tools::RedOf(color), DOM::Tools::GreenOf(color), DOM::Tools::BlueOf(color));
}

}  // namespace

bool EMFGraphics::AllowsGdiText(const Matrix& glyphToUser) const {
    // The target is tested first because its transform is read further down.
    if (!m_target || !Has(m_options, RenderOption::GdiText) || Has(m_options, RenderOption::ThinLinesSolid)) {
        return false;
    }
    // GDI writes text in one solid colour straight to the device, so a pattern, a translucent fill
    // or a soft mask would be lost.
    if (m_state.fillPatternBrush || m_state.fillAlpha != kOpaque || m_state.softMask) return false;
    // GDI draws text opaque; text that leaves no mark goes the way that honours the colour's alpha.
    if (m_state.fillSpace && DOM::Tools::PaintsNothing(*m_state.fillSpace)) return false;
    // Glyph space has y downwards, as the device has.
    const Matrix toDevice = glyphToUser * GetDeviceTransform(*m_target);
    // At 12 pixels per em, axes of 12 and 12.04 pass. A turn of one degree makes b about 0.21 and
    // fails, as does text narrowed to 90 percent, with 10.8 against 12.
    return std::abs(toDevice.a - toDevice.d) <= kUprightTolerance && std::abs(toDevice.b) <= kUprightTolerance &&
           std::abs(toDevice.c) <= kUprightTolerance && toDevice.d > 0;
}

// Font, height, colour and baseline come from the first glyph of the run. A change in any of them
// needs FlushTextRun before the next glyph, which would otherwise be drawn like the first.
void EMFGraphics::AddGdiGlyph(CPDFFont& font, CharCode code, const Matrix& glyphToUser) {
    Gdiplus::Font* const face = font.GetGdiplusFont();
    const uint16_t character = font.GetDrawChar(code);
    // A glyph left out here leaves its gap, since the next advance is measured from the last glyph
    // that was added.
    if (!face || character == kNoUnicode) return;
    const Matrix toDevice = glyphToUser * GetDeviceTransform(*m_target);
    const POINT origin = ToDevicePoint(toDevice);
    GdiTextRun& run = m_gdiRun;
    if (run.text.empty()) {
        run.start = origin;
        LOGFONTW logFont{};
        // The height read here is replaced below. A negative lfHeight asks for the em height, not
        // the cell height, and at least 1 is used because 0 would select a default size: 11.6
        // gives -12 and 0.3 gives -1.
        face->GetLogFontW(m_target, &logFont);
        // The face is one unit high; the string's em is that many device pixels.
        logFont.lfHeight = -std::max(1L, std::lround(toDevice.d));
        // A width of zero lets GDI choose the one that suits the height.
        logFont.lfWidth = 0;
        logFont.lfEscapement = logFont.lfOrientation = 0;
        run.font = logFont;
        run.textColor = ToColorRef(m_state.GetFillColor());
    } else {
        // The advance belongs to the glyph before. Taking it between rounded origins keeps
        // rounding errors from adding up: origins at 10.4, 17.8 and 25.2 become 10, 18 and 25,
        // with advances 8 and 7.
        run.advances.push_back(origin.x - run.last.x);
    }
    run.text.push_back(static_cast<wchar_t>(character));
    run.last = origin;
}

// Gathers outlines already in device pixels, so a later change of the target's transform does not
// move them. The copy leaves the caller's outline unchanged.
void EMFGraphics::AddStencilGlyph(const Gdiplus::GraphicsPath& outline, const Matrix& glyphToUser) {
    std::unique_ptr<Gdiplus::GraphicsPath> copy(outline.Clone());
    if (!copy || copy->GetLastStatus() != Gdiplus::Ok) return;
    const Gdiplus::Matrix toDevice = Win::ToGdiPlus(glyphToUser * GetDeviceTransform(*m_target));
    copy->Transform(&toDevice);
    Win::AddPath(m_gdiRun.stencil, *copy);
    // One colour serves the whole stencil, that of the glyph added last.
    m_gdiRun.stencilColor = m_state.GetFillColor();
}

void EMFGraphics::FlushTextRun() {
    GdiTextRun& run = m_gdiRun;
    // Clears the run on every way out, the early returns too, so that no glyph is drawn twice.
    const std::unique_ptr<GdiTextRun, void (*)(GdiTextRun*)> clearLater(&run, [](GdiTextRun* done) { done->Clear(); });
    const bool hasStencil = run.stencil.GetPointCount() > 0;
    if (!m_target || (run.text.empty() && !hasStencil)) return;

    std::optional<MonoStencil> stencil;
    Gdiplus::Point corner;
    if (hasStencil) {
        Gdiplus::RectF bounds;
        run.stencil.GetBounds(&bounds);
        const Gdiplus::Rect visible = *GetClipBounds(true);
        const int left = std::max(static_cast<int>(std::floor(bounds.X)), visible.X);
        const int top = std::max(static_cast<int>(std::floor(bounds.Y)), visible.Y);
        // One more pixel is taken at the right and bottom, within the clip: bounds from 10.2 to 20
        // give columns 10 to 20, 11 in all.
        const int right = std::min(static_cast<int>(std::ceil(bounds.GetRight())) + 1, visible.GetRight());
        const int bottom = std::min(static_cast<int>(std::ceil(bounds.GetBottom())) + 1, visible.GetBottom());
        const int64_t area = int64_t{right - left} * (bottom - top);
        // Both sides are tested besides the area, since two negative sides would multiply to a
        // positive one. The limit equals 4096 by 4096 pixels.
        if (right > left && bottom > top && area <= kLargestStencilArea) {
            corner = {left, top};
            stencil = MakeStencil(run.stencil, corner, static_cast<uint32_t>(right - left),
                                  static_cast<uint32_t>(bottom - top));
        } else if (right > left && bottom > top) {
            // The outlines are in device pixels already, so the target's own transform must not
            // apply to them again.
            const Win::SavedGraphicsState saved(*m_target);
            m_target->SetPageUnit(Gdiplus::UnitPixel);
            m_target->SetPageScale(1);
            m_target->ResetTransform();
            const Gdiplus::SolidBrush brush(ToGdiPlusColor(run.stencilColor));
            m_target->FillPath(&brush, &run.stencil);
        }
    }

    // Taken only after the path is filled, because GDI+ refuses calls on a Graphics while its
    // device context is out.
    const DeviceContextLease lease(*m_target);
    const HDC dc = lease.Get();
    if (!dc) return;
    if (!run.text.empty()) {
        // ExtTextOutW reads one distance for each character, and the last glyph has none yet:
        // three glyphs have gathered two.
        run.advances.push_back(0);
        const Win::UniqueFont font(CreateFontIndirectW(&run.font));
        const HGDIOBJ old = SelectObject(dc, font.Get());
        // The run starts at a glyph origin on the baseline, where GDI would by default take the
        // point as the top of the text.
        SetTextAlign(dc, TA_BASELINE | TA_LEFT);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, run.textColor);
        ExtTextOutW(dc, run.start.x, run.start.y, 0, nullptr, run.text.c_str(), static_cast<UINT>(run.text.size()),
                    run.advances.data());
        // A font must not be deleted while it is selected, so the old one goes back before the
        // handle is released.
        SelectObject(dc, old);
    }
    // There is no stencil where the outlines lie outside the clip or were filled as a path above.
    if (stencil) stencil->Draw(dc, corner.X, corner.Y, run.stencilColor, Has(m_options, RenderOption::NoDashPhase));
}

}  // namespace PDF::Content
