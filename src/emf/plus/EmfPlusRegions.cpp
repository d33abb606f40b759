/*
 * Turns a tree of region nodes into PDF path operators, as an outline to fill or as a clip.
 * EmitClip takes And nodes apart itself and passes the other finite kinds to EmitOutline, which
 * writes rectangles and paths directly and asks the IRegionArea for the rest. Transforms build up
 * on the way down: a node's own applies first, then those of its parents.
 */
#include "emf/plus/EmfPlusRegions.h"

#include <algorithm>

#include "content/Graphics.h"

namespace PDF::Content::EMFPlus {
namespace {

using Kind = RegionNode::Kind;

// A rectangle of no size still gives the clip a path, so everything is hidden; writing nothing
// would mean the infinite region instead.
void EmitEmptyPath(IGraphics& output) {
    output.Rectangle(0, 0, 0, 0);
}

void EmitRect(const RectF& rect, const Matrix& m, IGraphics& output) {
    if (m.IsIdentity()) {
        output.Rectangle(rect.x, rect.y, rect.width, rect.height);
        return;
    }
    std::vector<Point> corners;
    AppendCorners(rect, corners);
    for (Point& corner : corners)
        corner = m.Apply(corner);
    if (m.b != 0 || m.c != 0) {
        output.MoveTo(corners[0].x, corners[0].y);
        for (size_t i = 1; i < corners.size(); ++i)
            output.LineTo(corners[i].x, corners[i].y);
        output.ClosePath();
        return;
    }
    // A negative scale swaps the sides: x 10 and width 5 under a scale of -1 give -10 and -15, so
    // left is -15 and the width stays 5.
    const auto [left, right] = std::minmax({corners[0].x, corners[2].x});
    const auto [top, bottom] = std::minmax({corners[0].y, corners[2].y});
    output.Rectangle(left, top, right - left, bottom - top);
}

bool HasPath(const RegionNode& node) {
    return node.path && !node.path->points.empty() && !node.path->types.empty();
}

}  // namespace

bool IsEmpty(const RegionNode* region) {
    if (!region) return false;
    switch (region->kind) {
        case Kind::Empty: return true;
        // Both sides must be zero: a rectangle of 0 by 5 is not reported as empty.
        case Kind::Rect: return region->rect.width == 0 && region->rect.height == 0;
        case Kind::And:
            // One empty side empties an intersection; a null child is infinite and never does.
            return (region->first && IsEmpty(region->first.get())) || (region->second && IsEmpty(region->second.get()));
        default: return false;
    }
}

FillRule EmitOutline(const RegionNode& region, const Matrix& extra, IGraphics& output, IRegionArea& area) {
    const Matrix m = region.transform * extra;
    switch (region.kind) {
        case Kind::Infinite: return FillRule::EvenOdd;
        case Kind::Empty: EmitEmptyPath(output); return FillRule::EvenOdd;
        case Kind::Rect: EmitRect(region.rect, m, output); return FillRule::EvenOdd;
        case Kind::Path:
            if (!HasPath(region)) {
                EmitEmptyPath(output);
                return FillRule::EvenOdd;
            }
            PlayPath(region.path->points, m, region.path->points.size(), region.path->types, output);
            return region.path->fill ? FillRule::NonZero : FillRule::EvenOdd;
        default: break;
    }
    const std::vector<RectF> rectangles = area.Rectangles(region, extra);
    if (rectangles.empty()) EmitEmptyPath(output);
    for (const RectF& rect : rectangles)
        output.Rectangle(rect.x, rect.y, rect.width, rect.height);
    return FillRule::EvenOdd;
}

void EmitClip(const RegionNode* region, const Matrix& extra, IGraphics& output, IRegionArea& area) {
    if (!region || region->kind == Kind::Infinite) return;
    if (region->kind == Kind::And) {
        // PDF intersects successive clips exactly.
        const Matrix m = region->transform * extra;
        EmitClip(region->first.get(), m, output, area);
        EmitClip(region->second.get(), m, output, area);
        return;
    }
    const FillRule rule = EmitOutline(*region, extra, output, area);
    // Rectangles from one outline do not overlap, so either rule covers the same area and only a
    // path's own rule matters.
    output.Clip(region->kind == Kind::Path ? rule : FillRule::NonZero);
    output.EndPath();
}

}  // namespace PDF::Content::EMFPlus
