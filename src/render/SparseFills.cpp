#include "render/SparseFills.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Handles.h"
#include "render/DeviceTransform.h"
#include "render/GraphicsState.h"

namespace PDF::Content {
namespace {

/// A figure is sparse where its bounds hold this many times its pixels or more.
constexpr int64_t kSparseRatio = 3;
/// Beyond this many rectangles the figure is made of, filling it whole costs less than the pieces.
constexpr DWORD kMostRectangles = 8192;
/// A piece may hold empty pixels up to its figure's own plus this many, so that small neighbours go together.
constexpr int64_t kPieceSlack = 1 << 16;
/// Pieces still open to rectangles further down; the oldest is filled when another is needed.
constexpr size_t kOpenPieces = 8;

int64_t AreaOf(INT width, INT height) {
    return int64_t{width} * height;
}

struct Piece {
    Gdiplus::Rect bounds;
    int64_t covered = 0;
    std::vector<Gdiplus::Rect> rects;

    /// Whether the piece grown by the rectangle holds few enough empty pixels.
    bool Takes(const Gdiplus::Rect& rect) const {
        Gdiplus::Rect grown;
        Gdiplus::Rect::Union(grown, bounds, rect);
        const int64_t held = covered + AreaOf(rect.Width, rect.Height);
        const int64_t area = AreaOf(grown.Width, grown.Height);
        return area <= 2 * held + kPieceSlack && area <= kLeastSparseBounds;
    }
    void Add(const Gdiplus::Rect& rect) {
        if (rects.empty()) {
            bounds = rect;
        } else {
            Gdiplus::Rect::Union(bounds, bounds, rect);
        }
        covered += AreaOf(rect.Width, rect.Height);
        rects.push_back(rect);
    }
};

using UniqueRegion = Win::UniqueHandle<HRGN, Win::Closers::GdiObject>;

/// The region in device pixels as GDI+ fills it on the graphics, whose transform makes it.
UniqueRegion DeviceRegion(Gdiplus::Region& region, Gdiplus::Graphics& graphics) {
    return UniqueRegion(region.GetLastStatus() == Gdiplus::Ok ? region.GetHRGN(&graphics) : nullptr);
}

/// The figure's rectangles within the clip, in device pixels, as GDI+ would fill them; empty where it has too many.
std::vector<Gdiplus::Rect> FigureRectangles(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path,
                                            const Gdiplus::Rect& clip) {
    Gdiplus::Region figure(&path);
    const UniqueRegion rows = DeviceRegion(figure, graphics);
    if (!rows) return {};
    {
        // GDI+ keeps the clip in device pixels, and lays it over what it fills.
        const Win::SavedGraphicsState saved(graphics);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        graphics.SetPageScale(1);
        graphics.ResetTransform();
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
        Gdiplus::Region visible;
        if (graphics.GetClip(&visible) != Gdiplus::Ok || visible.Intersect(clip) != Gdiplus::Ok) return {};
        const UniqueRegion shown = DeviceRegion(visible, graphics);
        if (!shown || CombineRgn(rows.Get(), rows.Get(), shown.Get(), RGN_AND) == ERROR) return {};
    }
    const DWORD size = GetRegionData(rows.Get(), 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return {};
    std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* const data = reinterpret_cast<RGNDATA*>(storage.data());
    if (GetRegionData(rows.Get(), size, data) != size) return {};
    const DWORD count = data->rdh.nCount;
    if (count == 0 || count > kMostRectangles || (size - sizeof(RGNDATAHEADER)) / sizeof(RECT) < count) return {};
    const auto* const found = reinterpret_cast<const RECT*>(data->Buffer);
    std::vector<Gdiplus::Rect> rects;
    rects.reserve(count);
    for (DWORD i = 0; i < count; ++i)
        rects.emplace_back(found[i].left, found[i].top, found[i].right - found[i].left, found[i].bottom - found[i].top);
    return rects;
}

/// The rectangle cut into bands of rows that each hold at most kLeastSparseBounds pixels, added to `bands`.
void AddInBands(const Gdiplus::Rect& rect, std::vector<Gdiplus::Rect>& bands) {
    const INT rows = static_cast<INT>(std::max<int64_t>(1, kLeastSparseBounds / std::max(rect.Width, 1)));
    for (INT top = rect.Y; top < rect.GetBottom(); top += rows)
        bands.emplace_back(rect.X, top, rect.Width, std::min(rows, rect.GetBottom() - top));
}

}  // namespace

bool FillSparseFigure(Gdiplus::Graphics& graphics, const Gdiplus::SolidBrush& brush, const Gdiplus::GraphicsPath& path,
                      const Gdiplus::Rect& clip, const std::function<bool(int64_t emptyPixels)>& mayCut) {
    const Gdiplus::Matrix toDevice = Win::ToGdiPlus(GetDeviceTransform(graphics));
    Gdiplus::RectF bounds;
    if (path.GetBounds(&bounds, &toDevice) != Gdiplus::Ok) return false;
    Gdiplus::RectF shown(static_cast<Gdiplus::REAL>(clip.X), static_cast<Gdiplus::REAL>(clip.Y),
                         static_cast<Gdiplus::REAL>(clip.Width), static_cast<Gdiplus::REAL>(clip.Height));
    if (!shown.Intersect(bounds) || double{shown.Width} * shown.Height < kLeastSparseBounds) return false;

    const std::vector<Gdiplus::Rect> found = FigureRectangles(graphics, path, clip);
    if (found.empty()) return false;
    int64_t covered = 0;
    std::vector<Gdiplus::Rect> rects;
    for (const Gdiplus::Rect& rect : found) {
        covered += AreaOf(rect.Width, rect.Height);
        AddInBands(rect, rects);
    }
    const auto held = static_cast<int64_t>(double{shown.Width} * shown.Height);
    // A figure that fills most of its bounds costs a whole fill no pixels more, but its buffer's many rows still.
    const int64_t spent = covered * kSparseRatio > held ? held : held - covered;
    if (!mayCut(spent)) return false;

    // The rectangles lie within the clip already, and meet nowhere, so the order of the pieces changes nothing.
    const Win::SavedGraphicsState saved(graphics);
    graphics.ResetClip();
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetPageScale(1);
    graphics.ResetTransform();
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
    // Opaque paint takes the place of what lies below, which GDI+ then writes without reading it first.
    Gdiplus::Color color;
    if (brush.GetColor(&color) == Gdiplus::Ok && color.GetA() == kOpaque)
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    const auto fill = [&](const Piece& piece) {
        graphics.FillRectangles(&brush, piece.rects.data(), static_cast<INT>(piece.rects.size()));
    };
    std::vector<Piece> open;
    for (const Gdiplus::Rect& rect : rects) {
        const auto taker = std::ranges::find_if(open, [&](const Piece& piece) { return piece.Takes(rect); });
        if (taker != open.end()) {
            taker->Add(rect);
            continue;
        }
        if (open.size() == kOpenPieces) {
            fill(open.front());
            open.erase(open.begin());
        }
        open.emplace_back().Add(rect);
    }
    for (const Piece& piece : open)
        fill(piece);
    return true;
}

}  // namespace PDF::Content
