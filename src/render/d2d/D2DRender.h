#pragma once

#include "render/RenderContext.h"

struct ID2D1RenderTarget;

namespace PDF {
class CPDFDictionary;
class CPDFStream;
}  // namespace PDF

namespace PDF::Content {

class Page;
struct D2DGraphicsState;

/// Replays the content onto the render target with a new Direct2D renderer, between a q and a Q of its own. The
/// caller has begun drawing on the target. `state` may be null for the default state, and `context` for a drawing
/// of its own. Does nothing once the page has used up the work allowed to it.
void RenderContentD2D(ID2D1RenderTarget& target, Page& content, CPDFDictionary* resources, RenderOption options,
                      const D2DGraphicsState* state, RenderContext* context);

/// Draws a form, pattern cell or glyph procedure with a nested Direct2D renderer: the stream's /Matrix is prepended
/// unless `applyMatrix` is false, and its /BBox clips. `resources` stand in when the stream has none. The target's
/// transform and clips are as they were afterwards. Does nothing for a stream that is being drawn already or nests
/// too deeply.
void RenderStreamD2D(ID2D1RenderTarget& target, CPDFStream& stream, CPDFDictionary* resources,
                     const D2DGraphicsState* state, RenderOption options, RenderContext& context,
                     bool applyMatrix = true);

}  // namespace PDF::Content
