// Image XObjects, inline images and image masks of the Direct2D renderer, drawn in tiles that the target takes.

#include <algorithm>
#include <cmath>

#include "content/Operands.h"
#include "document/Document.h"
#include "document/Settings.h"
#include "pages/Image.h"
#include "platform/Direct2D.h"
#include "render/ImageSharpness.h"
#include "render/bitmap/BitmapData.h"
#include "render/bitmap/ImageSamples.h"
#include "render/d2d/D2DGraphics.h"

namespace PDF::Content {
namespace {

using DOM::Tools::Argb;

/// Rounds halves away from zero.
double RoundHalfAway(double value) {
    return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
}

uint8_t ToByte(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255 + 0.5f);
}

/// Tiles of at least this many pixels are drawn at once.
constexpr size_t kFlushedTilePixels = 1 << 20;

/// The image's rows from the top: its first row maps to y = 1 of the unit square.
constexpr Matrix kTopRowFirst{1, 0, 0, -1, 0, 1};

/// Device pixels per image sample, across and down, for an image that `toDevice` maps from the unit square onto
/// device pixels, within what the document allows; never 0.
Point ResamplingRatio(const Matrix& toDevice, uint32_t width, uint32_t height, ImageResampling allowed) {
    const double deviceWidth = std::trunc(std::hypot(toDevice.a, toDevice.b) + 0.5);
    const double deviceHeight = std::trunc(std::hypot(toDevice.c, toDevice.d) + 0.5);
    const auto limit = [allowed](double ratio) {
        if (!Has(allowed, ImageResampling::Reduce)) ratio = std::max(ratio, 1.0);
        if (!Has(allowed, ImageResampling::Enlarge)) ratio = std::min(ratio, 1.0);
        return ratio > 0 && std::isfinite(ratio) ? ratio : 1.0;
    };
    return {limit(deviceWidth / width), limit(deviceHeight / height)};
}

/// The pixels of a tile of `samples` brought to the device, at least one and within the limit.
uint32_t ResampledSide(uint32_t samples, double ratio, uint32_t limit) {
    return static_cast<uint32_t>(std::clamp(std::trunc(samples * ratio), 1.0, double(limit)));
}

}  // namespace

void D2DGraphics::InlineImage(const InlineImageData& data) {
    if (!m_drawingTarget) return;
    CPDFImage* const image = data.GetImage();
    if (!image) return;
    const bool masked = PushSoftMask();
    DrawImage(*image, true);
    if (masked) PopSoftMask();
}

Argb* D2DGraphics::GetPixelBuffer(size_t pixels) {
    try {
        if (m_pixels.size() < pixels) {
            m_pixels.clear();
            m_pixels.shrink_to_fit();
            m_pixels.resize(pixels);
        }
    } catch (const std::bad_alloc&) {
        m_pixels = {};
        return nullptr;
    }
    return m_pixels.data();
}

void D2DGraphics::DrawImage(CPDFImage& image, bool inlineImage) {
    if (!m_drawingTarget || m_maxBitmapSize == 0) return;
    const bool mask = DOM::Tools::IsImageMask(image.GetDictionary());
    if (!mask && DOM::Tools::PaintsNothing(*image.GetColorSpace())) return;
    const D2DPaintState& fill = m_state->fill;
    const bool patternMask = mask && fill.IsPattern();
    const float opacity = fill.opacity * fill.alpha;
    // A stencil carries the fill's alpha in its colour, so the bitmap is drawn opaque: drawing it at the fill's
    // opacity as well would apply that alpha twice.
    Argb maskColor = DOM::Tools::kOpaqueBlack;
    if (mask && !patternMask) {
        maskColor = DOM::Tools::MakeArgb(ToByte(fill.color.r), ToByte(fill.color.g), ToByte(fill.color.b),
                                         ToByte(opacity * fill.color.a));
    }
    const std::shared_ptr<const DOM::Tools::CBitmapData> pixels = image.GetPixelSource();
    if (!pixels || !pixels->HasPixels()) return;
    const uint32_t width = pixels->GetWidth();
    const uint32_t height = pixels->GetHeight();
    if (width == 0 || height == 0) return;

    Matrix placement = kTopRowFirst * m_state->ctm;
    // An image shown at one device pixel per sample lands on whole pixels.
    const Point scale = GetScale();
    const Matrix snapped{RoundHalfAway(placement.a * scale.x) / scale.x,
                         0,
                         0,
                         RoundHalfAway(placement.d * scale.y) / scale.y,
                         RoundHalfAway(placement.e * scale.x) / scale.x,
                         RoundHalfAway(placement.f * scale.y) / scale.y};
    if (placement.b == 0 && placement.c == 0 && std::trunc(std::fabs(snapped.a)) == width &&
        std::trunc(std::fabs(snapped.d)) == height) {
        placement = snapped;
    }
    const ImageResampling resampling = image.GetDocument().GetSettings().imageResampling;
    const Point ratio = resampling == ImageResampling::None
                            ? Point{1, 1}
                            : ResamplingRatio(placement * Matrix::Scaling(scale.x, scale.y), width, height, resampling);
    // Source pixels per tile, such that each tile's bitmap stays within the limit.
    const auto tileWidth = static_cast<uint32_t>(std::min<double>(width, std::trunc(m_maxBitmapSize / ratio.x)));
    const auto tileHeight = static_cast<uint32_t>(std::min<double>(height, std::trunc(m_maxBitmapSize / ratio.y)));
    if (tileWidth == 0 || tileHeight == 0) return;
    const D2D1_BITMAP_INTERPOLATION_MODE interpolation =
        KeepsSamplesWhole(image, inlineImage, width, height, placement * Matrix::Scaling(scale.x, scale.y))
            ? D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR
            : m_interpolation;
    SetTransform(placement);
    const D2D1_ANTIALIAS_MODE antialias = m_drawingTarget->GetAntialiasMode();
    m_drawingTarget->SetAntialiasMode(D2D1_ANTIALIAS_MODE_ALIASED);
    ID2D1Brush* const patternBrush = patternMask ? GetBrush(Paint::Fill) : nullptr;

    const D2D1_BITMAP_PROPERTIES properties{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96, 96};
    for (uint32_t y0 = 0; y0 < height; y0 += tileHeight) {
        for (uint32_t x0 = 0; x0 < width; x0 += tileWidth) {
            const uint32_t w = std::min(tileWidth, width - x0);
            const uint32_t h = std::min(tileHeight, height - y0);
            const uint32_t bitmapWidth = ratio.x == 1 ? w : ResampledSide(w, ratio.x, m_maxBitmapSize);
            const uint32_t bitmapHeight = ratio.y == 1 ? h : ResampledSide(h, ratio.y, m_maxBitmapSize);
            Argb* const buffer = GetPixelBuffer(size_t{bitmapWidth} * bitmapHeight);
            if (!buffer) break;
            const std::span tile(buffer, size_t{bitmapWidth} * bitmapHeight);
            if (bitmapWidth == w && bitmapHeight == h) {
                pixels->ReadTile(tile, {x0, y0, w, h}, maskColor);
            } else {
                pixels->ReadTileResampled(tile, {x0, y0, w, h}, maskColor, {bitmapWidth, bitmapHeight});
            }
            Win::ComPtr<ID2D1Bitmap> bitmap;
            if (FAILED(m_drawingTarget->CreateBitmap({bitmapWidth, bitmapHeight}, buffer, bitmapWidth * sizeof(Argb),
                                                     &properties, bitmap.Put())))
                continue;
            const D2D1_RECT_F destination{
                static_cast<FLOAT>(double(x0) / width), static_cast<FLOAT>(double(y0) / height),
                static_cast<FLOAT>(double(x0 + w) / width), static_cast<FLOAT>(double(y0 + h) / height)};
            if (!patternMask) {
                m_drawingTarget->DrawBitmap(bitmap.Get(), destination, mask ? 1.0f : opacity, interpolation, nullptr);
            } else if (patternBrush) {
                PaintThroughStencil(*bitmap.Get(), destination, *patternBrush, interpolation);
            }
            // A large tile is drawn at once, so that its bitmap goes before the next is made; small ones wait for
            // the target's next batch, as flushing for each of thousands of small images costs far more than they.
            if (size_t{bitmapWidth} * bitmapHeight >= kFlushedTilePixels) m_drawingTarget->Flush(nullptr, nullptr);
        }
    }
    m_drawingTarget->SetAntialiasMode(antialias);
    SetTransform(m_state->ctm);
}

void D2DGraphics::PaintThroughStencil(ID2D1Bitmap& stencil, const D2D1_RECT_F& destination, ID2D1Brush& brush,
                                      D2D1_BITMAP_INTERPOLATION_MODE interpolation) {
    // The pattern shows through the stencil, which becomes the opacity of a layer.
    const D2D1_SIZE_U size = stencil.GetPixelSize();
    Win::ComPtr<ID2D1BitmapBrush> opacity;
    const D2D1_BITMAP_BRUSH_PROPERTIES wrap{D2D1_EXTEND_MODE_WRAP, D2D1_EXTEND_MODE_WRAP, interpolation};
    const D2D1_BRUSH_PROPERTIES place{
        1.0f, ToD2D({(destination.right - destination.left) / size.width, 0, 0,
                     (destination.bottom - destination.top) / size.height, destination.left, destination.top})};
    if (MasksWithoutLayers()) {
        Win::ComPtr<ID2D1RectangleGeometry> area;
        D2D1_MATRIX_3X2_F current{};
        m_drawingTarget->GetTransform(&current);
        if (FAILED(m_factory->CreateRectangleGeometry(destination, area.Put())) || !BeginMaskedPaint()) return;
        m_drawingTarget->FillRectangle(destination, &brush);
        EndMaskedPaint(*area.Get(), FromD2D(current), stencil, FromD2D(place.transform) * FromD2D(current),
                       interpolation);
        return;
    }
    Win::ComPtr<ID2D1Layer> layer;
    if (FAILED(m_drawingTarget->CreateBitmapBrush(&stencil, &wrap, &place, opacity.Put())) ||
        FAILED(m_drawingTarget->CreateLayer(nullptr, layer.Put())))
        return;
    const D2D1_LAYER_PARAMETERS parameters = Win::WholeTargetLayer(nullptr, opacity.Get());
    m_drawingTarget->PushLayer(&parameters, layer.Get());
    m_drawingTarget->FillRectangle(destination, &brush);
    m_drawingTarget->PopLayer();
}

}  // namespace PDF::Content
