// Pattern colours and the sh operator of the GDI+ renderer.

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

#include "objects/Array.h"
#include "objects/StreamObject.h"
#include "platform/LockedBits.h"
#include "render/DeviceTransform.h"
#include "render/EMFGraphics.h"
#include "render/Shadings.h"

namespace PDF::Content {
namespace {

constexpr int kTilingPattern = 1;
constexpr int kShadingPattern = 2;
constexpr int kUncolouredPaint = 2;
/// Brushes kept before those that no state paints with are let go.
constexpr size_t kPatternBrushCacheSize = 200;
/// The side of a pattern cell's bitmap, and the pixels of one.
constexpr double kLargestCellSide = 2048;
constexpr double kLargestCellArea = 4 * 1024 * 1024;
/// Cells whose box reaches this many steps beyond the cell are cut there.
constexpr int kCellOverlap = 2;
/// Cells with a side of fewer pixels are drawn larger and averaged down, at most so many times larger.
constexpr double kSmallCellSide = 16;
constexpr double kLargestSupersampling = 16;

/// How many times larger a cell of `width` by `height` pixels is drawn.
int GetSupersampling(double width, double height) {
    const double wanted = std::ceil(kSmallCellSide / std::min(width, height));
    const double fits = std::floor(std::sqrt(kLargestCellArea / (width * height)));
    return static_cast<int>(std::clamp(std::min(wanted, fits), 1.0, kLargestSupersampling));
}

/// Each pixel of the result is the average of `factor` by `factor` pixels of `large`, their colours weighted by their
/// alpha. Null when the pixels cannot be read.
std::unique_ptr<Gdiplus::Bitmap> AverageDown(Gdiplus::Bitmap& large, int factor) {
    const INT width = static_cast<INT>(large.GetWidth()) / factor;
    const INT height = static_cast<INT>(large.GetHeight()) / factor;
    auto small = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    if (small->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const Win::LockedBits from(large, {0, 0, width * factor, height * factor}, Gdiplus::ImageLockModeRead,
                               PixelFormat32bppARGB);
    const Win::LockedBits to(*small, {0, 0, width, height}, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    if (!from || !to) return nullptr;
    const double samples = static_cast<double>(factor) * factor;
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        auto* const row = reinterpret_cast<DOM::Tools::Argb*>(to.Row(y).data());
        for (INT x = 0; x < width; ++x) {
            double alpha = 0;
            std::array<double, 3> weighted{};
            for (uint32_t j = 0; j < static_cast<uint32_t>(factor); ++j) {
                const auto* const line = reinterpret_cast<const DOM::Tools::Argb*>(from.Row(y * factor + j).data());
                for (INT i = 0; i < factor; ++i) {
                    const DOM::Tools::Argb color = line[x * factor + i];
                    const double a = DOM::Tools::AlphaOf(color);
                    alpha += a;
                    weighted[0] += a * DOM::Tools::RedOf(color);
                    weighted[1] += a * DOM::Tools::GreenOf(color);
                    weighted[2] += a * DOM::Tools::BlueOf(color);
                }
            }
            const auto channel = [&](double sum) { return static_cast<uint8_t>(std::lround(sum / alpha)); };
            row[x] = alpha == 0 ? 0
                                : DOM::Tools::WithAlpha(DOM::Tools::MakeArgb(channel(weighted[0]), channel(weighted[1]),
                                                                             channel(weighted[2])),
                                                        static_cast<uint8_t>(std::lround(alpha / samples)));
        }
    }
    return small;
}

void ScaleBitmapAlpha(Gdiplus::Bitmap& bitmap, uint32_t alpha) {
    if (alpha >= kOpaque) return;
    const INT width = static_cast<INT>(bitmap.GetWidth());
    const INT height = static_cast<INT>(bitmap.GetHeight());
    const Win::LockedBits bits(bitmap, {0, 0, width, height}, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                               PixelFormat32bppARGB);
    if (!bits) return;
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        auto* const row = reinterpret_cast<DOM::Tools::Argb*>(bits.Row(y).data());
        for (INT x = 0; x < width; ++x)
            row[x] = MultiplyAlpha(row[x], alpha);
    }
}

/// Adds the device pixels inside the clip to `path`, in the current user space. The clip bounds that GDI+ gives in
/// world units may be whole numbers, which cuts a shading short where one unit covers many pixels; false when the
/// clip is empty or the transform cannot be inverted.
bool AddDeviceClip(Gdiplus::Graphics& target, Gdiplus::GraphicsPath& path) {
    const Gdiplus::Rect clip = GetDeviceClipBounds(target);
    const std::optional<Matrix> toUser = GetDeviceTransform(target).Inverted();
    if (clip.Width <= 0 || clip.Height <= 0 || !toUser) return false;
    const double left = clip.X;
    const double top = clip.Y;
    const double right = left + clip.Width;
    const double bottom = top + clip.Height;
    const Gdiplus::PointF corners[] = {
        Win::ToGdiPlus(toUser->Apply(Point{left, top})), Win::ToGdiPlus(toUser->Apply(Point{right, top})),
        Win::ToGdiPlus(toUser->Apply(Point{right, bottom})), Win::ToGdiPlus(toUser->Apply(Point{left, bottom}))};
    path.AddPolygon(corners, static_cast<INT>(std::size(corners)));
    return true;
}

}  // namespace

Gdiplus::Brush* EMFGraphics::GetPatternBrush(std::string_view name, uint32_t alpha, Components components,
                                             const DOM::Tools::ColorSpacePtr& base) {
    PatternKey key{std::string(name), alpha, {}};
    if (base) key.components.assign(components.begin(), components.end());
    if (const auto found = m_patternBrushes.find(key); found != m_patternBrushes.end()) return found->second.get();
    if (m_patternBrushes.size() >= kPatternBrushCacheSize) PurgePatternBrushes();

    CPDFObject* const object = m_named.patterns ? m_named.patterns->Get(name) : nullptr;
    CPDFStream* const stream = As<CPDFStream>(object);
    const CPDFDictionary* const pattern = stream ? &stream->GetDictionary() : As<CPDFDictionary>(object);
    if (!pattern) return nullptr;
    PlacedBrush brush;
    switch (pattern->GetIntOr("PatternType")) {
        case kTilingPattern:
            if (stream) brush = CreateTilingBrush(*stream, alpha, components, base);
            break;
        case kShadingPattern:
            brush = CreateShadingBrush(pattern->Get("Shading"), pattern->GetMatrix(), alpha, m_baseTransform);
            break;
        default: break;
    }
    if (!brush) return nullptr;
    m_brushPlacements[brush.brush.get()] = {brush.placement, brush.clip, brush.clipPlacement};
    return (m_patternBrushes[std::move(key)] = std::move(brush.brush)).get();
}

void EMFGraphics::PurgePatternBrushes() {
    std::set<const Gdiplus::Brush*> inUse = {m_state.fillPatternBrush, m_state.strokePatternBrush};
    for (const SavedState& saved : m_savedStates) {
        inUse.insert(saved.state.fillPatternBrush);
        inUse.insert(saved.state.strokePatternBrush);
    }
    std::erase_if(m_patternBrushes, [this, &inUse](const auto& entry) {
        if (inUse.contains(entry.second.get())) return false;
        m_brushPlacements.erase(entry.second.get());
        return true;
    });
}

PlacedBrush EMFGraphics::CreateTilingBrush(CPDFStream& pattern, uint32_t alpha, Components components,
                                           const DOM::Tools::ColorSpacePtr& base) {
    const CPDFDictionary& dictionary = pattern.GetDictionary();
    const Rect box = dictionary.GetBBox().Normalized();
    const double xStep = std::abs(dictionary.GetNumberOr("XStep"));
    const double yStep = std::abs(dictionary.GetNumberOr("YStep"));
    if (box.IsEmpty() || !(xStep > 0) || !(yStep > 0) || !std::isfinite(xStep) || !std::isfinite(yStep)) {
        return {};
    }

    // One cell at the resolution that the device shows it in.
    const Matrix toDevice = dictionary.GetMatrix() * m_baseTransform;
    double width = std::ceil(xStep * std::hypot(toDevice.a, toDevice.b));
    double height = std::ceil(yStep * std::hypot(toDevice.c, toDevice.d));
    if (!std::isfinite(width) || !std::isfinite(height)) return {};
    width = std::clamp(width, 1.0, kLargestCellSide);
    height = std::clamp(height, 1.0, kLargestCellSide);
    if (width * height > kLargestCellArea) {
        const double shrink = std::sqrt(kLargestCellArea / (width * height));
        width = std::max(1.0, std::floor(width * shrink));
        height = std::max(1.0, std::floor(height * shrink));
    }
    // Cells of a few pixels keep the share of their colour that what they hold covers, where GDI+ fills without
    // anti-aliasing, when they are drawn larger and averaged down.
    const int supersampling = GetSupersampling(width, height);
    auto cell = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(width) * supersampling,
                                                  static_cast<INT>(height) * supersampling, PixelFormat32bppARGB);
    if (cell->GetLastStatus() != Gdiplus::Ok) return {};

    EMFGraphicsState state;
    if (dictionary.GetIntOr("PaintType") == kUncolouredPaint && base) {
        state.strokeSpace = state.fillSpace = base;
        state.SetColorComponents(components, true);
        state.SetColorComponents(components, false);
    }
    {
        Gdiplus::Graphics graphics(cell.get());
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        if (m_graphics) graphics.SetSmoothingMode(m_graphics->GetSmoothingMode());
        const Matrix cellToPixels = Matrix::Translation(-box.left, -box.bottom) *
                                    Matrix::Scaling(width * supersampling / xStep, height * supersampling / yStep);
        // A box larger than the step reaches into the neighbouring cells, which are drawn over this one.
        // The ratio may be beyond what an int holds, so it is bounded before it becomes one.
        const auto reach = [](double length, double step) {
            return static_cast<int>(std::min<double>(kCellOverlap, std::ceil(length / step)));
        };
        const int reachX = reach(box.Width(), xStep);
        const int reachY = reach(box.Height(), yStep);
        for (int j = -reachY; j <= 0; ++j) {
            for (int i = -reachX; i <= 0; ++i) {
                const Gdiplus::Matrix transform =
                    Win::ToGdiPlus(Matrix::Translation(i * xStep, j * yStep) * cellToPixels);
                graphics.SetTransform(&transform);
                if (!m_context->TakeExpansion()) break;
                RenderStream(graphics, pattern, m_resources, &state, m_options, *m_context, false);
            }
        }
    }
    if (supersampling > 1) cell = AverageDown(*cell, supersampling);
    if (!cell) return {};
    ScaleBitmapAlpha(*cell, alpha);
    auto brush = std::make_unique<Gdiplus::TextureBrush>(cell.get(), Gdiplus::WrapModeTile);
    if (brush->GetLastStatus() != Gdiplus::Ok) return {};
    const Matrix pixelsToPattern = Matrix::Scaling(xStep / width, yStep / height) *
                                   Matrix::Translation(box.left, box.bottom) * dictionary.GetMatrix();
    const Gdiplus::Matrix transform = Win::ToGdiPlus(pixelsToPattern);
    brush->SetTransform(&transform);
    return {std::move(brush), pixelsToPattern};
}

void EMFGraphics::PaintShading(std::string_view name) {
    if (!m_target || !m_named.shadings) return;
    CPDFObject* const shading = m_named.shadings->Get(name);
    const CPDFDictionary* const entries = AsShadingDictionary(shading);
    if (!entries || ShadingPaintsNothing(*entries)) return;
    const PlacedBrush brush = CreateShadingBrush(shading, {}, m_state.fillAlpha, GetDeviceTransform(*m_target));
    if (!brush) return;
    const CPDFDictionary& dictionary = *entries;
    Gdiplus::GraphicsPath area;
    if (dictionary.HasKey("BBox")) {
        area.AddRectangle(Win::ToGdiPlus(dictionary.GetBBox().Normalized()));
    } else if (!AddDeviceClip(*m_target, area)) {
        return;
    }
    PaintWithSoftMask([&] { m_target->FillPath(brush.brush.get(), &area); });
}

}  // namespace PDF::Content
