#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/Limits.h"
#include "content/functions/Function.h"
#include "platform/LockedBits.h"
#include "richedit/Collection.h"
#include "richedit/ContentObject.h"
#include "richedit/DrawState.h"
#include "richedit/Drawing.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

/// The pixels of the device that the mask's box covers, within the clip: the only ones that the masked
/// object can change.
std::optional<Gdiplus::Rect> MaskedArea(Gdiplus::Graphics& graphics, IDrawing& mask) {
    const Win::SavedGraphicsState saved(graphics);
    Gdiplus::Matrix matrix;
    mask.GetMatrix(&matrix);
    graphics.MultiplyTransform(&matrix, Gdiplus::MatrixOrderPrepend);
    RectF box{};
    mask.GetBounds(&box, nullptr);
    graphics.SetClip(Gdiplus::RectF(box.x, box.y, box.width, box.height), Gdiplus::CombineModeIntersect);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(1);
    graphics.ResetTransform();
    Gdiplus::RectF visible;
    if (graphics.GetVisibleClipBounds(&visible) != Gdiplus::Ok) return std::nullopt;
    const double left = std::floor(visible.X);
    const double top = std::floor(visible.Y);
    const double width = std::ceil(double{visible.X} + visible.Width) - left;
    const double height = std::ceil(double{visible.Y} + visible.Height) - top;
    // Two bitmaps of the area are made for each draw: one beyond the largest picture is not drawn.
    if (!(width >= 1 && height >= 1) || width * height > static_cast<double>(PDF::limits::kSoftMaskPixels))
        return std::nullopt;
    return Gdiplus::Rect(static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(width),
                         static_cast<INT>(height));
}

/// A 32-bit bitmap of the area with a graphics that draws onto it as `graphics` draws onto the device.
struct OffScreen {
    OffScreen(Gdiplus::Graphics& graphics, const Gdiplus::Rect& area)
        : bitmap(area.Width, area.Height, PixelFormat32bppARGB), drawing(std::make_unique<Gdiplus::Graphics>(&bitmap)) {
        Win::CopyGraphicsState(graphics, *drawing, area.X, area.Y);
    }
    /// Ends the drawing, so that the pixels can be locked.
    void Finish() { drawing.reset(); }

    Gdiplus::Bitmap bitmap;
    std::unique_ptr<Gdiplus::Graphics> drawing;
};

/// The mask value of one pixel of the mask image, through the transfer function when there is one.
class MaskValue {
public:
    MaskValue(MaskKind kind, PDF::CPDFObject* transfer)
        : m_kind(kind), m_function(transfer ? PDF::DOM::Tools::CreateFunction(transfer) : nullptr) {}

    double operator()(const uint8_t* bgra) {
        double value =
            m_kind == kMaskLuminosity ? (0.299 * bgra[2] + 0.587 * bgra[1] + 0.114 * bgra[0]) / 255 : bgra[3] / 255.0;
        if (m_function) {
            m_function->Evaluate({&value, 1}, m_outputs);
            if (!m_outputs.empty()) value = m_outputs.front();
        }
        return value;
    }

private:
    MaskKind m_kind;
    PDF::DOM::Tools::FunctionPtr m_function;
    std::vector<double> m_outputs;
};

void ApplyMask(Gdiplus::Bitmap& mask, Gdiplus::Bitmap& content, MaskKind kind, PDF::CPDFObject* transfer) {
    if (kind != kMaskAlpha && kind != kMaskLuminosity) return;
    const Gdiplus::Rect all(0, 0, static_cast<INT>(content.GetWidth()), static_cast<INT>(content.GetHeight()));
    const Win::LockedBits maskBits(mask, all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    const Win::LockedBits contentBits(content, all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                                      PixelFormat32bppARGB);
    if (!maskBits || !contentBits) return;
    MaskValue value(kind, transfer);
    for (uint32_t y = 0; y < static_cast<uint32_t>(all.Height); ++y) {
        const std::span<uint8_t> from = maskBits.Row(y);
        const std::span<uint8_t> to = contentBits.Row(y);
        for (size_t x = 0; x + 3 < to.size(); x += 4) {
            if (to[x + 3] == 0) continue;
            const double factor = std::clamp(value(&from[x]), 0.0, 1.0);
            to[x + 3] = static_cast<uint8_t>(factor * to[x + 3]);
        }
    }
}

}  // namespace

void ContentCore::DrawMasked(Gdiplus::Graphics& graphics, DrawState& state) {
    IDrawing& mask = *m_mask.Get();
    const std::optional<Gdiplus::Rect> area = MaskedArea(graphics, mask);
    if (!area) return;

    OffScreen maskImage(graphics, *area);
    // The mask's group is painted over its backdrop, black unless the mask names another: where the group
    // paints nothing, a luminosity mask hides the content, and translucent parts count by their coverage.
    if (m_maskKind == kMaskLuminosity) maskImage.drawing->Clear(Gdiplus::Color(255, 0, 0, 0));
    AsDrawingTools(&mask)->DrawObjects(*maskImage.drawing, state);
    maskImage.Finish();

    // The off-screen graphics counts in device pixels of the area: the space that pattern and gradient fills
    // are anchored in moves with it.
    OffScreen contentImage(graphics, *area);
    const PDF::Matrix saved = state.matrix;
    state.matrix = state.matrix * Win::PageToDevice(graphics) * PDF::Matrix::Translation(-area->X, -area->Y);
    DrawOwnContent(*contentImage.drawing, state);
    if (CCollectionBase* children = Children())
        for (IContentObject* child : children->Objects())
            AsContentTools(child)->DrawContent(*contentImage.drawing, state);
    state.matrix = saved;
    contentImage.Finish();

    ApplyMask(maskImage.bitmap, contentImage.bitmap, m_maskKind, m_maskTransfer);

    const Win::SavedGraphicsState onDevice(graphics);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(1);
    graphics.ResetTransform();
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.DrawImage(&contentImage.bitmap, *area, 0, 0, area->Width, area->Height, Gdiplus::UnitPixel);
}

}  // namespace MV_PDF_LIB::RichEdit
