#pragma once

#include "render/RenderContext.h"

namespace Gdiplus {
class Graphics;
}

namespace PDF {
class CPDFDictionary;
class CPDFStream;
}  // namespace PDF

namespace PDF::Content {

class Page;
struct EMFGraphicsState;

/// Takes the cost of one replay from what the page has left; false when too little is left.
bool TakeRenderBudget(RenderContext& context, const Page& content);

/// Replays the content onto the Graphics with a new GDI+ renderer. `state` may be null for the default state, and
/// `context` for a drawing of its own. Does nothing once the page has used up the work allowed to it.
void RenderContent(Gdiplus::Graphics& graphics, Page& content, CPDFDictionary* resources, RenderOption options,
                   const EMFGraphicsState* state, RenderContext* context);

/// Draws a form, pattern cell, soft-mask group or glyph procedure with a nested renderer: the stream's /Matrix is
/// prepended unless `applyMatrix` is false, and its /BBox clips. `resources` stand in when the stream has none. The
/// Graphics is as it was afterwards. Does nothing for a stream that is being drawn already or nests too deeply.
void RenderStream(Gdiplus::Graphics& graphics, CPDFStream& stream, CPDFDictionary* resources,
                  const EMFGraphicsState* state, RenderOption options, RenderContext& context, bool applyMatrix = true);

}  // namespace PDF::Content
