// Filling and stroking with the graphics state, overprint simulation, and the placement of pattern brushes.

#include <emmintrin.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/Checked.h"
#include "content/colour/DeviceColorTransforms.h"
#include "objects/Array.h"
#include "objects/Scalars.h"
#include "platform/GdiPlus.h"
#include "platform/Handles.h"
#include "platform/LockedBits.h"
#include "render/DeviceTransform.h"
#include "render/EMFGraphics.h"
#include "render/SparseFills.h"
#include "render/bitmap/BlendModes.h"

namespace PDF::Content {
namespace {

/// How far the outline of a stroke painted as a fill may stray from the curves it follows, in user space.
constexpr float kWidenFlatness = 0.25f;

/// Adds the dot that a round cap makes of each subpath that never leaves its first point (two points or more in
/// one place, or a closed single point), which GDI+ strokes as nothing. Answers whether there was one.
bool AddDegenerateDots(Gdiplus::GraphicsPath& path, double width, Gdiplus::GraphicsPath& dots) {
    Gdiplus::PathData data;
    if (path.GetPathData(&data) != Gdiplus::Ok) return false;
    bool added = false;
    for (INT start = 0; start < data.Count;) {
        INT end = start + 1;
        while (end < data.Count &&
               (data.Types[end] & Gdiplus::PathPointTypePathTypeMask) != Gdiplus::PathPointTypeStart)
            ++end;
        const Gdiplus::PointF first = data.Points[start];
        const bool closed = (data.Types[end - 1] & Gdiplus::PathPointTypeCloseSubpath) != 0;
        const bool still = std::all_of(data.Points + start, data.Points + end,
                                       [&](const Gdiplus::PointF& point) { return point.Equals(first); });
        if (still && (end - start >= 2 || closed)) {
            const auto radius = static_cast<Gdiplus::REAL>(width / 2);
            dots.AddEllipse(first.X - radius, first.Y - radius, 2 * radius, 2 * radius);
            added = true;
        }
        start = end;
    }
    return added;
}

using DOM::Tools::Argb;

void SetBrushTransform(Gdiplus::Brush& brush, const Gdiplus::Matrix& matrix) {
    switch (brush.GetType()) {
        case Gdiplus::BrushTypeTextureFill: static_cast<Gdiplus::TextureBrush&>(brush).SetTransform(&matrix); break;
        case Gdiplus::BrushTypePathGradient:
            static_cast<Gdiplus::PathGradientBrush&>(brush).SetTransform(&matrix);
            break;
        case Gdiplus::BrushTypeLinearGradient:
            static_cast<Gdiplus::LinearGradientBrush&>(brush).SetTransform(&matrix);
            break;
        default: break;
    }
}

/// The pixels of a shading or a pattern worked out at once for a fill.
constexpr double kDeviceBandPixels = 1 << 20;
/// Fills of an axial shading over fewer device pixels than this go through its brush: working its colours out costs
/// the clip's bounds from GDI+ and a bitmap for each fill, more than the brush's gradient takes over so few pixels.
constexpr double kLeastAxialPixels = 1 << 16;

constexpr std::string_view kProcessColorants[] = {"Cyan", "Magenta", "Yellow", "Black"};

/// The weight of a whole pixel in the bilinear mix of a cell's pixels, in each direction.
constexpr uint32_t kWholeWeight = 256;

/// The four pixels `corners` (upper left, upper right, lower left, lower right) mixed by the fractions `across` and
/// `down` of kWholeWeight, at most kWholeWeight each: each row is mixed across first, which 16 bits hold, and the two
/// rows then down, all four channels at once, rounded from 16 bits of fraction.
Argb MixCorners(const Argb (&corners)[4], uint32_t across, uint32_t down) {
    const __m128i zero = _mm_setzero_si128();
    // Lanes 0 to 3 hold the channels of the upper row, lanes 4 to 7 those of the lower.
    const __m128i leftColumn =
        _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(corners[2]), static_cast<int>(corners[0])), zero);
    const __m128i rightColumn =
        _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(corners[3]), static_cast<int>(corners[1])), zero);
    const auto lane = [](uint32_t weight) { return static_cast<short>(weight); };
    const __m128i rows = _mm_add_epi16(_mm_mullo_epi16(leftColumn, _mm_set1_epi16(lane(kWholeWeight - across))),
                                       _mm_mullo_epi16(rightColumn, _mm_set1_epi16(lane(across))));
    const short up = lane(kWholeWeight - down);
    const short low = lane(down);
    const __m128i downWeights = _mm_set_epi16(low, low, low, low, up, up, up, up);
    const __m128i productsLow = _mm_mullo_epi16(rows, downWeights);
    const __m128i productsHigh = _mm_mulhi_epu16(rows, downWeights);
    const __m128i sums =
        _mm_add_epi32(_mm_unpacklo_epi16(productsLow, productsHigh), _mm_unpackhi_epi16(productsLow, productsHigh));
    const __m128i rounded = _mm_srli_epi32(_mm_add_epi32(sums, _mm_set1_epi32(1 << 15)), 16);
    const __m128i words = _mm_packs_epi32(rounded, rounded);
    return static_cast<Argb>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

/// Where a coordinate in a tiled cell falls along one of its axes: the cell pixels before and after it, and its
/// fraction of kWholeWeight of the way from the one to the other. Not `finite` where the coordinate is not.
struct CellSample {
    uint32_t before = 0;
    uint32_t after = 0;
    uint32_t fraction = 0;
    bool finite = false;
};

/// The sample at `coordinate` along an axis of `length` pixels of a cell that repeats: whole multiples of the length
/// are taken off before the coordinate becomes an index. So far out that the multiple rounds by more than a pixel, what
/// is left can fall outside the cell, and is held to its edges.
CellSample SampleCellAxis(double coordinate, uint32_t length) {
    const double extent = length;
    const double offset = coordinate - std::floor(coordinate / extent) * extent;
    if (!std::isfinite(offset)) return {};
    const double wrapped = std::clamp(offset, 0.0, extent);
    const auto before = std::min(static_cast<uint32_t>(wrapped), length - 1);
    const uint32_t after = before + 1 == length ? 0 : before + 1;
    return {before, after, static_cast<uint32_t>((wrapped - before) * kWholeWeight + 0.5), true};
}

/// The tiled cell at the pixels of `area`, each sampled at its middle between the four cell pixels around it, as a
/// bilinear texture brush samples it; `pixelsToCell` maps the area's pixels to the cell's. Premultiplied, the format
/// that GDI+ copies without converting.
std::unique_ptr<Gdiplus::Bitmap> DrawTilePixels(const TileCell& cell, const Gdiplus::Rect& area,
                                                const Matrix& pixelsToCell) {
    if (area.Width < 1 || area.Height < 1 || cell.width < 1 || cell.height < 1) return nullptr;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(area.Width, area.Height, PixelFormat32bppPARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const Win::LockedBits bits(*bitmap, {0, 0, area.Width, area.Height}, Gdiplus::ImageLockModeWrite,
                               PixelFormat32bppPARGB);
    if (!bits) return nullptr;
    const Point step = pixelsToCell.ApplyToVector({1, 0});
    // A pixel's place across the cell depends on where its row begins and on its column alone: rows that begin at
    // the same place, as all do on a page that is not turned, share the samples across.
    std::vector<CellSample> columns(static_cast<size_t>(area.Width));
    // The bits of the start they were worked out for, so that NaN and -0 compare as themselves.
    std::optional<uint64_t> columnsStart;
    // A row that runs along the cell's rows, as on a page that is not turned, has one sample down for all its pixels.
    const bool level = step.y == 0;
    for (INT y = 0; y < area.Height; ++y) {
        auto* const row = reinterpret_cast<Argb*>(bits.Row(static_cast<uint32_t>(y)).data());
        const Point start = pixelsToCell.Apply(Point{0.5, y + 0.5}) - Point{0.5, 0.5};
        if (columnsStart != std::bit_cast<uint64_t>(start.x)) {
            for (INT x = 0; x < area.Width; ++x)
                columns[static_cast<size_t>(x)] = SampleCellAxis(start.x + step.x * static_cast<double>(x), cell.width);
            columnsStart = std::bit_cast<uint64_t>(start.x);
        }
        const CellSample levelDown = level ? SampleCellAxis(start.y, cell.height) : CellSample{};
        for (INT x = 0; x < area.Width; ++x) {
            const CellSample& across = columns[static_cast<size_t>(x)];
            const CellSample down =
                level ? levelDown : SampleCellAxis(start.y + step.y * static_cast<double>(x), cell.height);
            if (!across.finite || !down.finite) {
                row[x] = 0;
                continue;
            }
            const Argb* const upper = cell.pixels.data() + size_t{down.before} * cell.width;
            const Argb* const lower = cell.pixels.data() + size_t{down.after} * cell.width;
            const Argb corners[] = {upper[across.before], upper[across.after], lower[across.before],
                                    lower[across.after]};
            row[x] = MixCorners(corners, across.fraction, down.fraction);
        }
    }
    return bitmap;
}

/// Whether every pixel of a bitmap with alpha is opaque, so that copying it gives what painting it over the page
/// gives. Painting reads each pixel below it, which a copy does not.
bool IsOpaque(Gdiplus::Bitmap& bitmap) {
    const Gdiplus::PixelFormat format = bitmap.GetPixelFormat();
    if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB) return false;
    const INT width = static_cast<INT>(bitmap.GetWidth());
    const INT height = static_cast<INT>(bitmap.GetHeight());
    const Win::LockedBits bits(bitmap, {0, 0, width, height}, Gdiplus::ImageLockModeRead, format);
    if (!bits) return false;
    constexpr size_t kAlphaByte = 3;
    constexpr uint8_t kOpaque = 0xFF;
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        const std::span<const uint8_t> row = bits.Row(y);
        uint8_t all = kOpaque;
        for (size_t i = kAlphaByte; i < row.size(); i += sizeof(Argb))
            all &= row[i];
        if (all != kOpaque) return false;
    }
    return true;
}

/// The device pixels that a path covers inside the clip, one more on every side; empty when none.
Gdiplus::Rect GetDeviceArea(Gdiplus::Graphics& target, Gdiplus::GraphicsPath& path) {
    const Win::SavedGraphicsState saved(target);
    target.SetClip(&path, Gdiplus::CombineModeIntersect);
    const Gdiplus::Rect bounds = GetDeviceClipBounds(target);
    if (bounds.Width <= 0 || bounds.Height <= 0) return {};
    return {bounds.X - 1, bounds.Y - 1, bounds.Width + 2, bounds.Height + 2};
}

/// Whether this GDI+ draws pens thinner than one unit of world space as if they were one unit wide; tried once.
bool WidensThinPens() {
    static const bool widens = [] {
        Gdiplus::Bitmap bitmap(16, 16, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.ScaleTransform(8, 8);
        Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 0.25f);
        graphics.DrawLine(&pen, 0.0f, 1.0f, 2.0f, 1.0f);
        // A quarter unit is two pixels; one unit would reach four pixels from the line.
        Gdiplus::Color color;
        bitmap.GetPixel(8, 11, &color);
        return color.GetAlpha() > 128;
    }();
    return widens;
}

/// The widest pen, in device pixels, whose strokes wait in device pixels among those of other transforms and widths:
/// GDI+ measures a pen in single precision before it draws lines of whole pixels for one thinner than a pixel.
constexpr double kWidestHairline = 0.999;

/// The narrowest pen, in device pixels across, whose outline GDI+ is sure to fill: it draws a pen of less than about
/// one and a half pixels as thin lines.
constexpr double kLeastOutlinedPen = 2;

/// The most figures that wait to be filled together, which bounds the path handed to GDI+.
constexpr size_t kMostBatchedFigures = 4096;
/// The most corners of a figure that waits.
constexpr INT kMostBatchedCorners = 16;

/// Whether the corners make a convex polygon that goes round once (turning one way, and changing direction across
/// at most twice), which any fill rule fills alike and whose union with others of the same turn a nonzero fill
/// fills as each of them would.
bool IsConvexFigure(std::span<const Gdiplus::PointF> corners) {
    const size_t count = corners.size();
    int turn = 0;
    int reversals = 0;
    int lastDirection = 0;
    for (size_t i = 0; i < count; ++i) {
        const Gdiplus::PointF& a = corners[i];
        const Gdiplus::PointF& b = corners[(i + 1) % count];
        const Gdiplus::PointF& c = corners[(i + 2) % count];
        const double cross = (double(b.X) - a.X) * (double(c.Y) - b.Y) - (double(b.Y) - a.Y) * (double(c.X) - b.X);
        const int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (sign != 0) {
            if (turn != 0 && sign != turn) return false;
            turn = sign;
        }
        const int direction = b.X > a.X ? 1 : b.X < a.X ? -1 : 0;
        if (direction != 0) {
            if (lastDirection != 0 && direction != lastDirection) ++reversals;
            lastDirection = direction;
        }
    }
    return reversals <= 2;
}

double SignedArea(std::span<const Gdiplus::PointF> corners) {
    double area = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Gdiplus::PointF& a = corners[i];
        const Gdiplus::PointF& b = corners[(i + 1) % corners.size()];
        area += double(a.X) * b.Y - double(b.X) * a.Y;
    }
    return area / 2;
}

}  // namespace

void EMFGraphics::DrawThinPath(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state, bool dashPhase,
                               bool thinSolid) {
    // Drawn in device pixels, where the pen is wide enough, with the pen scaled by the mean scale of the transform.
    const Matrix device = GetDeviceTransform(*m_target);
    const double scale = std::sqrt(std::abs(device.Determinant()));
    EMFGraphicsState scaled = state;
    scaled.line.width *= scale;
    for (double& length : scaled.line.dashes)
        length *= scale;
    scaled.line.dashPhase *= scale;
    Gdiplus::GraphicsPath copy(Gdiplus::FillModeWinding);
    Win::AddPath(copy, path);
    const Gdiplus::Matrix toDevice = Win::ToGdiPlus(device);
    copy.Transform(&toDevice);
    const Win::SavedGraphicsState saved(*m_target);
    m_target->SetPageUnit(Gdiplus::UnitPixel);
    m_target->SetPageScale(1);
    m_target->ResetTransform();
    const std::unique_ptr<Gdiplus::Pen> pen = scaled.CreatePen(dashPhase, thinSolid && state.line.width < 1);
    if (pen) Win::StrokePath(*m_target, *pen, copy);
}

void EMFGraphics::PrepareBrush(Gdiplus::Brush& brush) const {
    const auto found = m_brushPlacements.find(&brush);
    if (!m_target || found == m_brushPlacements.end()) return;
    const std::optional<Matrix> toUser = GetDeviceTransform(*m_target).Inverted();
    if (!toUser) return;
    SetBrushTransform(brush, Win::ToGdiPlus(found->second.placement * m_baseTransform * *toUser));
}

bool EMFGraphics::FillWithDevicePixels(const Gdiplus::Brush& brush, Gdiplus::GraphicsPath& path,
                                       const EMFGraphicsState& state, bool fill) {
    const auto found = m_brushPlacements.find(&brush);
    if (found == m_brushPlacements.end()) return false;
    const BrushPlacement& placement = found->second;
    // Overprint mixes inks with what lies below, which the brush's own fill does.
    if (!placement.devicePixels || !m_target || m_target != m_graphics) return false;
    if (fill ? state.fillOverprint : state.strokeOverprint) return false;
    const Win::SavedGraphicsState saved(*m_target);
    m_target->SetClip(&path, Gdiplus::CombineModeIntersect);
    Gdiplus::Bitmap& pixels = *placement.devicePixels;
    const Gdiplus::Rect area(placement.deviceOrigin.X, placement.deviceOrigin.Y, static_cast<INT>(pixels.GetWidth()),
                             static_cast<INT>(pixels.GetHeight()));
    return DrawAtDevicePixels(*m_target, pixels, area) == Gdiplus::Ok;
}

void EMFGraphics::FillWithPattern(Gdiplus::Brush& brush, Gdiplus::GraphicsPath& path, const EMFGraphicsState& state,
                                  bool fill) {
    if (FillWithDevicePixels(brush, path, state, fill)) return;
    PrepareBrush(brush);
    const auto found = m_brushPlacements.find(&brush);
    if (found == m_brushPlacements.end()) return FillWithOverprint(brush, path, state, fill);
    const BrushPlacement& placement = found->second;
    // Overprint mixes inks with what lies below, which the brush's own fill does.
    const bool overprint = fill ? state.fillOverprint : state.strokeOverprint;
    // Colours of our own are laid under a clip to the path, and a clip has hard edges: where GDI+ smooths the edges
    // of paths, the brush's own fill keeps them smooth.
    const bool ownPixels = !overprint && !Win::SmoothsPathEdges();
    const bool shaded = placement.shading && ownPixels;
    const bool tiled = placement.tile && ownPixels;
    if (!placement.clip && !shaded && !tiled) return FillWithOverprint(brush, path, state, fill);
    const Win::SavedGraphicsState saved(*m_target);
    if (placement.clip) {
        const std::optional<Matrix> toUser = GetDeviceTransform(*m_target).Inverted();
        if (!toUser) return;
        Gdiplus::GraphicsPath box;
        box.AddRectangle(Win::ToGdiPlus(*placement.clip));
        const Gdiplus::Matrix toCurrent = Win::ToGdiPlus(placement.clipPlacement * m_baseTransform * *toUser);
        box.Transform(&toCurrent);
        m_target->SetClip(&box, Gdiplus::CombineModeIntersect);
    }
    if (shaded) {
        FillWithShadingPixels(*placement.shading, m_baseTransform, path, brush);
        return;
    }
    if (tiled) {
        FillWithTilePixels(*placement.tile, placement.placement * m_baseTransform, path, brush);
        return;
    }
    FillWithOverprint(brush, path, state, fill);
}

void EMFGraphics::FillWithShadingPixels(const PixelShading& shading, const Matrix& toDevice,
                                        Gdiplus::GraphicsPath& path, Gdiplus::Brush& fallback) {
    // A printer or a metafile keeps an axial brush's gradient as it is, where it would get a bitmap of pixels.
    if (shading.type == kAxialShading && (IsSmallFill(path) || !TargetHasPixels())) {
        m_target->FillPath(&fallback, &path);
        return;
    }
    FillWithDeviceBands(path, fallback,
                        [&](const Gdiplus::Rect& band) { return DrawShadingAtDevicePixels(shading, toDevice, band); });
}

bool EMFGraphics::IsSmallFill(const Gdiplus::GraphicsPath& path) {
    const std::optional<DeviceBox> box = GetDeviceBox(*m_target, path);
    if (!box) return false;
    Rect area = box->bounds;
    if (const std::optional<Rect> reach = KnownClipReach()) area = area.Intersected(*reach);
    return area.IsEmpty() || area.Width() * area.Height() < kLeastAxialPixels;
}

void EMFGraphics::FillWithTilePixels(const TileCell& cell, const Matrix& toDevice, Gdiplus::GraphicsPath& path,
                                     Gdiplus::Brush& fallback) {
    const std::optional<Matrix> toCell = toDevice.Inverted();
    FillWithDeviceBands(path, fallback, [&](const Gdiplus::Rect& band) -> std::unique_ptr<Gdiplus::Bitmap> {
        if (!toCell) return nullptr;
        return DrawTilePixels(cell, band, Matrix::Translation(band.X, band.Y) * *toCell);
    });
}

void EMFGraphics::FillWithDeviceBands(
    Gdiplus::GraphicsPath& path, Gdiplus::Brush& fallback,
    const std::function<std::unique_ptr<Gdiplus::Bitmap>(const Gdiplus::Rect&)>& draw) {
    const Gdiplus::Rect area = GetDeviceArea(*m_target, path);
    if (area.Width <= 0 || area.Height <= 0) return;
    const Win::SavedGraphicsState saved(*m_target);
    m_target->SetClip(&path, Gdiplus::CombineModeIntersect);
    // In bands, so that a large fill holds the colours of only one band at a time.
    const INT rows = std::clamp<INT>(static_cast<INT>(kDeviceBandPixels / area.Width), 1, area.Height);
    for (INT top = area.Y; top < area.Y + area.Height; top += rows) {
        const Gdiplus::Rect band(area.X, top, area.Width, std::min(rows, area.Y + area.Height - top));
        const std::unique_ptr<Gdiplus::Bitmap> pixels = draw(band);
        if (pixels && DrawAtDevicePixels(*m_target, *pixels, band, IsOpaque(*pixels)) == Gdiplus::Ok) continue;
        // What cannot be worked out here is sampled from the brush's own bitmap, as it was made.
        const std::optional<Matrix> toWorld = GetDeviceTransform(*m_target).Inverted();
        if (!toWorld) continue;
        Gdiplus::GraphicsPath bandPath;
        bandPath.AddRectangle(band);
        const Gdiplus::Matrix deviceToWorld = Win::ToGdiPlus(*toWorld);
        bandPath.Transform(&deviceToWorld);
        const Win::SavedGraphicsState inBand(*m_target);
        m_target->SetClip(&bandPath, Gdiplus::CombineModeIntersect);
        m_target->FillPath(&fallback, &path);
    }
}

void EMFGraphics::FillPathWithState(Gdiplus::GraphicsPath& whole, const EMFGraphicsState& state) {
    if (!m_target) return;
    Gdiplus::GraphicsPath storage;
    Gdiplus::GraphicsPath& path = BoundToDevice(*m_target, KnownClip(), whole, storage, PathPaint::Fill);
    if (&path == &storage && storage.GetPointCount() == 0) return;
    if (state.fillPatternBrush) {
        FillWithPattern(*state.fillPatternBrush, path, state, true);
        return;
    }
    if (BlendsWithDevice(state) && FillBlended(path, state, true)) return;
    Gdiplus::SolidBrush brush(ToGdiPlusColor(state.GetFillColor()));
    if (!state.fillOverprint && FillSparse(brush, path)) return;
    FillWithOverprint(brush, path, state, true);
}

bool EMFGraphics::AddToFillBatch(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state) {
    // Where GDI+ smooths edges, fills that touch would blend along their seams, and translucent or mixed paint
    // depends on what lies below each fill.
    if (!m_batchPaint || !m_target || m_target != m_graphics || m_state.softMask || Win::SmoothsPathEdges())
        return false;
    if (state.fillPatternBrush || state.fillOverprint || BlendsWithDevice(state)) return false;
    const Argb color = state.GetFillColor();
    if (DOM::Tools::AlphaOf(color) != 255) return false;
    const INT count = path.GetPointCount();
    if (count < 3 || count > kMostBatchedCorners) return false;
    Gdiplus::PointF corners[kMostBatchedCorners];
    BYTE types[kMostBatchedCorners];
    if (path.GetPathPoints(corners, count) != Gdiplus::Ok || path.GetPathTypes(types, count) != Gdiplus::Ok)
        return false;
    // One figure of straight lines.
    for (INT i = 1; i < count; ++i) {
        if ((types[i] & Gdiplus::PathPointTypePathTypeMask) != Gdiplus::PathPointTypeLine) return false;
    }
    Gdiplus::GraphicsPath storage;
    if (&BoundToDevice(*m_target, KnownClip(), path, storage, PathPaint::Fill) != &path) return false;
    Gdiplus::PointF device[kMostBatchedCorners];
    std::copy_n(corners, count, device);
    const Gdiplus::Matrix toDevice = Win::ToGdiPlus(GetDeviceTransform(*m_target));
    toDevice.TransformPoints(device, count);
    float left = device[0].X, right = left, top = device[0].Y, bottom = top;
    for (INT i = 0; i < count; ++i) {
        if (!std::isfinite(device[i].X) || !std::isfinite(device[i].Y)) return false;
        left = std::min(left, device[i].X);
        right = std::max(right, device[i].X);
        top = std::min(top, device[i].Y);
        bottom = std::max(bottom, device[i].Y);
    }
    // A fill thinner than a pixel one way but not the other is drawn as a line (FillThinPath).
    const float width = right - left;
    const float height = bottom - top;
    if (std::max(width, height) >= 1 && std::min(width, height) < 1) return false;
    const std::span<Gdiplus::PointF> figure(corners, static_cast<size_t>(count));
    if (!IsConvexFigure(figure)) return false;
    // All figures of a batch turn the same way, so that the nonzero rule fills where any of them does.
    if (SignedArea(figure) < 0) std::ranges::reverse(figure);
    if (!JoinsBatch(false, color, {}, false)) return false;
    for (INT i = 0; i < count; ++i) {
        m_batch.points.push_back(figure[static_cast<size_t>(i)]);
        m_batch.types.push_back(i == 0 ? Gdiplus::PathPointTypeStart : Gdiplus::PathPointTypeLine);
    }
    m_batch.types.back() |= Gdiplus::PathPointTypeCloseSubpath;
    if (++m_batch.figures >= kMostBatchedFigures) FlushPaint();
    return true;
}

bool EMFGraphics::AddToStrokeBatch(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state) {
    // Only where GDI+ draws a pen thinner than a pixel as lines of whole pixels, which lines of one path draw as
    // they would alone; a wider pen is an outline that is filled, in which lines that cross could cancel.
    if (!m_batchPaint || !m_target || m_target != m_graphics || m_state.softMask || Win::SmoothsPathEdges() ||
        !Win::DrawsThinLinesAlike())
        return false;
    if (state.strokePatternBrush || state.strokeOverprint || BlendsWithDevice(state)) return false;
    const Argb color = state.GetStrokeColor();
    if (DOM::Tools::AlphaOf(color) != 255 || !state.line.dashes.empty()) return false;
    const bool inDevicePixels = !(state.line.width >= 1) && WidensThinPens();  // as DrawThinPath draws it
    const INT count = path.GetPointCount();
    if (count < 2 || count > kMostBatchedCorners) return false;
    Gdiplus::PointF points[kMostBatchedCorners];
    BYTE types[kMostBatchedCorners];
    if (path.GetPathPoints(points, count) != Gdiplus::Ok || path.GetPathTypes(types, count) != Gdiplus::Ok)
        return false;
    // Straight lines only: curves are flattened for the device, one by one.
    for (INT i = 0; i < count; ++i) {
        if ((types[i] & Gdiplus::PathPointTypePathTypeMask) == Gdiplus::PathPointTypeBezier) return false;
    }
    Gdiplus::GraphicsPath dots;
    if (state.line.cap == Gdiplus::LineCapRound && AddDegenerateDots(path, state.line.width, dots)) return false;
    Gdiplus::GraphicsPath storage;
    if (&BoundToDevice(*m_target, KnownClip(), path, storage, PathPaint::Stroke) != &path) return false;
    const Matrix device = GetDeviceTransform(*m_target);
    if (inDevicePixels) {
        // DrawThinPath carries the points to the device and scales the pen by the transform's mean scale: there, a
        // pen thinner than a pixel draws lines of whole pixels whatever its width, so that strokes of any transform
        // may wait together. A metafile or a printer may be shown at another scale, where the widths would tell.
        LineStyle line = state.line;
        line.width *= std::sqrt(std::abs(device.Determinant()));
        if (!(line.width < kWidestHairline) || !Win::DrawsThinLinesAlikeAcrossWidths() || !TargetKnownToHavePixels())
            return false;
        const Gdiplus::Matrix toDevice = Win::ToGdiPlus(device);
        if (toDevice.TransformPoints(points, count) != Gdiplus::Ok) return false;
        const auto placed = [](const Gdiplus::PointF& point) {
            return std::isfinite(point.X) && std::isfinite(point.Y);
        };
        if (!std::all_of(points, points + count, placed) || !JoinsBatch(true, color, line, true)) return false;
    } else {
        // The pen is thinner than a pixel each way on the device, with room to spare.
        const double width = std::max(state.line.width, 0.0);
        if (!(std::hypot(device.a * width, device.b * width) < 1) ||
            !(std::hypot(device.c * width, device.d * width) < 1))
            return false;
        if (!JoinsBatch(true, color, state.line, false)) return false;
    }
    m_batch.points.insert(m_batch.points.end(), points, points + count);
    m_batch.types.insert(m_batch.types.end(), types, types + count);
    if (++m_batch.figures >= kMostBatchedFigures) FlushPaint();
    return true;
}

bool EMFGraphics::JoinsBatch(bool stroke, Argb color, const LineStyle& line, bool onDevice) {
    // The figures keep the points that GDI+ would have placed one by one, under the same transform, or the device
    // pixels that DrawThinPath places them at.
    Gdiplus::Matrix world;
    std::array<Gdiplus::REAL, 6> transform{};
    if (m_target->GetTransform(&world) != Gdiplus::Ok || world.GetElements(transform.data()) != Gdiplus::Ok)
        return false;
    const auto joins = [&] {
        if (m_batch.stroke != stroke || m_batch.color != color || m_batch.clipChanges != m_context->clipChanges ||
            m_batch.onDevice != onDevice) {
            return false;
        }
        if (!stroke) return m_batch.transform == transform;
        const LineStyle& waiting = m_batch.line;
        const bool sameShape =
            waiting.join == line.join && waiting.cap == line.cap && waiting.miterLimit == line.miterLimit;
        return sameShape && (onDevice || (m_batch.transform == transform && waiting.width == line.width));
    };
    if (m_batch.figures != 0 && joins()) return true;
    FlushPaint();
    m_batch.stroke = stroke;
    m_batch.line = line;
    m_batch.color = color;
    m_batch.clipChanges = m_context->clipChanges;
    m_batch.transform = transform;
    m_batch.onDevice = onDevice;
    return true;
}

void EMFGraphics::FlushPaint() {
    if (m_batch.figures == 0) return;
    Gdiplus::GraphicsPath path(m_batch.points.data(), m_batch.types.data(), static_cast<INT>(m_batch.points.size()),
                               Gdiplus::FillModeWinding);
    m_batch.points.clear();
    m_batch.types.clear();
    m_batch.figures = 0;
    if (!m_target) return;
    const Win::SavedGraphicsState saved(*m_target);
    if (m_batch.onDevice) {
        m_target->SetPageUnit(Gdiplus::UnitPixel);
        m_target->SetPageScale(1);
        m_target->ResetTransform();
    } else {
        const auto& [m11, m12, m21, m22, dx, dy] = m_batch.transform;
        const Gdiplus::Matrix world(m11, m12, m21, m22, dx, dy);
        m_target->SetTransform(&world);
    }
    if (m_batch.stroke) {
        // As EMFGraphicsState::CreatePen makes it for a solid line.
        Gdiplus::Pen pen(ToGdiPlusColor(m_batch.color), static_cast<Gdiplus::REAL>(std::max(m_batch.line.width, 0.0)));
        ApplyLineStyle(pen, m_batch.line, !Has(m_options, RenderOption::NoDashPhase),
                       Has(m_options, RenderOption::ThinLinesSolid));
        if (!StrokeSparse(pen, path)) Win::StrokePath(*m_target, pen, path);
        return;
    }
    Gdiplus::SolidBrush brush(ToGdiPlusColor(m_batch.color));
    if (!FillSparse(brush, path)) m_target->FillPath(&brush, &path);
}

bool EMFGraphics::FillSparse(const Gdiplus::SolidBrush& brush, Gdiplus::GraphicsPath& path, bool outline) {
    // Pieces have edges of whole pixels, which would lose the smoothing of a GDI+ that smooths.
    if (Win::SmoothsPathEdges()) return false;
    const std::optional<Gdiplus::Rect> clip = GetClipBounds(true);
    if (!clip) return false;
    const int64_t shown = int64_t{clip->Width} * clip->Height;
    return FillSparseFigure(*m_target, brush, path, *clip, [&](int64_t spentInVain) {
        // Asking whether the target has pixels may cost a copy of them, in and out: it is asked once whole fills
        // would have filled the visible pixels in vain, which costs more.
        m_context->sparseFillWaste += static_cast<uint64_t>(spentInVain);
        return m_context->sparseFillWaste >= static_cast<uint64_t>(shown) && TargetHasPixels() &&
               TargetMapsUnitsToPixels() && (!outline || TargetOutlinesStrokes());
    });
}

bool EMFGraphics::StrokeSparse(const Gdiplus::Pen& pen, const Gdiplus::GraphicsPath& path) {
    Gdiplus::Color colour;
    if (Win::SmoothsPathEdges() || pen.GetPenType() != Gdiplus::PenTypeSolidColor ||
        pen.GetColor(&colour) != Gdiplus::Ok) {
        return false;
    }
    // GDI+ lays a pen of about a pixel and a half or less as lines of pixels, where it fills the outline of a wider
    // one; only the outline can be filled in pieces.
    const Matrix device = GetDeviceTransform(*m_target);
    const double width = pen.GetWidth();
    if (std::hypot(device.a, device.b) * width < kLeastOutlinedPen ||
        std::hypot(device.c, device.d) * width < kLeastOutlinedPen) {
        return false;
    }
    const std::optional<Gdiplus::Rect> clip = GetClipBounds(true);
    const Gdiplus::Matrix toDevice = Win::ToGdiPlus(device);
    Gdiplus::RectF bounds;
    if (!clip || path.GetBounds(&bounds, &toDevice, &pen) != Gdiplus::Ok) return false;
    Gdiplus::RectF shown(Gdiplus::REAL(clip->X), Gdiplus::REAL(clip->Y), Gdiplus::REAL(clip->Width),
                         Gdiplus::REAL(clip->Height));
    if (!shown.Intersect(bounds) || double{shown.Width} * shown.Height < kLeastSparseBounds) return false;
    const std::unique_ptr<Gdiplus::GraphicsPath> outline = Win::OutlineStroke(*m_target, pen, path);
    if (!outline) return false;
    const Gdiplus::SolidBrush brush(colour);
    return FillSparse(brush, *outline, true);
}

bool EMFGraphics::FillThinPath(Gdiplus::GraphicsPath& whole, const EMFGraphicsState& state) {
    if (!m_target || state.fillPatternBrush || state.fillOverprint || BlendsWithDevice(state)) return false;
    Gdiplus::GraphicsPath storage;
    Gdiplus::GraphicsPath& path = BoundToDevice(*m_target, KnownClip(), whole, storage, PathPaint::Stroke);
    Gdiplus::GraphicsPath copy(Gdiplus::FillModeWinding);
    Win::AddPath(copy, path);
    const Gdiplus::Matrix toDevice = Win::ToGdiPlus(GetDeviceTransform(*m_target));
    copy.Transform(&toDevice);
    Gdiplus::RectF bounds;
    if (copy.GetBounds(&bounds) != Gdiplus::Ok || !std::isfinite(bounds.Width) || !std::isfinite(bounds.Height))
        return false;
    // A point, or a fill that reaches a pixel both ways, is left to the fill.
    if (std::max(bounds.Width, bounds.Height) < 1 || std::min(bounds.Width, bounds.Height) >= 1) return false;
    const Win::SavedGraphicsState saved(*m_target);
    m_target->SetPageUnit(Gdiplus::UnitPixel);
    m_target->SetPageScale(1);
    m_target->ResetTransform();
    Gdiplus::Pen pen(ToGdiPlusColor(state.GetFillColor()), 1.0f);
    Win::StrokePath(*m_target, pen, copy);
    return true;
}

void EMFGraphics::StrokePathWithState(Gdiplus::GraphicsPath& whole, const EMFGraphicsState& state) {
    if (!m_target) return;
    Gdiplus::GraphicsPath storage;
    Gdiplus::GraphicsPath& path = BoundToDevice(*m_target, KnownClip(), whole, storage, PathPaint::Stroke);
    const bool dashPhase = !Has(m_options, RenderOption::NoDashPhase);
    const bool thinSolid = Has(m_options, RenderOption::ThinLinesSolid);
    Gdiplus::GraphicsPath dots(Gdiplus::FillModeWinding);
    const bool hasDots = state.line.cap == Gdiplus::LineCapRound && AddDegenerateDots(path, state.line.width, dots);
    const bool blends = !state.strokePatternBrush && BlendsWithDevice(state);
    if (!state.strokePatternBrush && !state.strokeOverprint && !blends) {
        if (hasDots) {
            Gdiplus::SolidBrush brush(ToGdiPlusColor(state.GetStrokeColor()));
            m_target->FillPath(&brush, &dots);
        }
        if (state.line.width < 1 && WidensThinPens()) return DrawThinPath(path, state, dashPhase, thinSolid);
        const std::unique_ptr<Gdiplus::Pen> pen = state.CreatePen(dashPhase, thinSolid);
        if (pen && !StrokeSparse(*pen, path)) Win::StrokePath(*m_target, *pen, path);
        return;
    }
    // A pattern or overprint paints the outline of the stroke as a fill.
    Gdiplus::GraphicsPath outline(Gdiplus::FillModeWinding);
    Win::AddPath(outline, path);
    const std::unique_ptr<Gdiplus::Pen> pen = state.CreatePen(dashPhase, thinSolid);
    if (!pen || Win::WidenPath(outline, *pen, nullptr, kWidenFlatness) != Gdiplus::Ok) return;
    if (hasDots) Win::AddPath(outline, dots);
    outline.SetFillMode(Gdiplus::FillModeWinding);
    if (state.strokePatternBrush) {
        FillWithPattern(*state.strokePatternBrush, outline, state, false);
        return;
    }
    if (blends && FillBlended(outline, state, false)) return;
    Gdiplus::SolidBrush brush(ToGdiPlusColor(state.GetStrokeColor()));
    FillWithOverprint(brush, outline, state, false);
}

void EMFGraphics::FillWithOverprint(Gdiplus::Brush& brush, Gdiplus::GraphicsPath& path, const EMFGraphicsState& state,
                                    bool fill) {
    const bool overprint = fill ? state.fillOverprint : state.strokeOverprint;
    const DOM::Tools::ColorSpacePtr& space = fill ? state.fillSpace : state.strokeSpace;
    const std::vector<double>& components = fill ? state.fillComponents : state.strokeComponents;
    if (!overprint || !space || !m_deviceReadable) {
        m_target->FillPath(&brush, &path);
        return;
    }
    std::array<double, 4> inks{};
    std::array<bool, 4> present{};
    if (space->GetFamily() == DOM::Tools::ColorFamily::Separation) {
        const CPDFArray* const array = As<CPDFArray>(space->GetObject());
        const std::string_view colorant = array ? array->GetNameOr(1) : std::string_view();
        const auto* const found = std::ranges::find(kProcessColorants, colorant);
        if (components.size() != 1 || found == std::end(kProcessColorants)) {
            m_target->FillPath(&brush, &path);
            return;
        }
        const auto ink = static_cast<size_t>(found - std::begin(kProcessColorants));
        present[ink] = true;
        inks[ink] = DOM::Tools::ClampToUnit(components[0]);
    } else if (components.size() == 4 && space->GetFamily() != DOM::Tools::ColorFamily::DeviceN) {
        for (size_t i = 0; i < 4; ++i) {
            inks[i] = DOM::Tools::ClampToUnit(components[i]);
            present[i] = inks[i] > 0;
        }
        const bool nonzeroMode = state.overprintMode == 1;
        if (!nonzeroMode || std::ranges::all_of(present, std::identity())) {
            m_target->FillPath(&brush, &path);
            return;
        }
        // Under the nonzero overprint mode a colour of no ink leaves the backdrop as it is.
        if (std::ranges::none_of(present, std::identity())) return;
    } else {
        m_target->FillPath(&brush, &path);
        return;
    }
    SimulateOverprint(brush, path, inks, present);
}

void EMFGraphics::SimulateOverprint(Gdiplus::Brush& brush, Gdiplus::GraphicsPath& path,
                                    const std::array<double, 4>& inks, const std::array<bool, 4>& present) {
    const bool painted = PaintOverBackdrop(brush, path, [&](Gdiplus::Bitmap& paint, const Argb* backdrop) {
        return MixInks(paint, backdrop, inks, present);
    });
    if (!painted) m_target->FillPath(&brush, &path);
}

bool EMFGraphics::FillBlended(Gdiplus::GraphicsPath& path, const EMFGraphicsState& state, bool fill) {
    const BlendFunction blend = FindSeparableBlend(state.blendMode);
    if (!blend) return false;
    const Argb color = state.GetBlendedColor(fill);
    Gdiplus::SolidBrush brush(ToGdiPlusColor(color));
    return PaintOverBackdrop(brush, path, [&](Gdiplus::Bitmap& paint, const Argb* backdrop) {
        return MixBlended(paint, backdrop, color, blend);
    });
}

bool EMFGraphics::PaintOverBackdrop(Gdiplus::Brush& brush, Gdiplus::GraphicsPath& path,
                                    const std::function<bool(Gdiplus::Bitmap& paint, const Argb* backdrop)>& mix) {
    const Gdiplus::Rect area = GetDeviceArea(*m_target, path);
    if (area.Width <= 0 || area.Height <= 0) return true;
    Gdiplus::Bitmap paint(area.Width, area.Height, PixelFormat32bppARGB);
    if (paint.GetLastStatus() != Gdiplus::Ok) return false;
    CreateMatchingGraphics(paint, *m_target, {area.X, area.Y})->FillPath(&brush, &path);

    if (OnSurface()) {
        std::vector<Argb> backdrop;
        try {
            ReadSurface(area, backdrop);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (mix(paint, backdrop.data())) {
            // The mixed pixels hold the backdrop already, and those that the path leaves out keep it.
            const Win::SavedGraphicsState saved(*m_target);
            m_target->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
            DrawAtDevicePixels(*m_target, paint, area);
        }
        return true;
    }

    // The backdrop, read once for the whole area.
    const HDC dc = m_target->GetHDC();
    if (!dc) return false;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), area.Width, -area.Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const Win::UniqueHandle<HBITMAP, Win::Closers::GdiObject> backdrop(
        CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const Win::UniqueHandle<HDC, Win::Closers::CreatedDC> memory(CreateCompatibleDC(dc));
    bool read = false;
    if (backdrop && memory && bits) {
        const HGDIOBJ old = SelectObject(memory.Get(), backdrop.Get());
        read = BitBlt(memory.Get(), 0, 0, area.Width, area.Height, dc, area.X, area.Y, SRCCOPY) != 0;
        GdiFlush();
        SelectObject(memory.Get(), old);
    }
    m_target->ReleaseHDC(dc);
    if (!read) return false;
    // A device context keeps no alpha: what it shows is opaque.
    auto* const pixels = static_cast<Argb*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(area.Width) * static_cast<size_t>(area.Height); ++i)
        pixels[i] = DOM::Tools::WithAlpha(pixels[i], 255);
    if (mix(paint, pixels)) DrawAtDevicePixels(*m_target, paint, area);
    return true;
}

void EMFGraphics::ReadSurface(const Gdiplus::Rect& area, std::vector<Argb>& backdrop) const {
    const PixelSurface& surface = *m_context->surface;
    // What GDI+ drew before must be in the pixels before they are read.
    m_target->Flush(Gdiplus::FlushIntentionSync);
    const auto width = static_cast<size_t>(area.Width);
    backdrop.assign(CheckedMul(width, static_cast<size_t>(area.Height)), 0);
    for (INT y = 0; y < area.Height; ++y) {
        const INT row = area.Y + y;
        if (row < 0 || row >= static_cast<INT>(surface.height)) continue;
        for (INT x = 0; x < area.Width; ++x) {
            const INT column = area.X + x;
            if (column < 0 || column >= static_cast<INT>(surface.width)) continue;
            backdrop[static_cast<size_t>(y) * width + static_cast<size_t>(x)] =
                surface.pixels[static_cast<size_t>(row) * surface.stride + static_cast<size_t>(column)];
        }
    }
}

bool EMFGraphics::MixBlended(Gdiplus::Bitmap& paint, const Argb* backdropPixels, Argb color, BlendFunction blend) {
    const auto width = static_cast<size_t>(paint.GetWidth());
    const auto height = static_cast<uint32_t>(paint.GetHeight());
    const Win::LockedBits locked(paint, {0, 0, static_cast<INT>(width), static_cast<INT>(height)},
                                 Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    if (!locked) return false;
    const double source[] = {DOM::Tools::RedOf(color) / 255.0, DOM::Tools::GreenOf(color) / 255.0,
                             DOM::Tools::BlueOf(color) / 255.0};
    for (uint32_t y = 0; y < height; ++y) {
        const Argb* const backdropRow = backdropPixels + y * width;
        auto* const row = reinterpret_cast<Argb*>(locked.Row(y).data());
        for (size_t x = 0; x < width; ++x) {
            // The paint's alpha holds both the colour's own and how much of the pixel the path covers.
            const double share = DOM::Tools::AlphaOf(row[x]) / 255.0;
            const Argb under = backdropRow[x];
            if (share <= 0) {
                row[x] = under;
                continue;
            }
            const double backdropAlpha = DOM::Tools::AlphaOf(under) / 255.0;
            const double backdrop[] = {DOM::Tools::RedOf(under) / 255.0, DOM::Tools::GreenOf(under) / 255.0,
                                       DOM::Tools::BlueOf(under) / 255.0};
            // Where the backdrop is transparent the colour is painted as it is, and the alphas add up as in
            // plain painting.
            const double alpha = backdropAlpha + share - backdropAlpha * share;
            double mixed[3];
            for (size_t channel = 0; channel < 3; ++channel) {
                const double blended =
                    (1 - backdropAlpha) * source[channel] + backdropAlpha * blend(backdrop[channel], source[channel]);
                mixed[channel] = ((1 - share) * backdropAlpha * backdrop[channel] + share * blended) / alpha;
            }
            row[x] = DOM::Tools::WithAlpha(DOM::Tools::DisplayColor(mixed[0], mixed[1], mixed[2]),
                                           DOM::Tools::UnitToByte(alpha));
        }
    }
    return true;
}

bool EMFGraphics::MixInks(Gdiplus::Bitmap& paint, const Argb* backdropPixels, const std::array<double, 4>& inks,
                          const std::array<bool, 4>& present) {
    const auto width = static_cast<size_t>(paint.GetWidth());
    const auto height = static_cast<uint32_t>(paint.GetHeight());

    // The paint must be unlocked again before it can be drawn.
    const Win::LockedBits locked(paint, {0, 0, static_cast<INT>(width), static_cast<INT>(height)},
                                 Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB);
    if (!locked) return false;
    Bytes rgb(width * 3);
    Bytes cmyk(width * 4);
    std::vector<Argb> result(width);
    for (uint32_t y = 0; y < height; ++y) {
        const Argb* const backdropRow = backdropPixels + y * width;
        for (size_t x = 0; x < width; ++x) {
            rgb[x * 3] = DOM::Tools::RedOf(backdropRow[x]);
            rgb[x * 3 + 1] = DOM::Tools::GreenOf(backdropRow[x]);
            rgb[x * 3 + 2] = DOM::Tools::BlueOf(backdropRow[x]);
        }
        // The backdrop keeps the black that the conversion gives it: black taken as the least of the other three
        // inks would lighten every dark backdrop that a colour is printed over.
        DOM::Tools::ConvertRGBPixelsToCMYK(rgb, cmyk);
        auto* const row = reinterpret_cast<Argb*>(locked.Row(y).data());
        for (size_t x = 0; x < width; ++x) {
            const double coverage = DOM::Tools::AlphaOf(row[x]) / 255.0;
            uint8_t* const pixel = &cmyk[x * 4];
            for (size_t ink = 0; ink < 4; ++ink) {
                if (!present[ink]) continue;
                const double mixed = pixel[ink] / 255.0 * (1 - coverage) + coverage * inks[ink];
                pixel[ink] = DOM::Tools::UnitToByte(mixed);
            }
        }
        DOM::Tools::ConvertCMYKPixelsToArgb(cmyk, result);
        for (size_t x = 0; x < width; ++x) {
            // Pixels outside the path keep the backdrop.
            row[x] = DOM::Tools::AlphaOf(row[x]) == 0 ? 0 : DOM::Tools::WithAlpha(result[x], 255);
        }
    }
    return true;
}

}  // namespace PDF::Content
