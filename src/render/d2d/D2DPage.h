#pragma once

#include "render/RenderContext.h"

namespace PDF {
class CPDFDictionary;
}

namespace PDF::Content {

class Page;

/// Draws the content through Direct2D onto the Graphics' device context, in the Graphics' transform and within its
/// visible clip, which Direct2D first fills white. False, having drawn nothing, where the document's Direct2D
/// factory or a render target over the device context cannot be had: the caller then draws with GDI+.
bool DrawWithDirect2D(Gdiplus::Graphics& graphics, Page& content, CPDFDictionary& resources, RenderOption options,
                      RenderContext& context);

}  // namespace PDF::Content
