#pragma once

#include <d2d1.h>

namespace Win {

/// A target of premultiplied BGRA pixels at 96 dpi, of the default type and feature level.
D2D1_RENDER_TARGET_PROPERTIES PremultipliedTargetProperties();

/// A layer over the whole target with `mask` as its geometric mask in the target's present coordinates and `opacity`
/// as its opacity brush; either may be null.
D2D1_LAYER_PARAMETERS WholeTargetLayer(ID2D1Geometry* mask, ID2D1Brush* opacity);

/// Whether this Direct2D draws strokes with the caps, joins, miter limit and dashes of their stroke style; tried
/// once. Where it does not, a stroke is drawn as the fill of its outline.
bool StrokeStylesApply(ID2D1Factory& factory);

/// Whether this Direct2D clips to the geometric mask of a layer; tried once. Where it does not, a clip to an upright
/// rectangle is pushed as an axis-aligned clip, which it honours.
bool LayersClip(ID2D1Factory& factory);

/// Whether this Direct2D keeps cubic curves as they are given, rather than drawing each as a quadratic one; tried
/// once.
bool CubicCurvesKept(ID2D1Factory& factory);

/// Whether this Direct2D fills a geometry through the opacity brush it is given; tried once.
bool OpacityBrushesApply(ID2D1Factory& factory);

}  // namespace Win
