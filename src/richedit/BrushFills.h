#pragma once

#include <mvpdf/RichEditPaint.h>

namespace Gdiplus {
class Graphics;
class GraphicsPath;
}  // namespace Gdiplus

namespace MV_PDF_LIB::RichEdit {

class DrawState;

/// Fills the path with the cells of the brush's drawing, laid out by its steps in the space that the draw
/// state anchors patterns in.
void FillWithPattern(const Gdiplus::GraphicsPath& path, IPatternBrush& brush, Gdiplus::Graphics& graphics,
                     DrawState& state);
/// Fills the path with an axial or radial gradient; other gradients draw nothing.
void FillWithGradient(const Gdiplus::GraphicsPath& path, IGradientBrush& brush, Gdiplus::Graphics& graphics,
                      DrawState& state);

}  // namespace MV_PDF_LIB::RichEdit
