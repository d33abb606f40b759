#pragma once

#include "base/Geometry.h"
#include "render/RenderContext.h"

namespace PDF {
class CPDFDictionary;
}

namespace PDF::Content {

class Page;

/// Draws the content through Direct2D onto the Graphics' device context, in the Graphics' transform. The pixels
/// around `pageBox` (in the content's space) within the Graphics' visible clip are filled white first; the content is
/// drawn there and nowhere else, and every other pixel is left as the host drew it. False, having drawn nothing,
/// where the document's Direct2D factory or a render target over the device context cannot be had: the caller then
/// draws with GDI+.
bool DrawWithDirect2D(Gdiplus::Graphics& graphics, Page& content, CPDFDictionary& resources, const Rect& pageBox,
                      RenderOption options, RenderContext& context);

}  // namespace PDF::Content
