#include "render/d2d/D2DGraphics.h"

#include <cmath>

#include "base/Limits.h"
#include "objects/Dictionary.h"
#include "platform/Direct2D.h"
#include "render/OptionalContent.h"

namespace PDF::Content {
namespace {

/// Bitmaps are cut to sides that are a multiple of this.
constexpr uint32_t kBitmapSideGrain = 8;

}  // namespace

D2D1_MATRIX_3X2_F ToD2D(const Matrix& matrix) {
    return {static_cast<FLOAT>(matrix.a), static_cast<FLOAT>(matrix.b), static_cast<FLOAT>(matrix.c),
            static_cast<FLOAT>(matrix.d), static_cast<FLOAT>(matrix.e), static_cast<FLOAT>(matrix.f)};
}

Matrix FromD2D(const D2D1_MATRIX_3X2_F& matrix) {
    return {matrix._11, matrix._12, matrix._21, matrix._22, matrix._31, matrix._32};
}

D2DGraphics::D2DGraphics(ID2D1RenderTarget* target, CPDFDictionary* resources, RenderOption options,
                         const D2DGraphicsState* initial, RenderContext* context)
    : m_drawingTarget(target),
      m_target(target),
      m_options(options),
      m_resources(resources),
      m_named(resources),
      m_ownContext(context ? nullptr : std::make_unique<RenderContext>()),
      m_context(context ? context : m_ownContext.get()) {
    if (Has(options, RenderOption::NearestNeighbourImages))
        m_interpolation = D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR;
    m_defaultSpaces = DOM::Tools::ReadDefaultColorSpaces(m_named.colorSpaces);
    m_state = initial ? std::make_unique<D2DGraphicsState>(*initial) : std::make_unique<D2DGraphicsState>();
    m_state->clips.clear();
    // A form or glyph procedure drawn under a soft mask is masked as a whole by its caller, not again inside.
    m_state->softMask.Reset();
    m_state->softMaskBounds.Reset();
    if (!initial && m_defaultSpaces.gray) {
        m_state->fill.space = m_defaultSpaces.gray;
        m_state->strokePaint.space = m_defaultSpaces.gray;
    }
    if (m_target) {
        m_maxBitmapSize = m_target->GetMaximumBitmapSize() & ~(kBitmapSideGrain - 1);
        ID2D1Factory* factory = nullptr;
        m_target->GetFactory(&factory);
        m_factory = Win::ComPtr<ID2D1Factory>::Adopt(factory);
        D2D1_MATRIX_3X2_F transform{};
        m_target->GetTransform(&transform);
        m_state->ctm = FromD2D(transform);
        m_baseTransform = m_state->ctm;
    }
    NewPath();
}

D2DGraphics::~D2DGraphics() {
    while (!m_savedStates.empty())
        RestoreState();
    // Clips that the outermost state pushed (at the top level, an ET clip left open) go with it.
    if (m_target) {
        PopClips();
        SetTransform(m_baseTransform);
    }
    if (m_sink) m_sink->Close();
}

CPDFDictionary* D2DGraphics::GetCategory(std::string_view key) const {
    return m_resources ? m_resources->GetDictionary(key) : nullptr;
}

void D2DGraphics::SetTransform(const Matrix& matrix) const {
    if (!m_target) return;
    const D2D1_MATRIX_3X2_F transform = ToD2D(matrix);
    m_target->SetTransform(&transform);
}

Point D2DGraphics::GetScale() const {
    FLOAT dpiX = 96;
    FLOAT dpiY = 96;
    if (m_target) m_target->GetDpi(&dpiX, &dpiY);
    return {dpiX / 96.0, dpiY / 96.0};
}

D2D1_SIZE_U D2DGraphics::GetPixelSize(const Matrix& toTarget, double width, double height) const {
    const Point scale = GetScale();
    const Matrix toPixels = toTarget * Matrix::Scaling(scale.x, scale.y);
    const auto side = [this](double pixelsPerUnit, double length) {
        const double pixels = std::floor(pixelsPerUnit * length + 0.5);
        if (!(pixels > 0)) return uint32_t{0};
        return pixels >= m_maxBitmapSize ? m_maxBitmapSize : static_cast<uint32_t>(pixels);
    };
    return {side(std::hypot(toPixels.a, toPixels.b), width), side(std::hypot(toPixels.c, toPixels.d), height)};
}

void D2DGraphics::SaveState() {
    m_savedStates.push_back(std::make_unique<D2DGraphicsState>(*m_state));
    m_state->clips.clear();
}

void D2DGraphics::RestoreState() {
    if (m_savedStates.empty()) return;
    PopClips();
    m_state = std::move(m_savedStates.back());
    m_savedStates.pop_back();
    ReleaseBrushes();
    m_strokeStyle.Reset();
    SetTransform(m_state->ctm);
}

void D2DGraphics::ConcatMatrix(const Matrix& matrix) {
    m_state->ctm = matrix * m_state->ctm;
    SetTransform(m_state->ctm);
    if (!m_state->dashes.empty()) m_strokeStyle.Reset();
}

void D2DGraphics::BeginMarkedContentProps(std::string_view tag, const Properties& properties) {
    if (m_hiddenDepth > 0) {
        ++m_hiddenDepth;
        return;
    }
    if (!m_named.properties || tag != "OC" || !m_target || properties.kind != PropertiesKind::Name) return;
    const CPDFDictionary* const group = m_named.properties->GetDictionary(properties.name);
    if (group && !IsOptionalContentVisible(*group)) {
        m_hiddenDepth = 1;
        m_drawingTarget.Reset();
    }
}

void D2DGraphics::BeginMarkedContent(std::string_view) {
    if (m_hiddenDepth > 0) ++m_hiddenDepth;
}

void D2DGraphics::EndMarkedContent() {
    if (m_hiddenDepth == 0) return;
    if (--m_hiddenDepth == 0) m_drawingTarget = m_target;
}

void D2DGraphics::PushClip(ID2D1Geometry& area, const std::optional<Rect>& box) {
    if (!m_target || !m_factory) return;
    // Where layers clip nothing, an upright rectangle is still clipped to, as an axis-aligned clip.
    // Other shapes are painted aside and brought onto the target through them.
    if (box && !Win::LayersClip(*m_factory.Get())) {
        PushBoxClip(*m_target, *box);
        m_state->clips.push_back(ClipPush::Box);
    } else if (PushAsideClip(area)) {
        m_state->clips.push_back(ClipPush::Aside);
    } else if (PushClipLayer(*m_target, area)) {
        m_state->clips.push_back(ClipPush::Layer);
    } else {
        return;
    }
    m_state->clipArea = Win::ComPtr<ID2D1Geometry>(&area);
    m_state->clipTransform = m_state->ctm;
}

void D2DGraphics::PopClips() {
    if (!m_target) return;
    for (auto clip = m_state->clips.rbegin(); clip != m_state->clips.rend(); ++clip) {
        if (*clip == ClipPush::Box) {
            m_target->PopAxisAlignedClip();
        } else if (*clip == ClipPush::Aside) {
            PopAsideClip();
        } else {
            m_target->PopLayer();
        }
    }
    m_state->clips.clear();
}

bool D2DGraphics::PushAsideClip(ID2D1Geometry& area) {
    if (Win::LayersClip(*m_factory.Get()) || !Win::OpacityBrushesApply(*m_factory.Get()) ||
        m_asideDepth >= limits::kAsideClipDepth)
        return false;
    if (m_asideDepth == m_asideClips.size()) m_asideClips.emplace_back();
    AsideClip& clip = m_asideClips[m_asideDepth];
    D2D1_MATRIX_3X2_F current{};
    m_target->GetTransform(&current);
    Win::ComPtr<ID2D1RenderTarget> under = m_target;
    if (!PaintAside(clip.paint)) return false;
    clip.under = std::move(under);
    clip.area = Win::ComPtr<ID2D1Geometry>(&area);
    clip.areaToTarget = FromD2D(current);
    ++m_asideDepth;
    return true;
}

bool D2DGraphics::PaintAside(Win::ComPtr<ID2D1BitmapRenderTarget>& aside) {
    if (!aside) {
        const D2D1_PIXEL_FORMAT format{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED};
        if (FAILED(m_target->CreateCompatibleRenderTarget(nullptr, nullptr, &format,
                                                          D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, aside.Put())))
            return false;
    }
    D2D1_MATRIX_3X2_F current{};
    m_target->GetTransform(&current);
    const D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
    aside->BeginDraw();
    aside->SetTransform(&identity);
    aside->Clear(D2D1_COLOR_F{0, 0, 0, 0});
    aside->SetTransform(&current);
    aside->SetAntialiasMode(m_target->GetAntialiasMode());
    aside->SetTextAntialiasMode(m_target->GetTextAntialiasMode());
    RedirectTo(Win::ComPtr<ID2D1RenderTarget>(aside.Get()));
    return true;
}

void D2DGraphics::PopAsideClip() {
    if (m_asideDepth == 0) return;
    AsideClip& clip = m_asideClips[--m_asideDepth];
    D2D1_MATRIX_3X2_F current{};
    m_target->GetTransform(&current);
    clip.paint->EndDraw();
    RedirectTo(std::move(clip.under));
    clip.under.Reset();
    m_target->SetTransform(&current);
    Win::ComPtr<ID2D1Bitmap> content;
    if (SUCCEEDED(clip.paint->GetBitmap(content.Put())))
        FillWithPaintedAside(*content.Get(), *clip.area.Get(), clip.areaToTarget, nullptr, Matrix{},
                             D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR);
    clip.area.Reset();
}

void D2DGraphics::RedirectTo(Win::ComPtr<ID2D1RenderTarget> target) {
    m_target = std::move(target);
    if (m_drawingTarget) m_drawingTarget = m_target;
}

void D2DGraphics::FillWithPaintedAside(ID2D1Bitmap& content, ID2D1Geometry& area, const Matrix& areaToTarget,
                                       ID2D1Bitmap* mask, const Matrix& maskToTarget,
                                       D2D1_BITMAP_INTERPOLATION_MODE interpolation) {
    const std::optional<Matrix> fromArea = areaToTarget.Inverted();
    if (!fromArea) return;
    D2D1_MATRIX_3X2_F current{};
    m_target->GetTransform(&current);
    // The paint lies on the target's pixels, the mask where it was set; both are placed in the area's space.
    const D2D1_BITMAP_BRUSH_PROPERTIES onPixels{D2D1_EXTEND_MODE_CLAMP, D2D1_EXTEND_MODE_CLAMP,
                                                D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR};
    const D2D1_BITMAP_BRUSH_PROPERTIES masking{D2D1_EXTEND_MODE_CLAMP, D2D1_EXTEND_MODE_CLAMP, interpolation};
    const D2D1_BRUSH_PROPERTIES paintPlacement{1.0f, ToD2D(*fromArea)};
    const D2D1_BRUSH_PROPERTIES maskPlacement{1.0f, ToD2D(maskToTarget * *fromArea)};
    Win::ComPtr<ID2D1BitmapBrush> paint;
    Win::ComPtr<ID2D1BitmapBrush> opacity;
    if (FAILED(m_target->CreateBitmapBrush(&content, &onPixels, &paintPlacement, paint.Put())) ||
        (mask && FAILED(m_target->CreateBitmapBrush(mask, &masking, &maskPlacement, opacity.Put()))))
        return;
    SetTransform(areaToTarget);
    m_target->FillGeometry(&area, paint.Get(), opacity.Get());
    m_target->SetTransform(&current);
}

void D2DGraphics::PushBoxClip(ID2D1RenderTarget& target, const Rect& box) {
    D2D1_MATRIX_3X2_F current{};
    target.GetTransform(&current);
    const Rect bounds = FromD2D(current).Apply(box);
    const D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
    target.SetTransform(&identity);
    target.PushAxisAlignedClip({static_cast<FLOAT>(bounds.left), static_cast<FLOAT>(bounds.bottom),
                                static_cast<FLOAT>(bounds.right), static_cast<FLOAT>(bounds.top)},
                               D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    target.SetTransform(&current);
}

bool D2DGraphics::PushClipLayer(ID2D1RenderTarget& target, ID2D1Geometry& mask, ID2D1Brush* opacity) {
    ID2D1Layer* created = nullptr;
    if (FAILED(target.CreateLayer(nullptr, &created)) || !created) return false;
    const Win::ComPtr<ID2D1Layer> layer = Win::ComPtr<ID2D1Layer>::Adopt(created);
    const D2D1_LAYER_PARAMETERS parameters = Win::WholeTargetLayer(&mask, opacity);
    target.PushLayer(&parameters, layer.Get());
    return true;
}

}  // namespace PDF::Content
