/*
 * Keeps a Direct2D render target in step with a stack of graphics states: transform, clips, and
 * whether marked content is hidden. The constructor takes the target's current transform as its
 * starting matrix, and the destructor unwinds the saved states, pops the remaining clips and puts
 * that transform back. Each state records just the clips pushed while it was current, so restoring
 * pops exactly those before the older state returns. Hidden optional content clears the drawing
 * target alone; transforms and clips go on through the other pointer to the same target.
 */
#include "render/d2d/D2DGraphics.h"

#include <cmath>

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
    // Clips copied from `initial` were pushed by another renderer; popping them here would
    // unbalance the target.
    m_state->clips.clear();
    // A form or glyph procedure drawn under a soft mask is masked as a whole by its caller, not again inside.
    m_state->softMask.Reset();
    m_state->softMaskBounds.Reset();
    // An inherited state already carries its own colour spaces, so the default gray replaces the
    // initial one just for a fresh state.
    if (!initial && m_defaultSpaces.gray) {
        m_state->fill.space = m_defaultSpaces.gray;
        m_state->strokePaint.space = m_defaultSpaces.gray;
    }
    if (m_target) {
        // Clearing the low three bits rounds down to a multiple of 8: 1003 becomes 1000. Without a
        // target the limit stays 0.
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
    // Innermost first, since Direct2D needs clips and layers popped in the reverse of the order
    // they were pushed.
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

// Each side is the length of the transformed axis, so rotation does not change it: a = 3, b = 4
// gives 5 pixels per unit at 96 dpi, and a width of 10 gives 50.
D2D1_SIZE_U D2DGraphics::GetPixelSize(const Matrix& toTarget, double width, double height) const {
    const Point scale = GetScale();
    const Matrix toPixels = toTarget * Matrix::Scaling(scale.x, scale.y);
    const auto side = [this](double pixelsPerUnit, double length) {
        const double pixels = std::floor(pixelsPerUnit * length + 0.5);
        // Written as a negation so that NaN also gives 0.
        if (!(pixels > 0)) return uint32_t{0};
        // The comparison comes before the cast, as a double too large for uint32_t must not be
        // converted.
        return pixels >= m_maxBitmapSize ? m_maxBitmapSize : static_cast<uint32_t>(pixels);
    };
    return {side(std::hypot(toPixels.a, toPixels.b), width), side(std::hypot(toPixels.c, toPixels.d), height)};
}

void D2DGraphics::SaveState() {
    // The saved copy keeps the clips pushed so far, while the current state starts with an empty
    // list. With one clip before q and two after, Q pops two and leaves the first in force.
    m_savedStates.push_back(std::make_unique<D2DGraphicsState>(*m_state));
    m_state->clips.clear();
}

void D2DGraphics::RestoreState() {
    // A Q without a matching q is ignored.
    if (m_savedStates.empty()) return;
    // Must run before the state is replaced, because the list of clips to pop goes with it.
    PopClips();
    m_state = std::move(m_savedStates.back());
    m_savedStates.pop_back();
    // The cached brushes and stroke style were made for the state just dropped.
    ReleaseBrushes();
    m_strokeStyle.Reset();
    SetTransform(m_state->ctm);
}

void D2DGraphics::ConcatMatrix(const Matrix& matrix) {
    // The new matrix goes on the left, so it applies to points before the existing transform.
    m_state->ctm = matrix * m_state->ctm;
    SetTransform(m_state->ctm);
    if (!m_state->dashes.empty()) m_strokeStyle.Reset();
}

void D2DGraphics::BeginMarkedContentProps(std::string_view tag, const Properties& properties) {
    // Inside hidden content every nested sequence is counted, whatever its tag, so that its end is
    // not taken for the end of the hidden one: the depth runs 1, 2, 1, 0.
    if (m_hiddenDepth > 0) {
        ++m_hiddenDepth;
        return;
    }
    if (!m_named.properties || tag != "OC" || !m_target || properties.kind != PropertiesKind::Name) return;
    const CPDFDictionary* const group = m_named.properties->GetDictionary(properties.name);
    if (group && !IsOptionalContentVisible(*group)) {
        m_hiddenDepth = 1;
        // `m_target` stays set, so clips pushed and popped while hidden remain balanced.
        m_drawingTarget.Reset();
    }
}

void D2DGraphics::BeginMarkedContent(std::string_view) {
    if (m_hiddenDepth > 0) ++m_hiddenDepth;
}

void D2DGraphics::EndMarkedContent() {
    // Visible sequences are not counted, so their ends arrive here at depth 0 and change nothing.
    if (m_hiddenDepth == 0) return;
    if (--m_hiddenDepth == 0) m_drawingTarget = m_target;
}

void D2DGraphics::PushClip(ID2D1Geometry& area, const std::optional<Rect>& box) {
    if (!m_target || !m_factory) return;
    // Where layers clip nothing, an upright rectangle is still clipped to, as an axis-aligned clip.
    if (box && !Win::LayersClip(*m_factory.Get())) {
        PushBoxClip(*m_target, *box);
        m_state->clips.push_back(ClipPush::Box);
    } else if (PushClipLayer(*m_target, area)) {
        m_state->clips.push_back(ClipPush::Layer);
    } else {
        // Nothing was pushed, so nothing is recorded to pop, and the previous clip area stays.
        return;
    }
    m_state->clipArea = Win::ComPtr<ID2D1Geometry>(&area);
    // `area` is in the coordinates of this moment; a later matrix change must not move it.
    m_state->clipTransform = m_state->ctm;
}

void D2DGraphics::PopClips() {
    if (!m_target) return;
    for (auto clip = m_state->clips.rbegin(); clip != m_state->clips.rend(); ++clip) {
        if (*clip == ClipPush::Box) {
            m_target->PopAxisAlignedClip();
        } else {
            m_target->PopLayer();
        }
    }
    m_state->clips.clear();
}

void D2DGraphics::PushBoxClip(ID2D1RenderTarget& target, const Rect& box) {
    D2D1_MATRIX_3X2_F current{};
    target.GetTransform(&current);
    // A rotated box gives its enclosing upright rectangle. Under scale 2 and offset 10, a box from
    // 0 to 5 becomes 10 to 20.
    const Rect bounds = FromD2D(current).Apply(box);
    const D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
    target.SetTransform(&identity);
    // Direct2D's order is left, top, right, bottom, so the box's `bottom` goes in the slot for the
    // top edge.
    target.PushAxisAlignedClip({static_cast<FLOAT>(bounds.left), static_cast<FLOAT>(bounds.bottom),
                                static_cast<FLOAT>(bounds.right), static_cast<FLOAT>(bounds.top)},
                               D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    target.SetTransform(&current);
}

// After true the caller owes the target one PopLayer; after false nothing was pushed.
bool D2DGraphics::PushClipLayer(ID2D1RenderTarget& target, ID2D1Geometry& mask, ID2D1Brush* opacity) {
    ID2D1Layer* created = nullptr;
    if (FAILED(target.CreateLayer(nullptr, &created)) || !created) return false;
    const Win::ComPtr<ID2D1Layer> layer = Win::ComPtr<ID2D1Layer>::Adopt(created);
    const D2D1_LAYER_PARAMETERS parameters = Win::WholeTargetLayer(&mask, opacity);
    target.PushLayer(&parameters, layer.Get());
    return true;
}

}  // namespace PDF::Content
