// Soft masks of the Direct2D renderer: the mask group drawn into a bitmap whose alpha holds the mask, applied as the
// opacity brush of a layer around everything that is painted under it, or, where layers do not apply, of the fill
// that brings what was painted aside under it onto the target.

#include <cfloat>
#include <cmath>

#include "content/functions/Function.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "platform/Direct2D.h"
#include "render/MaskBackdrop.h"
#include "render/d2d/D2DGraphics.h"
#include "render/d2d/D2DRender.h"

namespace PDF::Content {
namespace {

/// The mask values into the alpha of each premultiplied pixel: its luminosity or its alpha, through the transfer.
void ConvertToMask(IWICBitmap& bitmap, uint32_t width, uint32_t height, bool luminosity,
                   const DOM::Tools::IFunction* transfer) {
    // The whole bitmap is locked for reading and writing, and the lock lasts until this function
    // returns. The drawing into the bitmap must have ended before, and nothing may copy the bitmap
    // to a target until the lock is released.
    const WICRect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    Win::ComPtr<IWICBitmapLock> lock;
    UINT stride = 0;
    UINT size = 0;
    BYTE* pixels = nullptr;
    // The stride and buffer size are checked against the expected picture before any pixel is
    // touched: at least height rows, each with room for width pixels of four bytes. On a failure
    // the pixels stay as they were drawn.
    if (FAILED(bitmap.Lock(&whole, WICBitmapLockRead | WICBitmapLockWrite, lock.Put())) ||
        FAILED(lock->GetStride(&stride)) || FAILED(lock->GetDataPointer(&size, &pixels)) || !pixels ||
        size / stride < height || stride / 4 < width)
        return;
    std::vector<double> outputs;
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* pixel = pixels + size_t{y} * stride;
        for (uint32_t x = 0; x < width; ++x, pixel += 4) {
            // Bytes lie in the order blue, green, red, alpha. Luminosity groups are drawn on an
            // opaque backdrop, so their premultiplied colours are the plain ones. Pure red gives
            // 0.299 * 255 / 255 = 0.299, stored below as 76.
            double value =
                luminosity ? (0.299 * pixel[2] + 0.587 * pixel[1] + 0.114 * pixel[0]) / 255 : pixel[3] / 255.0;
            if (transfer) {
                transfer->Evaluate(std::span(&value, 1), outputs);
                // A transfer that yields no output leaves the value as it was.
                if (!outputs.empty()) value = outputs[0];
            }
            // Adding 0.5 rounds to the nearest level, so 0.5 becomes 128. Only the alpha is
            // written, as an opacity brush reads nothing else; the colour bytes keep what was
            // drawn.
            pixel[3] = static_cast<BYTE>(DOM::Tools::ClampToUnit(value) * 255 + 0.5);
        }
    }
}

}  // namespace

// The result is in the space of the box, not of the target. With an identity matrix, a box of
// 10000 by 10000 from the origin on a target of 600 by 800 shrinks to 600 by 800.
Rect D2DGraphics::GetMaskArea(const Rect& box, const Matrix& toTarget) const {
    // Only what the target shows of the group can mask anything, as the mask keeps to the place where it was set. A
    // box far larger than the page would otherwise take a bitmap of the largest size, and coarse pixels.
    const std::optional<Matrix> fromTarget = toTarget.Inverted();
    // A matrix that flattens the plane has no inverse, so the visible part can't be worked out and
    // the box is kept whole.
    if (!fromTarget) return box;
    const D2D1_SIZE_F size = m_target->GetSize();
    const Rect shown = box.Intersected(fromTarget->Apply(Rect{0, 0, size.width, size.height}));
    // A box beside the target keeps its size: it masks out all that the target shows.
    return shown.IsEmpty() ? box : shown;
}

// Draws the group at once, under the current ctm, and leaves the result in the state for
// PushSoftMask. The mask is in force only when both softMask and softMaskBounds are set, and the
// bounds are set near the end, so each early return below leaves the text and graphics that follow
// unmasked.
void D2DGraphics::SetSoftMask(CPDFObject* entry) {
    // Any SMask entry ends the mask in force, so /None removes it.
    m_state->softMask.Reset();
    m_state->softMaskBounds.Reset();
    const CPDFDictionary* const mask = As<CPDFDictionary>(entry);
    if (!mask || !m_target || !m_factory) return;
    CPDFStream* const group = mask->GetStream("G");
    const CPDFArray* const box = group ? group->GetDictionary().GetArray("BBox") : nullptr;
    if (!box) return;
    const Matrix groupMatrix = group->GetDictionary().GetMatrix();
    const bool luminosity = mask->GetNameOr("S") == "Luminosity";
    CPDFObject* const transferEntry = mask->Get("TR");
    // A name in TR, such as /Identity, stands for no function and leaves the transfer null.
    const DOM::Tools::FunctionPtr transfer =
        transferEntry && !As<CPDFName>(transferEntry) ? DOM::Tools::CreateFunction(transferEntry) : nullptr;
    const DOM::Tools::Argb backdrop = luminosity ? GetMaskBackdrop(*mask, *group) : DOM::Tools::kOpaqueBlack;
    // Outside its box a luminosity group leaves its backdrop, which may let the paint show there too: the mask then
    // covers all that the target shows.
    const bool showsOutside = luminosity && MaskLevels(transfer.get())[Luminosity(backdrop)] > 0;
    // The corners may come in any order; normalizing puts the lower values first. Missing numbers
    // count as 0.
    const Rect groupBox =
        Rect{box->GetNumberOr(0, 0), box->GetNumberOr(1, 0), box->GetNumberOr(2, 0), box->GetNumberOr(3, 0)}
            .Normalized();
    // The unlimited box is cut down to the target by GetMaskArea. A black backdrop under a
    // transfer that turns 0 into 1 needs it: the paint must show everywhere outside the group.
    Rect area =
        GetMaskArea(showsOutside ? Rect{-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX} : groupBox, groupMatrix * m_state->ctm);
    // The pixel counts and resolutions below are worked out from these sides, so they must be
    // finite. Falling back to the group's own box gives up the backdrop outside it.
    if (!std::isfinite(area.Width()) || !std::isfinite(area.Height()))
        area = GetMaskArea(groupBox, groupMatrix * m_state->ctm);
    const double width = area.Width();
    const double height = area.Height();
    const double left = area.left;
    const double bottom = area.bottom;
    const D2D1_SIZE_U pixels = GetPixelSize(groupMatrix * m_state->ctm, width, height);
    const uint32_t pixelsAcross = pixels.width;
    const uint32_t pixelsDown = pixels.height;
    if (pixelsAcross == 0 || pixelsDown == 0) return;

    const Win::ComSession com;
    const auto imaging = Win::CreateInstance<IWICImagingFactory>(CLSID_WICImagingFactory);
    Win::ComPtr<IWICBitmap> bitmap;
    if (!imaging || FAILED(imaging->CreateBitmap(pixelsAcross, pixelsDown, GUID_WICPixelFormat32bppPBGRA,
                                                 WICBitmapCacheOnLoad, bitmap.Put())))
        return;
    // The resolution makes one device-independent unit of the bitmap equal one unit of group
    // space: 400 pixels across an area 200 wide give 400 * 96 / 200 = 192 dpi. It is stored in the
    // bitmap because PushSoftMask reads it back from there.
    const double dpiX = pixelsAcross * 96 / width;
    const double dpiY = pixelsDown * 96 / height;
    bitmap->SetResolution(dpiX, dpiY);
    // Storing the bitmap this early does not put the mask in force, since softMaskBounds is still
    // empty until the drawing has succeeded.
    m_state->softMask = bitmap;

    const D2D1_RENDER_TARGET_PROPERTIES properties{
        D2D1_RENDER_TARGET_TYPE_DEFAULT, {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
        static_cast<FLOAT>(dpiX),        static_cast<FLOAT>(dpiY),
        D2D1_RENDER_TARGET_USAGE_NONE,   D2D1_FEATURE_LEVEL_DEFAULT};
    Win::ComPtr<ID2D1RenderTarget> target;
    if (FAILED(m_factory->CreateWicBitmapRenderTarget(bitmap.Get(), &properties, target.Put()))) return;
    target->BeginDraw();
    target->SetAntialiasMode(m_target->GetAntialiasMode());
    target->SetTextAntialiasMode(m_target->GetTextAntialiasMode());
    constexpr float kLevels = 255;
    // A luminosity group starts on its opaque backdrop, so unpainted places take the backdrop's
    // level. An alpha group starts fully transparent, so unpainted places mask everything out.
    target->Clear(luminosity
                      ? D2D1_COLOR_F{DOM::Tools::RedOf(backdrop) / kLevels, DOM::Tools::GreenOf(backdrop) / kLevels,
                                     DOM::Tools::BlueOf(backdrop) / kLevels, 1}
                      : D2D1_COLOR_F{0, 0, 0, 0});
    // Moves the lower left corner of the area to the bitmap's origin: with left at 100, a point at
    // x = 100 falls on 0. There is no vertical flip, so the first row holds the bottom of the
    // area. softMaskBitmapTransform undoes this same shift.
    const D2D1_MATRIX_3X2_F origin = ToD2D(Matrix::Translation(-left, -bottom));
    target->SetTransform(&origin);
    // If the expansion is refused the group is not drawn, yet the mask still takes effect with the
    // cleared bitmap as its content.
    if (m_context->TakeExpansion()) {
        RenderStreamD2D(*target.Get(), *group, m_resources, nullptr, m_options, *m_context, false);
    }
    // Direct2D may hold drawing back until EndDraw, so the pixels can be converted only after it.
    if (FAILED(target->EndDraw(nullptr, nullptr))) return;

    ConvertToMask(*bitmap.Get(), pixelsAcross, pixelsDown, luminosity, transfer.get());

    Win::ComPtr<ID2D1RectangleGeometry> bounds;
    if (FAILED(
            m_factory->CreateRectangleGeometry({static_cast<FLOAT>(left), static_cast<FLOAT>(bottom),
                                                static_cast<FLOAT>(left + width), static_cast<FLOAT>(bottom + height)},
                                               bounds.Put())))
        return;
    // From here on PushSoftMask finds a complete mask. The rectangle is in group space and needs
    // softMaskGroupTransform to reach the target.
    m_state->softMaskBounds = bounds;
    // The mask keeps to the space where it was set.
    m_state->softMaskGroupTransform = groupMatrix * m_state->ctm;
    // The leftmost factor applies first: from the bitmap back to its place in group space, then
    // through the group's matrix and the ctm of this moment. Later changes of the ctm don't move
    // the mask.
    m_state->softMaskBitmapTransform = Matrix::Translation(left, bottom) * groupMatrix * m_state->ctm;
}

// Returns true only if a layer or a detour has been opened, and then the caller must call
// PopSoftMask after painting. On false nothing was opened, so PopSoftMask must not be called and
// the paint goes out unmasked.
bool D2DGraphics::PushSoftMask() {
    const D2DGraphicsState& state = *m_state;
    if (!m_target || !state.softMask || !state.softMaskBounds) return false;
    double dpiX = 96;
    double dpiY = 96;
    state.softMask->GetResolution(&dpiX, &dpiY);
    const D2D1_BITMAP_PROPERTIES properties{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
                                            static_cast<FLOAT>(dpiX),
                                            static_cast<FLOAT>(dpiY)};
    // Every fill, stroke, text and image under the mask uses it, so the bitmap is made once for the target.
    if (m_maskSource.Get() != state.softMask.Get()) {
        // m_maskSource holds a reference to its bitmap, so a new mask can't turn up at the same
        // address and pass for the old one. If the creation fails, m_maskBitmap stays empty and
        // isn't tried again for this mask.
        m_maskBitmap.Reset();
        m_maskSource = state.softMask;
        m_target->CreateBitmapFromWicBitmap(state.softMask.Get(), &properties, m_maskBitmap.Put());
    }
    ID2D1Bitmap* const bitmap = m_maskBitmap.Get();
    if (!bitmap) return false;
    if (MasksWithoutLayers()) return BeginMaskedPaint();
    D2D1_MATRIX_3X2_F current{};
    m_target->GetTransform(&current);
    const Matrix now = FromD2D(current);
    // Direct2D applies the target's current transform on top of those of brushes and layer
    // geometry. Multiplying by its inverse cancels it: under a current scale of 2 the placement is
    // halved first.
    const Matrix undo = now.Inverted().value_or(now);
    // Wrapping would repeat the mask beyond its bitmap, but the layer's geometry covers just the
    // bitmap's area and cuts the repeats off.
    const D2D1_BITMAP_BRUSH_PROPERTIES wrap{D2D1_EXTEND_MODE_WRAP, D2D1_EXTEND_MODE_WRAP,
                                            D2D1_BITMAP_INTERPOLATION_MODE_LINEAR};
    const D2D1_BRUSH_PROPERTIES placement{1.0f, ToD2D(state.softMaskBitmapTransform * undo)};
    Win::ComPtr<ID2D1BitmapBrush> brush;
    Win::ComPtr<ID2D1Layer> layer;
    if (FAILED(m_target->CreateBitmapBrush(bitmap, &wrap, &placement, brush.Put())) ||
        FAILED(m_target->CreateLayer(nullptr, layer.Put())))
        return false;
    const D2D1_LAYER_PARAMETERS parameters{{-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX},
                                           state.softMaskBounds.Get(),
                                           D2D1_ANTIALIAS_MODE_PER_PRIMITIVE,
                                           ToD2D(state.softMaskGroupTransform * undo),
                                           1.0f,
                                           brush.Get(),
                                           D2D1_LAYER_OPTIONS_NONE};
    m_target->PushLayer(&parameters, layer.Get());
    return true;
}

// A set m_unmaskedTarget tells that PushSoftMask took the detour instead of a layer. The mask is
// read from the state again here, so it must not change between the two calls.
void D2DGraphics::PopSoftMask() {
    if (!m_unmaskedTarget) {
        if (m_target) m_target->PopLayer();
        return;
    }
    const D2DGraphicsState& state = *m_state;
    EndMaskedPaint(*state.softMaskBounds.Get(), state.softMaskGroupTransform, *m_maskBitmap.Get(),
                   state.softMaskBitmapTransform, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR);
}

// There is a single m_maskedPaint, so no second detour may begin while one is open.
bool D2DGraphics::MasksWithoutLayers() const {
    return m_factory && !m_unmaskedTarget && !Win::LayersClip(*m_factory.Get()) &&
           Win::OpacityBrushesApply(*m_factory.Get());
}

// Sends all further painting to a transparent target of the same size until EndMaskedPaint. On
// failure nothing has been switched yet, so the caller can go on with m_target as it is.
bool D2DGraphics::BeginMaskedPaint() {
    if (!m_maskedPaint) {
        const D2D1_PIXEL_FORMAT format{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED};
        if (FAILED(m_target->CreateCompatibleRenderTarget(
                nullptr, nullptr, &format, D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE, m_maskedPaint.Put())))
            return false;
    }
    D2D1_MATRIX_3X2_F current{};
    m_target->GetTransform(&current);
    const D2D1_MATRIX_3X2_F identity{1, 0, 0, 1, 0, 0};
    m_maskedPaint->BeginDraw();
    m_maskedPaint->SetTransform(&identity);
    // The target is reused from one masked paint to the next and still holds the previous one.
    m_maskedPaint->Clear(D2D1_COLOR_F{0, 0, 0, 0});
    // With the same transform and antialiasing, the paint falls on the same pixels it would have
    // taken on the real target.
    m_maskedPaint->SetTransform(&current);
    m_maskedPaint->SetAntialiasMode(m_target->GetAntialiasMode());
    m_maskedPaint->SetTextAntialiasMode(m_target->GetTextAntialiasMode());
    m_unmaskedTarget = m_target;
    m_target = Win::ComPtr<ID2D1RenderTarget>(m_maskedPaint.Get());
    // An empty m_drawingTarget means that nothing is to be painted, and it must stay empty.
    if (m_drawingTarget) m_drawingTarget = m_target;
    return true;
}

// Brings the paint set aside by BeginMaskedPaint onto the real target, limited to area and
// weighted by the alpha of mask. Both matrices lead to the target's space and don't depend on its
// current transform.
void D2DGraphics::EndMaskedPaint(ID2D1Geometry& area, const Matrix& areaToTarget, ID2D1Bitmap& mask,
                                 const Matrix& maskToTarget, D2D1_BITMAP_INTERPOLATION_MODE interpolation) {
    D2D1_MATRIX_3X2_F current{};
    m_target->GetTransform(&current);
    m_maskedPaint->EndDraw();
    // The real target is back before anything below can fail. A failure loses this one paint, but
    // later painting still reaches the right place.
    m_target = std::move(m_unmaskedTarget);
    m_unmaskedTarget.Reset();
    if (m_drawingTarget) m_drawingTarget = m_target;
    // The transform in use during the detour is carried over, as callers may have changed it
    // meanwhile.
    m_target->SetTransform(&current);
    const std::optional<Matrix> fromArea = areaToTarget.Inverted();
    Win::ComPtr<ID2D1Bitmap> content;
    if (!fromArea || FAILED(m_maskedPaint->GetBitmap(content.Put()))) return;
    // The paint lies on the target's pixels, the mask where it was set; both are placed in the area's space.
    const D2D1_BITMAP_BRUSH_PROPERTIES onPixels{D2D1_EXTEND_MODE_CLAMP, D2D1_EXTEND_MODE_CLAMP,
                                                D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR};
    const D2D1_BITMAP_BRUSH_PROPERTIES masking{D2D1_EXTEND_MODE_CLAMP, D2D1_EXTEND_MODE_CLAMP, interpolation};
    // During the fill the target's transform is areaToTarget, which cancels this inverse. The
    // paint thus lies pixel on pixel and needs no smoothing, while the mask ends up at
    // maskToTarget.
    const D2D1_BRUSH_PROPERTIES paintPlacement{1.0f, ToD2D(*fromArea)};
    const D2D1_BRUSH_PROPERTIES maskPlacement{1.0f, ToD2D(maskToTarget * *fromArea)};
    Win::ComPtr<ID2D1BitmapBrush> paint;
    Win::ComPtr<ID2D1BitmapBrush> opacity;
    if (FAILED(m_target->CreateBitmapBrush(content.Get(), &onPixels, &paintPlacement, paint.Put())) ||
        FAILED(m_target->CreateBitmapBrush(&mask, &masking, &maskPlacement, opacity.Put())))
        return;
    SetTransform(areaToTarget);
    // FillGeometry accepts an opacity brush only together with a bitmap brush that clamps in both
    // directions, which is how the paint brush was made.
    m_target->FillGeometry(&area, paint.Get(), opacity.Get());
    m_target->SetTransform(&current);
}

}  // namespace PDF::Content
