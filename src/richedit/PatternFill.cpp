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

/// The indices k of the cells k × step + [start, start + size) that can meet [from, from + length).
std::pair<double, double> CellRange(double from, double length, double start, double size, double step) {
    return {std::floor((from - start - size) / step), std::ceil((from + length - start) / step)};
}

}  // namespace

void FillWithPattern(const Gdiplus::GraphicsPath& path, IPatternBrush& brush, Gdiplus::Graphics& graphics,
                     DrawState& state) {
    IDrawing* drawing = brush.GetDrawing();
    // A lattice of negative steps is the same lattice.
    const double xStep = std::fabs(brush.GetXStep());
    const double yStep = std::fabs(brush.GetYStep());
    if (!drawing || !(xStep > 0) || !(yStep > 0) || !std::isfinite(xStep) || !std::isfinite(yStep)) return;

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

    // The cells are found from where their boxes lie, which need not start at the cell's origin.
    const auto [firstColumn, lastColumn] = CellRange(visible.X, visible.Width, box.x, box.width, xStep);
    const auto [firstRow, lastRow] = CellRange(visible.Y, visible.Height, box.y, box.height, yStep);
    if (!std::isfinite(firstColumn) || !std::isfinite(lastColumn) || !std::isfinite(firstRow) ||
        !std::isfinite(lastRow))
        return;

    const double opacity = std::exchange(state.opacity, state.opacity * brush.GetOpacity());
    const PDF::Matrix outer = state.matrix;
    const Gdiplus::RectF clip(box.x, box.y, box.width, box.height);
    size_t drawn = 0;
    for (double row = firstRow; row <= lastRow && drawn < PDF::limits::kPatternCellsDrawn; ++row) {
        for (double column = firstColumn; column <= lastColumn && drawn < PDF::limits::kPatternCellsDrawn; ++column) {
            const auto x = static_cast<Gdiplus::REAL>(column * xStep);
            const auto y = static_cast<Gdiplus::REAL>(row * yStep);
            if (!graphics.IsVisible(Gdiplus::RectF(x + box.x, y + box.y, box.width, box.height))) continue;
            ++drawn;
            const Win::SavedGraphicsState cellState(graphics);
            graphics.TranslateTransform(x, y, Gdiplus::MatrixOrderPrepend);
            graphics.SetClip(clip, Gdiplus::CombineModeIntersect);
            // A pattern inside the cell lies in the cell's space.
            Gdiplus::Matrix cellSpace;
            graphics.GetTransform(&cellSpace);
            state.matrix = Win::FromGdiPlus(cellSpace);
            IContentObjectCollection& objects = *drawing->GetObjects();
            for (uint32_t index = 0; index < objects.GetCount(); ++index)
                AsContentTools(objects.GetItem(index))->DrawContent(graphics, state);
        }
    }
    state.matrix = outer;
    state.opacity = opacity;
}

}  // namespace MV_PDF_LIB::RichEdit
