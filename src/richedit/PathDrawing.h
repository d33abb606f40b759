#pragma once

#include <mvpdf/RichEdit.h>

namespace Gdiplus {
class Graphics;
class GraphicsPath;
}  // namespace Gdiplus

namespace MV_PDF_LIB::RichEdit {

class DrawState;

/// Fills the path with the brush under the draw state's opacity.
void FillPathWithBrush(const Gdiplus::GraphicsPath& path, IBrush& brush, Gdiplus::Graphics& graphics, DrawState& state);
/// Fills the path with `brush` and strokes it with `pen`, either of which may be null. A translucent
/// solid stroke does not overlap the fill.
void DrawPath(IPen* pen, DrawState& state, Gdiplus::Graphics& graphics, IBrush* brush,
              const Gdiplus::GraphicsPath& path);

}  // namespace MV_PDF_LIB::RichEdit
