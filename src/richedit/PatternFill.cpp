#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Limits.h"
#include "platform/GdiPlus.h"
#include "richedit/BrushFills.h"
#include "richedit/ContentObject.h"
#include "richedit/DrawState.h"

namespace MV_PDF_LIB::RichEdit {

namespace {

/// The side of the bitmap that one period of a fine pattern is drawn into, at most, in pixels.
constexpr double kLargestTile = 2048;

/// The indices k of the cells k × step + [start, start + size) that can meet [from, from + length).
std::pair<double, double> CellRange(double from, double length, double start, double size, double step) {
    return {std::floor((from - start - size) / step), std::ceil((from + length - start) / step)};
}

/// A pattern's cell and where its copies lie.
struct Lattice {
    IDrawing& drawing;
    RectF box;
    double xStep;
    double yStep;
};

/// Draws the cells of the columns and rows given that `graphics` shows, each clipped to its box, in the
/// space that `graphics` is in; at most so many cells.
void DrawCells(Gdiplus::Graphics& graphics, DrawState& state, const Lattice& lattice, std::pair<double, double> columns,
               std::pair<double, double> rows) {
    const RectF& box = lattice.box;
    const Gdiplus::RectF clip(box.x, box.y, box.width, box.height);
    const PDF::Matrix outer = state.matrix;
    IContentObjectCollection& objects = *lattice.drawing.GetObjects();
    size_t drawn = 0;
    for (double row = rows.first; row <= rows.second && drawn < PDF::limits::kPatternCellsDrawn; ++row) {
        for (double column = columns.first; column <= columns.second && drawn < PDF::limits::kPatternCellsDrawn;
             ++column) {
            const auto x = static_cast<Gdiplus::REAL>(column * lattice.xStep);
            const auto y = static_cast<Gdiplus::REAL>(row * lattice.yStep);
            if (!graphics.IsVisible(Gdiplus::RectF(x + box.x, y + box.y, box.width, box.height))) continue;
            ++drawn;
            const Win::SavedGraphicsState cellState(graphics);
            graphics.TranslateTransform(x, y, Gdiplus::MatrixOrderPrepend);
            graphics.SetClip(clip, Gdiplus::CombineModeIntersect);
            // A pattern inside the cell lies in the cell's space.
            Gdiplus::Matrix cellSpace;
            graphics.GetTransform(&cellSpace);
            state.matrix = Win::FromGdiPlus(cellSpace);
            for (uint32_t index = 0; index < objects.GetCount(); ++index)
                AsContentTools(objects.GetItem(index))->DrawContent(graphics, state);
        }
    }
    state.matrix = outer;
}

/// Fills what `graphics` shows with a pattern whose cells are too many to draw one by one: one period of the
/// lattice is drawn into a bitmap of about the device's resolution, which then tiles the fill.
void FillWithTile(Gdiplus::Graphics& graphics, DrawState& state, const Lattice& lattice,
                  const Gdiplus::RectF& visible) {
    const PDF::Matrix toDevice = Win::WorldToDevice(graphics);
    auto side = [&](PDF::Point step) {
        const PDF::Point across = toDevice.ApplyToVector(step);
        return std::clamp(std::ceil(std::hypot(across.x, across.y)), 1.0, kLargestTile);
    };
    const double width = side({lattice.xStep, 0});
    const double height = side({0, lattice.yStep});
    Gdiplus::Bitmap tile(static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppARGB);
    {
        Gdiplus::Graphics drawing(&tile);
        drawing.SetSmoothingMode(graphics.GetSmoothingMode());
        drawing.SetInterpolationMode(graphics.GetInterpolationMode());
        drawing.ScaleTransform(static_cast<Gdiplus::REAL>(width / lattice.xStep),
                               static_cast<Gdiplus::REAL>(height / lattice.yStep));
        const RectF& box = lattice.box;
        DrawCells(drawing, state, lattice, CellRange(0, lattice.xStep, box.x, box.width, lattice.xStep),
                  CellRange(0, lattice.yStep, box.y, box.height, lattice.yStep));
    }
    Gdiplus::TextureBrush texture(&tile, Gdiplus::WrapModeTile);
    if (texture.GetLastStatus() != Gdiplus::Ok) return;
    texture.ScaleTransform(static_cast<Gdiplus::REAL>(lattice.xStep / width),
                           static_cast<Gdiplus::REAL>(lattice.yStep / height));
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.FillRectangle(&texture, visible);
}

}  // namespace

void FillWithPattern(const Gdiplus::GraphicsPath& path, IPatternBrush& brush, Gdiplus::Graphics& graphics,
                     DrawState& state) {
    IDrawing* drawing = brush.GetDrawing();
    // A lattice of negative steps is the same lattice.
    const double xStep = std::fabs(brush.GetXStep());
    const double yStep = std::fabs(brush.GetYStep());
    if (!drawing || !(xStep > 0) || !(yStep > 0) || !std::isfinite(xStep) || !std::isfinite(yStep)) return;
    const DrawingEntry entry(state, dynamic_cast<const void*>(drawing));
    if (!entry) return;

    const Win::SavedGraphicsState saved(graphics);
    graphics.SetClip(&path, Gdiplus::CombineModeIntersect);
    const Gdiplus::Matrix space = Win::ToGdiPlus(state.matrix);
    graphics.SetTransform(&space);
    Gdiplus::Matrix cellMatrix;
    drawing->GetMatrix(&cellMatrix);
    graphics.MultiplyTransform(&cellMatrix, Gdiplus::MatrixOrderPrepend);
    Gdiplus::RectF visible;
    if (graphics.GetVisibleClipBounds(&visible) != Gdiplus::Ok || visible.IsEmptyArea()) return;
    RectF box{};
    drawing->GetBounds(&box, nullptr);
    if (!(box.width > 0) || !(box.height > 0)) return;
    const Lattice lattice{*drawing, box, xStep, yStep};

    // The cells are found from where their boxes lie, which need not start at the cell's origin.
    const auto columns = CellRange(visible.X, visible.Width, box.x, box.width, xStep);
    const auto rows = CellRange(visible.Y, visible.Height, box.y, box.height, yStep);
    const double cells = (columns.second - columns.first + 1) * (rows.second - rows.first + 1);
    if (!std::isfinite(cells)) return;

    const double opacity = std::exchange(state.opacity, state.opacity * brush.GetOpacity());
    if (cells <= static_cast<double>(PDF::limits::kPatternCellsDrawn))
        DrawCells(graphics, state, lattice, columns, rows);
    else
        FillWithTile(graphics, state, lattice, visible);
    state.opacity = opacity;
}

}  // namespace MV_PDF_LIB::RichEdit
