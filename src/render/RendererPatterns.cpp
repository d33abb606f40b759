// Pattern colours and the sh operator of the GDI+ renderer.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <span>

#include "objects/Array.h"
#include "objects/StreamObject.h"
#include "platform/LockedBits.h"
#include "platform/Supersampling.h"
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
/// Cells whose box reaches this many steps beyond the cell are cut there: a tile is drawn from as many cells as the
/// box reaches over, up to this many plus one in each direction.
constexpr int kCellOverlap = 8;
/// Cells with a side of fewer pixels are drawn larger and averaged down, at most so many times larger.
constexpr double kSmallCellSide = 16;
constexpr double kLargestSupersampling = 16;
/// Where the device shows no more than this many cells, and no more pixels than this, they are drawn as it shows
/// them rather than tiled from one cell.
constexpr double kLargestVisibleCellCount = 16;
constexpr double kLargestVisibleCells = 16 * 1024 * 1024;
/// Pixels of the drawing of visible cells that the renderer keeps for the next.
constexpr size_t kKeptCellPixels = 4 * 1024 * 1024;
/// Pixels of pattern cells kept before the brushes that no state paints with are let go.
constexpr uint64_t kCachedPatternPixels = 16 * 1024 * 1024;

/// Whether a brush that holds the device rectangle `covered` (all 0 for everywhere) paints all of `visible`.
bool Covers(const std::array<INT, 4>& covered, const std::optional<Gdiplus::Rect>& visible) {
    if (covered == std::array<INT, 4>{}) return true;
    if (!visible) return false;
    const Gdiplus::Rect area(covered[0], covered[1], covered[2], covered[3]);
    return area.Contains(*visible) != FALSE;
}

uint64_t CountPixels(Gdiplus::Bitmap& bitmap) {
    return uint64_t{bitmap.GetWidth()} * bitmap.GetHeight();
}

/// How many times larger a cell of `width` by `height` pixels is drawn.
int GetSupersampling(double width, double height) {
    const double wanted = std::ceil(kSmallCellSide / std::min(width, height));
    const double fits = std::floor(std::sqrt(kLargestCellArea / (width * height)));
    return static_cast<int>(std::clamp(std::min(wanted, fits), 1.0, kLargestSupersampling));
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

/// The cell's pixels, premultiplied; null when they cannot be read.
std::shared_ptr<const TileCell> ReadTileCell(Gdiplus::Bitmap& bitmap) {
    const INT width = static_cast<INT>(bitmap.GetWidth());
    const INT height = static_cast<INT>(bitmap.GetHeight());
    const Win::LockedBits bits(bitmap, {0, 0, width, height}, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB);
    if (!bits || width < 1 || height < 1) return nullptr;
    auto cell = std::make_shared<TileCell>();
    cell->width = static_cast<uint32_t>(width);
    cell->height = static_cast<uint32_t>(height);
    cell->pixels.resize(size_t{cell->width} * cell->height);
    for (uint32_t y = 0; y < cell->height; ++y) {
        const std::span<const uint8_t> row = bits.Row(y);
        std::memcpy(cell->pixels.data() + size_t{y} * cell->width, row.data(), row.size());
    }
    return cell;
}

/// The smallest rectangle of the bitmap that holds all its pixels that are not wholly transparent; empty when none
/// are, and null when the pixels cannot be read.
std::optional<Gdiplus::Rect> FindInk(Gdiplus::Bitmap& bitmap) {
    const INT width = static_cast<INT>(bitmap.GetWidth());
    const INT height = static_cast<INT>(bitmap.GetHeight());
    const Win::LockedBits bits(bitmap, {0, 0, width, height}, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
    if (!bits) return std::nullopt;
    constexpr uint32_t kAlphaBits = 0xff000000;
    INT left = width, right = 0, top = height, bottom = 0;
    for (INT y = 0; y < height; ++y) {
        const auto* const row = reinterpret_cast<const uint32_t*>(bits.Row(static_cast<uint32_t>(y)).data());
        // Most rows of a few strokes across a large rectangle are empty, which one test of all their pixels shows.
        uint32_t any = 0;
        for (INT x = 0; x < width; ++x)
            any |= row[x];
        if (!(any & kAlphaBits)) continue;
        top = std::min(top, y);
        bottom = y + 1;
        INT first = 0;
        while (!(row[first] & kAlphaBits))
            ++first;
        INT last = width - 1;
        while (!(row[last] & kAlphaBits))
            --last;
        left = std::min(left, first);
        right = std::max(right, last + 1);
    }
    if (top >= bottom) return Gdiplus::Rect{};
    return Gdiplus::Rect(left, top, right - left, bottom - top);
}

/// Adds the device pixels `clip`, which hold the whole clip, to `path`, in the current user space. The clip bounds
/// that GDI+ gives in world units may be whole numbers, which cuts a shading short where one unit covers many
/// pixels; false when the clip is empty or the transform cannot be inverted.
bool AddDeviceClip(Gdiplus::Graphics& target, const std::optional<Gdiplus::Rect>& reach, Gdiplus::GraphicsPath& path) {
    if (!reach) return false;
    const Gdiplus::Rect& clip = *reach;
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
    // Only the renderer's own device is known to lie where the base transform puts it.
    std::optional<Gdiplus::Rect> visible;
    if (m_target && m_target == m_graphics) visible = GetDeviceClipBounds(*m_target);
    PatternKey first = key;
    first.covered.fill(std::numeric_limits<INT>::min());
    for (auto found = m_patternBrushes.lower_bound(first); found != m_patternBrushes.end(); ++found) {
        const PatternKey& cached = found->first;
        if (cached.name != key.name || cached.alpha != key.alpha || cached.components != key.components) break;
        if (Covers(cached.covered, visible)) return found->second.get();
    }
    if (m_patternBrushes.size() >= kPatternBrushCacheSize || m_patternPixels > kCachedPatternPixels) {
        PurgePatternBrushes();
    }

    CPDFObject* const object = m_named.patterns ? m_named.patterns->Get(name) : nullptr;
    CPDFStream* const stream = As<CPDFStream>(object);
    const CPDFDictionary* const pattern = stream ? &stream->GetDictionary() : As<CPDFDictionary>(object);
    if (!pattern) return nullptr;
    PlacedBrush brush;
    std::optional<Gdiplus::Rect> covered;
    switch (pattern->GetIntOr("PatternType")) {
        case kTilingPattern:
            if (stream) brush = CreateTilingBrush(*stream, alpha, components, base, visible, covered);
            break;
        case kShadingPattern:
            brush = CreateShadingBrush(pattern->Get("Shading"), pattern->GetMatrix(), alpha, m_baseTransform,
                                       m_context->ShadingColors());
            break;
        default: break;
    }
    if (!brush) return nullptr;
    if (covered) key.covered = {covered->X, covered->Y, covered->Width, covered->Height};
    m_patternPixels += brush.pixels;
    m_brushPlacements[brush.brush.get()] = {brush.placement,    brush.clip,         brush.clipPlacement, brush.pixels,
                                            brush.devicePixels, brush.deviceOrigin, brush.shading,       brush.tile};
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
        const auto placement = m_brushPlacements.find(entry.second.get());
        if (placement != m_brushPlacements.end()) {
            m_patternPixels -= placement->second.pixels;
            m_brushPlacements.erase(placement);
        }
        return true;
    });
}

PlacedBrush EMFGraphics::CreateTilingBrush(CPDFStream& pattern, uint32_t alpha, Components components,
                                           const DOM::Tools::ColorSpacePtr& base,
                                           const std::optional<Gdiplus::Rect>& visible,
                                           std::optional<Gdiplus::Rect>& covered) {
    const CPDFDictionary& dictionary = pattern.GetDictionary();
    const Rect box = dictionary.GetBBox().Normalized();
    const double xStep = std::abs(dictionary.GetNumberOr("XStep"));
    const double yStep = std::abs(dictionary.GetNumberOr("YStep"));
    if (box.IsEmpty() || !(xStep > 0) || !(yStep > 0) || !std::isfinite(xStep) || !std::isfinite(yStep)) {
        return {};
    }
    EMFGraphicsState state;
    if (dictionary.GetIntOr("PaintType") == kUncolouredPaint && base) {
        state.strokeSpace = state.fillSpace = base;
        state.SetColorComponents(components, true);
        state.SetColorComponents(components, false);
    }

    // Cells far larger than what the device shows of them are drawn only there, at the device's own pixels.
    if (visible) {
        if (VisibleCells drawn = DrawVisibleCells(pattern, state, *visible); drawn.pixels) {
            std::shared_ptr<Gdiplus::Bitmap> cells = std::move(drawn.pixels);
            ScaleBitmapAlpha(*cells, alpha);
            // The pixels may be only those of the strokes in a part of the rectangle, and transparent around them.
            auto brush = std::make_unique<Gdiplus::TextureBrush>(cells.get(), Gdiplus::WrapModeClamp);
            const std::optional<Matrix> fromDevice = m_baseTransform.Inverted();
            if (brush->GetLastStatus() != Gdiplus::Ok || !fromDevice) return {};
            const Gdiplus::Point origin(visible->X + drawn.offset.X, visible->Y + drawn.offset.Y);
            const Matrix pixelsToBase = Matrix::Translation(origin.X, origin.Y) * *fromDevice;
            const Gdiplus::Matrix transform = Win::ToGdiPlus(pixelsToBase);
            brush->SetTransform(&transform);
            covered = visible;
            // The brush holds a copy of the pixels.
            const uint64_t pixels = 2 * CountPixels(*cells);
            return {std::move(brush), pixelsToBase, {}, {}, pixels, std::move(cells), origin};
        }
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
    if (supersampling > 1) cell = Win::AverageDown(*cell, supersampling);
    if (!cell) return {};
    ScaleBitmapAlpha(*cell, alpha);
    auto brush = std::make_unique<Gdiplus::TextureBrush>(cell.get(), Gdiplus::WrapModeTile);
    if (brush->GetLastStatus() != Gdiplus::Ok) return {};
    const Matrix pixelsToPattern = Matrix::Scaling(xStep / width, yStep / height) *
                                   Matrix::Translation(box.left, box.bottom) * dictionary.GetMatrix();
    const Gdiplus::Matrix transform = Win::ToGdiPlus(pixelsToPattern);
    brush->SetTransform(&transform);
    PlacedBrush placed{std::move(brush), pixelsToPattern, {}, {}, CountPixels(*cell)};
    // A fill samples the cell itself where GDI+ would resample the brush for each pixel; without its pixels, the
    // brush paints alone.
    if ((placed.tile = ReadTileCell(*cell))) placed.pixels *= 2;
    return placed;
}

EMFGraphics::VisibleCells EMFGraphics::DrawVisibleCells(CPDFStream& pattern, const EMFGraphicsState& state,
                                                        const Gdiplus::Rect& visible) {
    const CPDFDictionary& dictionary = pattern.GetDictionary();
    const Rect box = dictionary.GetBBox().Normalized();
    const double xStep = std::abs(dictionary.GetNumberOr("XStep"));
    const double yStep = std::abs(dictionary.GetNumberOr("YStep"));
    const double pixels = static_cast<double>(visible.Width) * visible.Height;
    if (visible.Width < 1 || visible.Height < 1 || pixels > kLargestVisibleCells) return {};
    const Matrix toDevice = dictionary.GetMatrix() * m_baseTransform;
    const std::optional<Matrix> toPattern = toDevice.Inverted();
    if (!toPattern) return {};
    const Rect shown = toPattern->Apply(Rect{double(visible.X), double(visible.Y), double(visible.X) + visible.Width,
                                             double(visible.Y) + visible.Height});
    // The cells whose boxes reach into what is shown.
    const double firstColumn = std::ceil((shown.left - box.right) / xStep);
    const double lastColumn = std::floor((shown.right - box.left) / xStep);
    const double firstRow = std::ceil((shown.bottom - box.top) / yStep);
    const double lastRow = std::floor((shown.top - box.bottom) / yStep);
    const double cells = (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
    if (!std::isfinite(cells) || cells < 1 || cells > kLargestVisibleCellCount) return {};
    // Drawing them would take longer than tiling a cell of as many pixels.
    const double cellPixels = std::abs(xStep * yStep * (toDevice.a * toDevice.d - toDevice.b * toDevice.c));
    if (cellPixels < pixels / cells) return {};

    // A rectangle of a few million pixels is drawn into pixels of the renderer's own that the next pattern reuses:
    // fresh memory for each of a page's patterns costs more than drawing them.
    const size_t count = size_t(visible.Width) * size_t(visible.Height);
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    if (count <= kKeptCellPixels) {
        try {
            m_cellPixels.assign(count, 0);
        } catch (const std::bad_alloc&) {
            // The pattern is then tiled from one cell, as where the cells are too many.
            return {};
        }
        bitmap = std::make_unique<Gdiplus::Bitmap>(visible.Width, visible.Height, visible.Width * INT{sizeof(uint32_t)},
                                                   PixelFormat32bppARGB, reinterpret_cast<BYTE*>(m_cellPixels.data()));
    } else {
        bitmap = std::make_unique<Gdiplus::Bitmap>(visible.Width, visible.Height, PixelFormat32bppARGB);
    }
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return {};
    {
        Gdiplus::Graphics graphics(bitmap.get());
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        if (m_graphics) graphics.SetSmoothingMode(m_graphics->GetSmoothingMode());
        const Matrix toPixels = toDevice * Matrix::Translation(-visible.X, -visible.Y);
        for (double row = firstRow; row <= lastRow; ++row) {
            for (double column = firstColumn; column <= lastColumn; ++column) {
                const Gdiplus::Matrix transform =
                    Win::ToGdiPlus(Matrix::Translation(column * xStep, row * yStep) * toPixels);
                graphics.SetTransform(&transform);
                RenderStream(graphics, pattern, m_resources, &state, m_options, *m_context, false);
            }
        }
    }
    std::optional<Gdiplus::Rect> ink = FindInk(*bitmap);
    if (!ink) return {};
    if (ink->IsEmptyArea()) ink = Gdiplus::Rect(0, 0, 1, 1);
    // The pixels that the cells paint, apart from those that the next pattern draws into.
    if (count <= kKeptCellPixels || ink->Width < visible.Width || ink->Height < visible.Height) {
        bitmap.reset(bitmap->Clone(*ink, PixelFormat32bppARGB));
        if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return {};
    }
    return {std::move(bitmap), {ink->X, ink->Y}};
}

void EMFGraphics::PaintShading(std::string_view name) {
    if (!m_target || !m_named.shadings) return;
    CPDFObject* const shading = m_named.shadings->Get(name);
    const CPDFDictionary* const entries = AsShadingDictionary(shading);
    if (!entries || ShadingPaintsNothing(*entries)) return;
    const PlacedBrush brush =
        CreateShadingBrush(shading, {}, m_state.fillAlpha, GetDeviceTransform(*m_target), m_context->ShadingColors());
    if (!brush) return;
    const CPDFDictionary& dictionary = *entries;
    Gdiplus::GraphicsPath area;
    if (dictionary.HasKey("BBox")) {
        area.AddRectangle(Win::ToGdiPlus(dictionary.GetBBox().Normalized()));
    } else if (!AddDeviceClip(*m_target, GetClipReach(), area)) {
        return;
    }
    PaintWithSoftMask([&] {
        // A radial shading's brush is a bitmap that GDI+ resamples, whatever the device; the gradient of an axial
        // one keeps the smooth edges of a device that smooths them.
        if (brush.shading && (brush.shading->type == kRadialShading || !Win::SmoothsPathEdges())) {
            FillWithShadingPixels(*brush.shading, GetDeviceTransform(*m_target), area, *brush.brush);
        } else {
            m_target->FillPath(brush.brush.get(), &area);
        }
    });
}

}  // namespace PDF::Content
