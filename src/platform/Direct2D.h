#pragma once

#include <d2d1.h>

namespace Win {

/// A target of premultiplied BGRA pixels at 96 dpi, of the default type and feature level.
D2D1_RENDER_TARGET_PROPERTIES PremultipliedTargetProperties();

/// Whether this Direct2D draws strokes with the caps, joins, miter limit and dashes of their stroke style; tried
/// once. Where it does not, a stroke is drawn as the fill of its outline.
bool StrokeStylesApply(ID2D1Factory& factory);

}  // namespace Win
