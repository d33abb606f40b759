#include "render/EMFGraphics.h"

#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "render/DeviceTransform.h"
#include "render/OptionalContent.h"
#include "render/bitmap/BlendModes.h"

namespace PDF::Content {
namespace {

/// The most points of a path whose storage is kept for the next path of the content.
constexpr INT kLongestReusedPath = 1024;

Gdiplus::PointF ToPointF(double x, double y) {
    return {static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y)};
}

/// Whether the device context of a graphics over a 32-bit bitmap shows the bitmap's pixels; some GDI+ hand out a
/// context of its own whose pixels are something else. Tried once.
bool ShowsArgbBitmapsThroughDC() {
    static const bool shows = [] {
        Gdiplus::Bitmap bitmap(4, 4, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 0, 0));
        const HDC dc = graphics.GetHDC();
        const COLORREF color = dc ? GetPixel(dc, 1, 1) : CLR_INVALID;
        if (dc) graphics.ReleaseHDC(dc);
        return color == RGB(255, 0, 0);
    }();
    return shows;
}

/// A memory device context over a 32-bit bitmap, as a graphics over a 32-bit GDI+ bitmap hands out.
bool IsOverArgbBitmap(HDC dc) {
    BITMAP bitmap{};
    const HGDIOBJ selected = GetCurrentObject(dc, OBJ_BITMAP);
    return GetObjectType(dc) == OBJ_MEMDC && selected && GetObjectW(selected, sizeof bitmap, &bitmap) != 0 &&
           bitmap.bmBitsPixel == Win::kArgbBits;
}

/// A memory device context over a DIB section of 32 bits with no colour masks, which a compatible bitmap is not:
/// GDI+ paints a section with masks through GDI, as it does a compatible bitmap.
bool IsOverArgbSection(HDC dc) {
    DIBSECTION section{};
    const HGDIOBJ selected = GetCurrentObject(dc, OBJ_BITMAP);
    return GetObjectType(dc) == OBJ_MEMDC && selected &&
           GetObjectW(selected, sizeof section, &section) == static_cast<int>(sizeof section) && section.dsBm.bmBits &&
           section.dsBm.bmBitsPixel == Win::kArgbBits && section.dsBmih.biCompression == BI_RGB;
}

/// Whether a unit of the context is a pixel of its device, with no mapping mode, origin or world transform that
/// moves or scales what is drawn through it.
bool MapsUnitsToPixels(HDC dc) {
    POINT viewport{};
    POINT window{};
    if (GetMapMode(dc) != MM_TEXT || !GetViewportOrgEx(dc, &viewport) || !GetWindowOrgEx(dc, &window) ||
        viewport.x != 0 || viewport.y != 0 || window.x != 0 || window.y != 0) {
        return false;
    }
    if (GetGraphicsMode(dc) != GM_ADVANCED) return true;
    XFORM world{};
    return GetWorldTransform(dc, &world) && world.eM11 == 1 && world.eM12 == 0 && world.eM21 == 0 && world.eM22 == 1 &&
           world.eDx == 0 && world.eDy == 0;
}

/// What `ask` finds in the device context of the graphics, or `none` where it has none. The context is taken over
/// plain painting: GDI+ puts its pixels back when it is released, and under a host's copying compositing they would
/// wipe the alpha of a bitmap of 32 bits.
template <typename Answer, typename Ask>
Answer AskDeviceContext(Gdiplus::Graphics& graphics, Answer none, Ask ask) {
    const Gdiplus::CompositingMode compositing = graphics.GetCompositingMode();
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    Answer answer = none;
    if (const HDC dc = graphics.GetHDC()) {
        answer = ask(dc);
        graphics.ReleaseHDC(dc);
    }
    graphics.SetCompositingMode(compositing);
    return answer;
}

Gdiplus::Rect ToGdiPlusRect(const PixelBounds& bounds) {
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

}  // namespace

DeviceTraits ReadDeviceTraits(Gdiplus::Graphics& graphics) {
    return AskDeviceContext(graphics, DeviceTraits{}, [](HDC dc) {
        const DWORD type = GetObjectType(dc);
        const int technology = GetDeviceCaps(dc, TECHNOLOGY);
        return DeviceTraits{
            .printer = technology == DT_RASPRINTER || technology == DT_PLOTTER,
            .readable = GetPixel(dc, 0, 0) != CLR_INVALID && (ShowsArgbBitmapsThroughDC() || !IsOverArgbBitmap(dc)),
            .pixels = type == OBJ_MEMDC || (type == OBJ_DC && technology == DT_RASDISPLAY),
            .hidesPixels = type == OBJ_MEMDC && (GetPixel(dc, 0, 0) == CLR_INVALID ||
                                                 (!ShowsArgbBitmapsThroughDC() && IsOverArgbBitmap(dc))),
            .argbSection = IsOverArgbSection(dc),
            .unitsArePixels = MapsUnitsToPixels(dc),
        };
    });
}

bool HidesBitmapPixels(Gdiplus::Graphics& graphics) {
    return DeviceTraitsScope::Find(graphics).hidesPixels;
}

EMFGraphics::EMFGraphics(Gdiplus::Graphics* graphics, CPDFDictionary* resources, RenderOption options,
                         const EMFGraphicsState* parentState, RenderContext* context)
    : m_target(graphics),
      m_graphics(graphics),
      m_resources(resources),
      m_named(resources),
      m_options(options),
      m_ownContext(context ? nullptr : std::make_unique<RenderContext>()),
      m_context(context ? context : m_ownContext.get()) {
    if (graphics && !m_context->deviceGraphics) m_context->deviceGraphics = graphics;
    // A graphics that no renderer of the drawing draws on was made for this one, maybe where one lay that is gone:
    // what is known of the clip at that address is not its own.
    if (graphics && graphics != m_context->deviceGraphics && !IsDrawnOn(*graphics)) ++m_context->clipChanges;
    m_outer = std::exchange(m_context->innermostRenderer, this);
    if (graphics && !m_context->surface) {
        if (PixelSurface* const bound = SurfaceBinding::Find(*graphics)) {
            m_context->surface = bound;
            m_context->surfaceGraphics = graphics;
        }
    }
    if (graphics && Has(options, RenderOption::Overprint)) {
        m_deviceReadable = AskDevice(*graphics, &DeviceTraits::readable);
    }
    m_defaultSpaces = DOM::Tools::ReadDefaultColorSpaces(m_named.colorSpaces);
    if (m_defaultSpaces.gray) {
        m_state.strokeSpace = m_defaultSpaces.gray;
        m_state.fillSpace = m_defaultSpaces.gray;
    }
    if (parentState) m_state.Assign(*parentState, EMFGraphicsState::Copy::All);
    if (graphics) m_baseTransform = GetDeviceTransform(*graphics);
}

EMFGraphics::~EMFGraphics() {
    m_context->innermostRenderer = m_outer;
}

bool EMFGraphics::IsDrawnOn(const Gdiplus::Graphics& graphics) const {
    for (const EMFGraphics* renderer = m_context->innermostRenderer; renderer; renderer = renderer->m_outer) {
        if (renderer->m_graphics == &graphics || renderer->m_target == &graphics) return true;
    }
    return false;
}

std::optional<Gdiplus::Rect> EMFGraphics::GetClipBounds(bool ask) {
    if (const std::optional<ClipBounds> known = CurrentClipBounds()) return ToGdiPlusRect(known->bounds);
    if (!ask || !m_target) return std::nullopt;
    const Gdiplus::Rect bounds = GetDeviceClipBounds(*m_target);
    m_context->clipBounds =
        ClipBounds{m_target, m_context->clipChanges, {bounds.X, bounds.Y, bounds.GetRight(), bounds.GetBottom()}};
    return bounds;
}

std::optional<EMFGraphics::ClipBounds> EMFGraphics::CurrentClipBounds() const {
    const std::optional<ClipBounds>& known = m_context->clipBounds;
    if (!known || !m_target || known->target != m_target || known->at != m_context->clipChanges) return std::nullopt;
    return known;
}

std::optional<RenderContext::ClipReach> EMFGraphics::CurrentClipReach() const {
    const std::optional<RenderContext::ClipReach>& reach = m_context->clipReach;
    if (!reach || !m_target || reach->target != m_target || reach->at != m_context->clipChanges) return std::nullopt;
    return reach;
}

std::optional<Rect> EMFGraphics::KnownClipReach() const {
    if (const std::optional<ClipBounds> known = CurrentClipBounds()) {
        const PixelBounds& bounds = known->bounds;
        return Rect{double(bounds.left), double(bounds.top), double(bounds.right), double(bounds.bottom)};
    }
    if (const std::optional<RenderContext::ClipReach> reach = CurrentClipReach()) return reach->box;
    return std::nullopt;
}

std::optional<Gdiplus::Rect> EMFGraphics::GetClipReach() {
    if (const std::optional<ClipBounds> known = CurrentClipBounds()) return ToGdiPlusRect(known->bounds);
    if (const std::optional<RenderContext::ClipReach> reach = CurrentClipReach()) return GetPixelsAround(reach->box);
    return GetClipBounds(true);
}

bool EMFGraphics::BlendsWithDevice(const EMFGraphicsState& state) {
    if (!m_target || !FindSeparableBlend(state.blendMode)) return false;
    if (OnSurface() || (m_deviceReadable && m_target == m_graphics)) return true;
    // The target changes between a soft mask's bitmaps and the page, whose answers may differ: a bitmap of 24 bits
    // shows its pixels through its context where the mask's bitmaps may not, and a printer or a metafile has none.
    return AskTarget(&DeviceTraits::readable);
}

bool EMFGraphics::TargetHasPixels() {
    if (!m_target) return false;
    // Asking for the context of a graphics over a bitmap may cost a copy of the whole bitmap.
    if (OnOwnBitmap()) return true;
    return AskDevice(*m_target, &DeviceTraits::pixels);
}

bool EMFGraphics::TargetKnownToHavePixels() const {
    if (!m_target) return false;
    if (OnOwnBitmap() || OnSurface()) return true;
    return m_context->deviceTraits && m_context->deviceTraits->pixels;
}

bool EMFGraphics::TargetMapsUnitsToPixels() {
    if (!m_target) return false;
    // The drawing's own bitmaps are GDI+ bitmaps, whose contexts have no mapping of their own.
    if (OnOwnBitmap()) return true;
    return AskDevice(*m_target, &DeviceTraits::unitsArePixels);
}

bool EMFGraphics::TargetOutlinesStrokes() {
    if (!m_target || !Win::OutlinesStrokesOnArgbBitmaps()) return false;
    // The drawing's own bitmaps are GDI+ bitmaps of 32 bits, which the trial strokes.
    if (OnOwnBitmap()) return true;
    return AskDevice(*m_target, &DeviceTraits::argbSection);
}

bool EMFGraphics::AskTarget(bool DeviceTraits::*trait) {
    if (!m_target) return DeviceTraits{}.*trait;
    if (!OnOwnBitmap()) return AskDevice(*m_target, trait);
    // The drawing's own bitmaps are all GDI+ bitmaps of 32 bits, whose contexts answer alike; asking one may cost a
    // copy of its pixels.
    if (!m_context->ownBitmapTraits) m_context->ownBitmapTraits = ReadDeviceTraits(*m_target);
    return *m_context->ownBitmapTraits.*trait;
}

bool EMFGraphics::AskDevice(Gdiplus::Graphics& graphics, bool DeviceTraits::*trait) const {
    if (&graphics != m_context->deviceGraphics) return ReadDeviceTraits(graphics).*trait;
    if (!m_context->deviceTraits) m_context->deviceTraits = DeviceTraitsScope::Find(graphics);
    return *m_context->deviceTraits.*trait;
}

bool EMFGraphics::AcceptGlyph(const Rect&) {
    return true;
}

CPDFDictionary* EMFGraphics::GetCategory(std::string_view key) const {
    return m_resources ? m_resources->GetDictionary(key) : nullptr;
}

void EMFGraphics::SaveState() {
    const Gdiplus::GraphicsState token = m_graphics ? m_graphics->Save() : 0;
    m_savedStates.push_back({token, m_state, m_context->clipChanges, CurrentClipBounds(), CurrentClipReach()});
}

void EMFGraphics::RestoreState() {
    if (m_savedStates.empty()) return;
    SavedState& saved = m_savedStates.back();
    if (saved.clipChanges != m_context->clipChanges) FlushPaint();
    if (m_graphics) m_graphics->Restore(saved.token);
    m_state = std::move(saved.state);
    // The clip comes back as it was saved: it changes only when it was changed since.
    if (saved.clipChanges != m_context->clipChanges) {
        ++m_context->clipChanges;
        // Only the clip of the graphics whose state was saved comes back.
        const auto restored = [this](auto known) {
            if (!known || known->target != m_graphics || m_target != m_graphics) return decltype(known)();
            known->at = m_context->clipChanges;
            return known;
        };
        m_context->clipBounds = restored(saved.knownClip);
        m_context->clipReach = restored(saved.clipReach);
    }
    m_savedStates.pop_back();
}

void EMFGraphics::ConcatMatrix(const Matrix& matrix) {
    if (m_graphics) {
        const Gdiplus::Matrix gdiplus = Win::ToGdiPlus(matrix);
        m_graphics->MultiplyTransform(&gdiplus, Gdiplus::MatrixOrderPrepend);
    }
    m_state.ctm = matrix * m_state.ctm;
}

void EMFGraphics::MoveTo(double x, double y) {
    m_path->StartFigure();
    m_currentPoint = {x, y};
    m_figureStart = m_currentPoint;
    m_figureOpen = true;
    m_hasCurrentPoint = true;
}

void EMFGraphics::LineTo(double x, double y) {
    if (!m_hasCurrentPoint) return;
    // After h the current point is where the closed figure began, and a new figure starts there.
    if (!m_figureOpen) {
        m_path->StartFigure();
        m_figureOpen = true;
    }
    m_path->AddLine(ToPointF(m_currentPoint.x, m_currentPoint.y), ToPointF(x, y));
    m_currentPoint = {x, y};
}

void EMFGraphics::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!m_hasCurrentPoint) return;
    if (!m_figureOpen) {
        m_path->StartFigure();
        m_figureOpen = true;
    }
    m_path->AddBezier(ToPointF(m_currentPoint.x, m_currentPoint.y), ToPointF(x1, y1), ToPointF(x2, y2),
                      ToPointF(x3, y3));
    m_currentPoint = {x3, y3};
}

void EMFGraphics::CurveToV(double x1, double y1, double x2, double y2, CurveForm form) {
    if (form == CurveForm::V) {
        CurveTo(m_currentPoint.x, m_currentPoint.y, x1, y1, x2, y2);
    } else if (form == CurveForm::Y) {
        CurveTo(x1, y1, x2, y2, x2, y2);
    }
}

void EMFGraphics::ClosePath() {
    if (!m_figureOpen) return;
    m_path->CloseFigure();
    m_figureOpen = false;
    m_currentPoint = m_figureStart;
}

void EMFGraphics::Clip(FillRule rule) {
    m_clipPending = true;
    m_clipRule = rule;
}

void EMFGraphics::Fill(FillRule rule) {
    PaintPath(true, false, rule);
}

void EMFGraphics::Stroke() {
    PaintPath(false, true, FillRule::NonZero);
}

void EMFGraphics::FillStroke(FillRule rule) {
    PaintPath(true, true, rule);
}

void EMFGraphics::EndPath() {
    PaintPath(false, false, FillRule::NonZero);
}

void EMFGraphics::PaintPath(bool fill, bool stroke, FillRule rule) {
    m_figureOpen = false;
    if (m_target && m_path->GetPointCount() > 0 && (fill || stroke)) {
        m_path->SetFillMode(rule == FillRule::EvenOdd ? Gdiplus::FillModeAlternate : Gdiplus::FillModeWinding);
        if (fill && !stroke && AddToFillBatch(*m_path, m_state)) return FinishPath();
        if (stroke && !fill && AddToStrokeBatch(*m_path, m_state)) return FinishPath();
        FlushPaint();
        PaintWithSoftMask([&] {
            if (fill && !FillThinPath(*m_path, m_state)) FillPathWithState(*m_path, m_state);
            if (stroke) StrokePathWithState(*m_path, m_state);
        });
    }
    FinishPath();
}

void EMFGraphics::NarrowClip(const Gdiplus::GraphicsPath& path) {
    const std::optional<Rect> before = KnownClipReach();
    const std::optional<DeviceBox> box = GetDeviceBox(*m_target, path);
    // GDI+ makes pixels of each path of the clip again for every fill, so a rectangle that holds all of the clip
    // is left out of it: intersecting with it would change nothing.
    if (HoldsClip(box, before)) return;
    Win::IntersectClip(*m_target, path);
    ++m_context->clipChanges;
    const std::optional<Rect> reach = NarrowReach(before, box);
    m_context->clipReach.reset();
    if (reach) m_context->clipReach = RenderContext::ClipReach{m_target, m_context->clipChanges, *reach};
}

void EMFGraphics::FinishPath() {
    if (m_clipPending && m_target) {
        FlushPaint();
        m_path->SetFillMode(m_clipRule == FillRule::EvenOdd ? Gdiplus::FillModeAlternate : Gdiplus::FillModeWinding);
        Gdiplus::GraphicsPath storage;
        const Gdiplus::GraphicsPath& clip = BoundToDevice(*m_target, KnownClip(), *m_path, storage, PathPaint::Fill);
        NarrowClip(clip);
    }
    if (m_path->GetPointCount() > kLongestReusedPath) {
        m_path = std::make_unique<Gdiplus::GraphicsPath>();
    } else {
        m_path->Reset();
    }
    m_clipPending = false;
    m_figureOpen = false;
    m_hasCurrentPoint = false;
}

void EMFGraphics::BeginMarkedContentProps(std::string_view tag, const Properties& properties) {
    if (m_hiddenDepth > 0) {
        ++m_hiddenDepth;
        return;
    }
    if (tag != "OC" || !m_named.properties || !m_graphics || properties.kind != PropertiesKind::Name) return;
    CPDFDictionary* const group = m_named.properties->GetDictionary(properties.name);
    if (group && !IsOptionalContentVisible(*group)) {
        m_hiddenDepth = 1;
        m_target = nullptr;
    }
}

void EMFGraphics::BeginMarkedContent(std::string_view) {
    if (m_hiddenDepth > 0) ++m_hiddenDepth;
}

void EMFGraphics::EndMarkedContent() {
    if (m_hiddenDepth == 0) return;
    if (--m_hiddenDepth == 0) m_target = m_graphics;
}

Gdiplus::RectF TransformRectBounds(const Gdiplus::RectF& rect, const Gdiplus::Matrix& matrix) {
    Gdiplus::PointF corners[] = {{rect.X, rect.Y},
                                 {rect.X + rect.Width, rect.Y},
                                 {rect.X + rect.Width, rect.Y + rect.Height},
                                 {rect.X, rect.Y + rect.Height}};
    matrix.TransformPoints(corners, 4);
    Gdiplus::REAL left = corners[0].X, right = left, top = corners[0].Y, bottom = top;
    for (const Gdiplus::PointF& corner : corners) {
        left = std::min(left, corner.X);
        right = std::max(right, corner.X);
        top = std::min(top, corner.Y);
        bottom = std::max(bottom, corner.Y);
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace PDF::Content
