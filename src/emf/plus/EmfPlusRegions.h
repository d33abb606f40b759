#pragma once

#include <vector>

#include "content/Operands.h"
#include "emf/plus/EmfPlusObjects.h"

namespace PDF::Content {
class IGraphics;
}

namespace PDF::Content::EMFPlus {

/// Works out the area of a combination of regions, which PDF cannot express as one path.
class IRegionArea {
public:
    virtual ~IRegionArea() = default;
    /// Rectangles that do not overlap and together cover the node's area after `transform`.
    virtual std::vector<RectF> Rectangles(const RegionNode& node, const Matrix& transform) = 0;
};

/// Whether the region is known to cover nothing. A missing region is the infinite one.
bool IsEmpty(const RegionNode* region);

/// Writes the region as a clip, each path ended with n; `extra` applies after the region's own transform.
/// The infinite region writes nothing; a region that yields no path clips everything away.
void EmitClip(const RegionNode* region, const Matrix& extra, IGraphics& output, IRegionArea& area);

/// Writes the region's outline as a path and returns the rule that fills it.
FillRule EmitOutline(const RegionNode& region, const Matrix& extra, IGraphics& output, IRegionArea& area);

}  // namespace PDF::Content::EMFPlus
