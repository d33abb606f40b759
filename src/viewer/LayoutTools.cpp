/*
 * Draws rulers with mouse markers into the window's frame area, and renders single pages into
 * graphics or bitmaps supplied by or returned to the host. Ruler setters store their state and
 * then ask for a repaint; DrawRulers turns unit factor and zoom into one tick layout, finds the
 * zero point and paints each visible ruler through an off-screen strip. Markers are inverted
 * pixels, so drawing them twice removes them, and they must follow the strips. Page rendering
 * fills the paper first, then adds the cached page, then annotations and selections. Window,
 * documents and preferences are all reached through the layout manager.
 */
#include "viewer/LayoutTools.h"

#include <mvpdf/Exceptions.h>

#include <cmath>
#include <cwchar>

#include "base/Checked.h"
#include "platform/Handles.h"
#include "viewer/CacheManager.h"
#include "viewer/DocumentManager.h"
#include "viewer/InputManager.h"
#include "viewer/LayoutManager.h"
#include "viewer/WindowManager.h"

namespace MV_PDF_LIB::QuickViewer {
namespace {

/// The fewest pixels between two labels.
constexpr double kLabelSpacing = 30;
// From this distance on, a decimal interval has room for ten parts; between kLabelSpacing and this
// it gets only four or five.
constexpr double kWideSpacing = 50;
constexpr double kPicaSpacing = 48;
constexpr double kHalfPicaSpacing = 36;
// Kept free on each side of a fitted page, so an area needs at least 7 pixels in both directions
// before a page is drawn.
constexpr int kFittedMargin = 3;
/// Bit 31 asks the document manager for the selections too.
constexpr uint32_t kHostAnnotationFlags = kDrawClipToCropBox | kDrawWithoutContent;

/// The size of a label, rounded; one beyond the range of the digits stays at their largest.
std::wstring FormatLabel(double label) {
    // The sign is dropped, so labels count upwards on both sides of zero: -20 is written as 20.
    // The range test comes before the cast because converting a double that does not fit in
    // uint32_t is undefined.
    const double magnitude = std::fabs(std::round(label));
    return std::to_wstring(magnitude < UINT32_MAX ? static_cast<uint32_t>(magnitude) : UINT32_MAX);
}

// The grouping is the number of longer ticks wanted between two labels, and the last member is the
// period at which they occur. Ten parts with grouping 4 give (10 - 4 - 1) / 5 + 1 = 2, so ticks 2,
// 4, 6 and 8 are longer. The period must never be 0, as DrawRuler takes a remainder by it.
RulerTicks Ticks(double step, double unitsPerPixel, int subdivisions, int grouping) {
    return {step, step / unitsPerPixel, subdivisions, (subdivisions - grouping - 1) / (grouping + 1) + 1};
}

// Tries 1, 2 and 5 times the step, then ten times as much, until labels are far enough apart. For
// centimetres at scale 1, a is 2.54 / 72: one unit spans 28.3 pixels, which is too close, while
// two span 56.7, giving a label every 2 cm with ten parts.
RulerTicks DecimalTicks(double step, double a) {
    // Enough steps for any finite scale: each round multiplies the step by ten.
    for (int round = 0; round < 40; ++round) {
        if (step / a >= kLabelSpacing) return step / a >= kWideSpacing ? Ticks(step, a, 10, 1) : Ticks(step, a, 5, 0);
        if (2 * step / a >= kLabelSpacing)
            return 2 * step / a >= kWideSpacing ? Ticks(2 * step, a, 10, 1) : Ticks(2 * step, a, 4, 1);
        if (5 * step / a >= kLabelSpacing)
            return 5 * step / a >= kWideSpacing ? Ticks(5 * step, a, 10, 4) : Ticks(5 * step, a, 5, 0);
        step *= 10;
    }
    return Ticks(step, a, 1, 0);
}

}  // namespace

// The second argument is units per pixel, so step / a is the distance of two labels in pixels.
// Styles other than decimal and inch fractions take the points and picas branch at the end.
RulerTicks ComputeRulerTicks(int style, double a) {
    // Written as a negated comparison so that NaN is caught along with zero and negative values;
    // each falls back to one unit per pixel, which keeps the divisions below meaningful.
    if (!(a > 0) || !std::isfinite(a)) a = 1;
    if (style == kRulerDecimal) return DecimalTicks(1, a);
    if (style == kRulerInchFractions) {
        // Inches are halved repeatedly while there is room: at scale 1 an inch spans 72 pixels and
        // gets eighths with a longer tick at the half. Once even 5 inches are too narrow, the
        // decimal search takes over from 10.
        const double one = 1 / a;
        if (one >= 80) return Ticks(1, a, 16, 3);
        if (one >= 40) return Ticks(1, a, 8, 1);
        if (one >= 32) return Ticks(1, a, 4, 1);
        const double two = 2 / a;
        if (two >= 40) return Ticks(2, a, 8, 1);
        if (two >= 32) return Ticks(2, a, 4, 1);
        const double five = 5 / a;
        if (five >= kWideSpacing) return Ticks(5, a, 10, 4);
        if (five >= kLabelSpacing) return Ticks(5, a, 5, 0);
        return DecimalTicks(10, a);
    }
    for (const int step : {1, 3, 6})
        if (step / a >= kLabelSpacing) return Ticks(step, a, step, step == 1 ? 0 : 1);
    if (12 / a >= kPicaSpacing) return Ticks(12, a, 12, 1);
    if (12 / a >= kHalfPicaSpacing) return Ticks(12, a, 6, 1);
    // Steps remain multiples of 12 points, that is whole picas. With a = 1 the small steps all
    // fail, and 36 points span 36 pixels, which meets only the lower limit: a label every 36 with
    // six parts of 6 points each.
    double decade = 1;
    for (int round = 0; round < 40; ++round) {
        for (const double factor : {36.0, 72.0, 144.0}) {
            const double step = factor * decade;
            if (step / a >= kPicaSpacing) return Ticks(step, a, 12, 1);
            if (step / a >= kHalfPicaSpacing) return Ticks(step, a, 6, 1);
        }
        decade *= 10;
    }
    return Ticks(36, a, 6, 1);
}

HWND CLayoutTools::Window() const {
    return m_layout ? m_layout->GetWindowHandle() : nullptr;
}

// Does nothing while both rulers are off, so setters may be called early without causing repaints.
void CLayoutTools::Redraw() {
    const HWND window = Window();
    if (window && (m_horizontal || m_vertical)) InvalidateRect(window, nullptr, TRUE);
}

// SWP_FRAMECHANGED makes Windows work out the client area again although the size is unchanged;
// the other flags make it ignore the zeros passed for position and size. Needed whenever the room
// taken by the rulers changes.
void CLayoutTools::RecomputeFrame() {
    if (const HWND window = Window())
        SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CLayoutTools::SetRulerStyle(int style) {
    m_style = style;
    Redraw();
}

// Points, centimetres, millimetres and inches also replace the ruler style, so a style of the
// host's own must be set after the units. Screen pixels leave the style alone, and an unknown
// value leaves both style and factor as they were.
void CLayoutTools::SetUnits(int units) {
    m_units = units;
    switch (units) {
        case kUnitsScreenPixels: m_unitFactor = 1; break;
        case kUnitsPoints:
            m_style = kRulerPointsAndPicas;
            m_unitFactor = 1;
            break;
        case kUnitsCentimetres:
            m_style = kRulerDecimal;
            // Factors are units per point: an inch has 72 points and 2.54 centimetres.
            m_unitFactor = 2.54 / 72;
            break;
        case kUnitsMillimetres:
            m_style = kRulerDecimal;
            m_unitFactor = 25.4 / 72;
            break;
        case kUnitsInches:
            m_style = kRulerInchFractions;
            m_unitFactor = 1.0 / 72;
            break;
        default: break;
    }
    Redraw();
}

// Switches to custom units but keeps the current style. The factor is not checked here;
// ComputeRulerTicks replaces an unusable result when drawing.
void CLayoutTools::SetUnitFactor(double factor) {
    m_unitFactor = factor;
    m_units = kUnitsCustom;
    Redraw();
}

void CLayoutTools::SetOrigin(int origin) {
    m_origin = origin;
    Redraw();
}

void CLayoutTools::SetBackgroundColor(ColorRef color) {
    m_background = color;
    Redraw();
}

// Sets the text colour as well, so a different text colour has to be set after this call.
void CLayoutTools::SetLineColor(ColorRef color) {
    m_line = color;
    SetTextColor(color);
}

void CLayoutTools::SetTextColor(ColorRef color) {
    m_text = color;
    Redraw();
}

void CLayoutTools::SetRulers(bool vertical, bool horizontal) {
    m_vertical = vertical;
    m_horizontal = horizontal;
    RecomputeFrame();
    Redraw();
}

void CLayoutTools::SetRulerThickness(int pixels) {
    m_thickness = pixels;
    RecomputeFrame();
    Redraw();
}

void CLayoutTools::SetFontName(const wchar_t* name) {
    m_fontName = name ? name : L"";
    Redraw();
}

void CLayoutTools::SetFontSize(int pixels) {
    m_fontSize = pixels;
    Redraw();
}

// The origin is where zero lies along the ruler, counted from the end of the corner shared with
// the other ruler; shift adds that corner back when drawing. Everything is painted on a strip and
// copied at once, so the window does not show the half-drawn stages.
void CLayoutTools::DrawRuler(Gdiplus::Graphics& target, bool horizontal, int length, double origin,
                             const RulerTicks& ticks) {
    const int t = m_thickness;
    const int shift = horizontal ? (m_vertical ? t : 0) : (m_horizontal ? t : 0);
    const int width = horizontal ? length : t;
    const int height = horizontal ? t : length;
    if (width <= 0 || height <= 0) return;
    Gdiplus::Bitmap strip(width, height, PixelFormat24bppRGB);
    Gdiplus::Graphics graphics(&strip);
    graphics.Clear(Gdiplus::Color(OpaqueArgb(m_background)));
    Gdiplus::Pen pen(Gdiplus::Color(OpaqueArgb(m_line)), 1);
    Gdiplus::SolidBrush brush(Gdiplus::Color(OpaqueArgb(m_text)));
    // Through GDI's font mapper, which finds a face for any name, as a family that GDI+ lacks would draw nothing.
    LOGFONTW face{};
    // A negative height asks GDI for the character height, without the internal leading that a
    // positive cell height would include.
    face.lfHeight = -m_fontSize;
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = DEFAULT_CHARSET;
    // Copies one character less than the field holds; the zeroed structure then supplies the
    // terminator for a long name.
    wcsncpy(face.lfFaceName, m_fontName.c_str(), LF_FACESIZE - 1);
    const Win::WindowDC screen;
    Gdiplus::Font font(screen.Get(), &face);
    auto line = [&](double along, double from, double to) {
        const auto a = static_cast<Gdiplus::REAL>(along + shift);
        if (horizontal)
            graphics.DrawLine(&pen, a, static_cast<Gdiplus::REAL>(from), a, static_cast<Gdiplus::REAL>(to));
        else
            graphics.DrawLine(&pen, static_cast<Gdiplus::REAL>(from), a, static_cast<Gdiplus::REAL>(to), a);
    };
    if (shift > 0) line(-shift + t, 0, t);
    const double distance = ticks.distance;
    if (!(distance > 0)) return;
    double first = origin;
    double firstLabel = 0;
    // Back to the first label left of the strip, in one step rather than label by label.
    const double back = std::ceil((first + distance) / distance);
    if (back > 0) {
        first -= back * distance;
        firstLabel -= back * ticks.labelStep;
    }
    // Also serves an origin far to the left: from -100 with distance 36 it goes forward two
    // labels, to -28.
    if (first < -distance) {
        const double forward = std::ceil((-distance - first) / distance);
        first += forward * distance;
        firstLabel += forward * ticks.labelStep;
    }
    const int shortTick = t / 4;
    const int middleTick = t / 3;
    // Counted rather than stepped, and no more than one a pixel: labels closer than that could not be read.
    const double labels = std::min(std::ceil((length - first) / distance), static_cast<double>(length) + 1);
    for (int index = 0; index < labels; ++index) {
        const double position = first + index * distance;
        const double label = firstLabel + index * ticks.labelStep;
        line(position, 0, t - 1);
        // Starts at 1 because the long label line already stands at 0. The ticks grow from the
        // inner edge of the ruler towards the window's border.
        for (int k = 1; k < ticks.subdivisions; ++k) {
            const double at = position + k * distance / ticks.subdivisions;
            const int tick = k % ticks.middlePeriod == 0 ? middleTick : shortTick;
            line(at, t - tick, t);
        }
        const std::wstring digits = FormatLabel(label);
        const wchar_t* const text = digits.c_str();
        if (horizontal) {
            Gdiplus::RectF box;
            graphics.MeasureString(
                text, -1, &font,
                Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height)), &box);
            graphics.DrawString(text, -1, &font,
                                Gdiplus::PointF(static_cast<Gdiplus::REAL>(position + shift + 1),
                                                static_cast<Gdiplus::REAL>(m_fontSize + 1) - box.Height),
                                &brush);
        } else {
            // The vertical ruler stacks its digits upright, each m_fontSize pixels below the one
            // before.
            for (size_t k = 0; text[k]; ++k) {
                const wchar_t character[2] = {text[k], 0};
                graphics.DrawString(character, 1, &font,
                                    Gdiplus::PointF(0, static_cast<Gdiplus::REAL>(position + shift + 1 +
                                                                                  static_cast<double>(k) * m_fontSize)),
                                    &brush);
            }
        }
    }
    target.DrawImage(&strip, 0, 0, width, height);
}

// Gives the ruler's zero point in client coordinates. The client corner itself serves for any
// other origin setting, for an empty document and when the page has no matrix.
PDF_Point CLayoutTools::OriginInClient() const {
    CDocumentManager* documents = m_layout ? m_layout->GetDocumentManager() : nullptr;
    Gdiplus::Matrix matrix;
    const unsigned page = m_layout ? m_layout->GetCurrentPage() : kNoPage;
    const bool fromPage = m_origin == kOriginPageCorner || m_origin == kOriginUserSpace;
    // The order of the tests matters: a document manager is only found through a layout, so the
    // later tests can use m_layout without checking it again.
    if (!documents || documents->GetPageCount() == 0 || !fromPage || !m_layout->GetPageMatrix(page, matrix))
        return {0, 0};
    const PDF_Point corner = m_origin == kOriginPageCorner ? documents->GetBoxTopLeft(page) : PDF_Point{0, 0};
    Gdiplus::PointF point(static_cast<Gdiplus::REAL>(corner.x), static_cast<Gdiplus::REAL>(corner.y));
    matrix.TransformPoints(&point, 1);
    return {point.X, point.Y};
}

void CLayoutTools::DrawRulers() {
    const HWND window = Window();
    if (!window || !m_layout || (!m_horizontal && !m_vertical)) return;
    RECT frame{};
    GetWindowRect(window, &frame);
    if (IsRectEmpty(&frame) || !m_layout->GetDocumentManager() || !m_layout->GetInputManager()) return;
    POINT client{0, 0};
    ClientToScreen(window, &client);
    // A window DC counts from the window's corner, not the client's. If the client area starts 28
    // pixels in and the vertical ruler is 20 thick, DrawRuler receives 8 plus the origin and adds
    // the 20 again.
    const double clientX = client.x - frame.left;
    const double clientY = client.y - frame.top;
    const PDF_Point origin = OriginInClient();
    const double originX = origin.x;
    const double originY = origin.y;
    // Zooming in shrinks the units per pixel: inches at scale 2 give 1 / 144, so an inch spans 144
    // pixels. Screen pixels ignore the zoom.
    const double a = m_units == kUnitsScreenPixels ? 1 : m_unitFactor / m_layout->GetScale();
    const RulerTicks ticks = ComputeRulerTicks(m_style, a);
    const HDC dc = GetWindowDC(window);
    if (!dc) return;
    {
        // The inner block ends the Graphics object before its DC is released.
        Gdiplus::Graphics graphics(dc);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        if (m_horizontal) DrawRuler(graphics, true, width, clientX - (m_vertical ? m_thickness : 0) + originX, ticks);
        if (m_vertical) {
            const Gdiplus::GraphicsContainer container = graphics.BeginContainer();
            DrawRuler(graphics, false, height, clientY - (m_horizontal ? m_thickness : 0) + originY, ticks);
            graphics.EndContainer(container);
        }
        graphics.Flush();
    }
    ReleaseDC(window, dc);
    // Must come last, as the strips have just painted over the old markers; SetMousePosition
    // counts on finding them drawn.
    DrawMarkers();
}

void CLayoutTools::DrawMarkers() {
    const HWND window = Window();
    if (!window || (!m_horizontal && !m_vertical)) return;
    const HDC dc = GetWindowDC(window);
    if (!dc) return;
    LOGBRUSH brush{BS_SOLID, 0, 0};
    const HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
    const HGDIOBJ previous = SelectObject(dc, pen);
    // With a black pen this mode inverts the pixels below, so a second pass over the same place
    // restores them. The pen covers every other pixel.
    const int mode = SetROP2(dc, R2_NOTXORPEN);
    const int t = m_thickness;
    if (m_horizontal) {
        const int x = m_mouse.x + (m_vertical ? t : 0);
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, t - 1);
    }
    if (m_vertical) {
        const int y = m_mouse.y + (m_horizontal ? t : 0);
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, t - 1, y);
    }
    SetROP2(dc, mode);
    // The earlier pen goes back first, because a GDI object must not be deleted while a DC still
    // has it selected.
    SelectObject(dc, previous);
    DeleteObject(pen);
    ReleaseDC(window, dc);
}

// The first call erases the markers at the old position, so m_mouse may change only between the
// two calls.
void CLayoutTools::SetMousePosition(int x, int y) {
    DrawMarkers();
    m_mouse = {x, y};
    DrawMarkers();
}

// The size is the available area on entry and the drawn page's size on return. It stays unchanged
// if the area is too small or the page has no extent, though the background is filled by then.
void CLayoutTools::DrawPageFitted(unsigned page, Gdiplus::Graphics* graphics, int size[2]) {
    if (!graphics || !size || !m_layout || !Window() || !m_layout->GetDocumentManager() || !m_layout->GetPreferences())
        throw IExceptionBadPtr();
    CDocumentManager& documents = *m_layout->GetDocumentManager();
    if (page >= documents.GetPageCount()) throw IExceptionOutOfRange();
    ILayoutPreferences& preferences = *m_layout->GetPreferences();
    const int width = size[0];
    const int height = size[1];
    Gdiplus::SolidBrush background(Gdiplus::Color(OpaqueArgb(preferences.GetBackgroundColor())));
    graphics->FillRectangle(&background, 0, 0, width, height);
    if (width <= 2 * kFittedMargin || height <= 2 * kFittedMargin) return;
    const PageGeometry geometry = documents.GetPageGeometry(page);
    double pageWidth = geometry.width * geometry.userUnit;
    double pageHeight = geometry.height * geometry.userUnit;
    // The page's own rotation and the view's are added first, and their sum decides whether the
    // sides change places.
    if (IsQuarterTurn(geometry.rotation + m_layout->GetRotation())) std::swap(pageWidth, pageHeight);
    if (!(pageWidth > 0) || !(pageHeight > 0)) return;
    // The tighter direction sets the scale. A page of 200 by 400 in an area of 106 by 106 gets
    // min(0.5, 0.25), so it is drawn 50 by 100 at x 28, y 3.
    const double s = std::min((width - 2 * kFittedMargin) / pageWidth, (height - 2 * kFittedMargin) / pageHeight);
    const int w = TruncatePixels(pageWidth * s);
    const int h = TruncatePixels(pageHeight * s);
    const int x = (width - 2 * kFittedMargin - w) / 2 + kFittedMargin;
    const int y = (height - 2 * kFittedMargin - h) / 2 + kFittedMargin;
    Gdiplus::SolidBrush paper(Gdiplus::Color(OpaqueArgb(preferences.GetPageColor())));
    graphics->FillRectangle(&paper, x, y, w, h);
    if (m_layout->GetCache())
        m_layout->GetCache()->DrawCachedPage(page, *graphics, false, x, y, s, m_layout->GetRotation(), 0);
    documents.DrawPage(page, *graphics, {static_cast<double>(x), static_cast<double>(y)}, m_layout->GetRotation(),
                       preferences.GetAnnotationMask() | kMaskSelections, kHostAnnotationFlags, s);
    size[0] = w;
    size[1] = h;
}

// The region is in client coordinates and the scale multiplies the current zoom. A region that
// does not touch the page raises an out of range exception before anything is painted.
void CLayoutTools::DrawPageRegion(unsigned page, Gdiplus::Graphics* graphics, const RECT* region, double scale) {
    if (!graphics || !region) throw IExceptionBadPtr();
    if (!(scale > 0) || !std::isfinite(scale)) throw IExceptionInvalidUse();
    if (!m_layout || !Window() || !m_layout->GetDocumentManager() || !m_layout->GetPreferences())
        throw IExceptionBadPtr();
    CDocumentManager& documents = *m_layout->GetDocumentManager();
    if (page >= documents.GetPageCount()) throw IExceptionOutOfRange();
    RECT rect;
    if (!m_layout->GetPageClientRect(page, rect)) throw IExceptionInvalidUse();
    RECT common;
    if (!IntersectRect(&common, &rect, region)) throw IExceptionOutOfRange();
    ILayoutPreferences& preferences = *m_layout->GetPreferences();
    graphics->Clear(Gdiplus::Color(OpaqueArgb(preferences.GetBackgroundColor())));
    // A large scale puts the page far outside any bitmap: its pixels are held within what GDI+ takes.
    const INT x = PDF::SaturatedCast<INT>((static_cast<double>(rect.left) - region->left) * scale);
    const INT y = PDF::SaturatedCast<INT>((static_cast<double>(rect.top) - region->top) * scale);
    const INT w = PDF::SaturatedCast<INT>(static_cast<double>(rect.right - rect.left) * scale);
    const INT h = PDF::SaturatedCast<INT>(static_cast<double>(rect.bottom - rect.top) * scale);
    Gdiplus::SolidBrush paper(Gdiplus::Color(OpaqueArgb(preferences.GetPageColor())));
    graphics->FillRectangle(&paper, x, y, w, h);
    const double zoom = m_layout->GetScale() * scale;
    const uint32_t flags = ScreenFlags(preferences);
    if (m_layout->GetCache())
        m_layout->GetCache()->DrawCachedPage(page, *graphics, false, x, y, zoom, m_layout->GetRotation(), flags);
    documents.DrawPage(page, *graphics, {static_cast<double>(x), static_cast<double>(y)}, m_layout->GetRotation(),
                       preferences.GetAnnotationMask() | kMaskSelections, kHostAnnotationFlags, zoom);
}

// The caller owns the returned bitmap and must delete it. A negative scale counts as 1, while 0
// gives an empty size and raises an exception.
Gdiplus::Bitmap* CLayoutTools::RenderPageRegion(unsigned page, const RECT* region, double scale) {
    if (!region || !m_layout || !Window() || !m_layout->GetDocumentManager() || !m_layout->GetPreferences())
        throw IExceptionBadPtr();
    if (scale < 0) scale = 1;
    const INT width = PDF::SaturatedCast<INT>((static_cast<double>(region->right) - region->left) * scale);
    const INT height = PDF::SaturatedCast<INT>((static_cast<double>(region->bottom) - region->top) * scale);
    if (width <= 0 || height <= 0) throw IExceptionInvalidUse();
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat24bppRGB);
    // GDI+ reports a failed bitmap through its status and not by throwing, so it has to be asked.
    if (bitmap->GetLastStatus() != Gdiplus::Ok) throw IExceptionOutOfMemory();
    try {
        Gdiplus::Graphics graphics(bitmap.get());
        m_layout->GetDocumentManager()->ApplyQualitySettings(graphics, 0);
        DrawPageRegion(page, &graphics, region, scale);
    } catch (const IExceptionPDF&) {
        // Library exceptions from the drawing reach the caller as the plain base type, so a bad
        // page number cannot be told apart by type; those thrown above the try block keep theirs.
        // The unique_ptr frees the bitmap on this path.
        throw IExceptionPDF();
    }
    return bitmap.release();
}

}  // namespace MV_PDF_LIB::QuickViewer
