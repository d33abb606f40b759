#pragma once

#include <vector>

#include "platform/Windows.h"

namespace Win {

/// The points of the path open in `dc`, in its device units, which GetPath gives unrounded only under the identity
/// mapping; false when there is none.
bool ReadDevicePath(HDC dc, std::vector<POINT>& points, std::vector<BYTE>& types);

/// Whether GDI builds a rectangle, ellipse, arc, chord or pie in a path from all of its points under a world
/// transform that turns or shears. Some implementations transform only the two corners of the shape's box and
/// build the shape upright between them. Found once, by drawing.
bool PathsTurnBoxShapes();

/// Adds the box shape of `record` (EMR_RECTANGLE, EMR_ROUNDRECT, EMR_ELLIPSE, EMR_ARC, EMR_CHORD or EMR_PIE) to the
/// path open in `dc`, each of its points taken through the world transform of `dc`. The shape is built on a device
/// context of its own without a world transform, at a sixteenth of a logical unit; the current position of `dc` stays.
/// False when the shape could not be built.
bool AddBoxShapeToPath(HDC dc, const ENHMETARECORD& record);

}  // namespace Win
