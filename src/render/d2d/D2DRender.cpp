/*
 * Plays parsed content into a fresh D2DGraphics; a nested stream first sets its transform and clip
 * on the target, then takes the same path with the caller's RenderContext.
 */
#include "render/d2d/D2DRender.h"

#include "objects/StreamObject.h"
#include "pages/StreamDrawable.h"
#include "render/RenderStream.h"
#include "render/d2d/D2DGraphics.h"

namespace PDF::Content {
void RenderContentD2D(ID2D1RenderTarget& target, Page& content, CPDFDictionary* resources, RenderOption options,
                      const D2DGraphicsState* state, RenderContext* context) {
    // Without a caller's context, the budget and nesting record last for this call alone.
    RenderContext own;
    RenderContext& shared = context ? *context : own;
    if (!TakeRenderBudget(shared, content)) return;
    D2DGraphics renderer(&target, resources, options, state, &shared);
    renderer.SaveState();
    content.Play(renderer);
    renderer.RestoreState();
}

void RenderStreamD2D(ID2D1RenderTarget& target, CPDFStream& stream, CPDFDictionary* resources,
                     const D2DGraphicsState* state, RenderOption options, RenderContext& context, bool applyMatrix) {
    // Held until return, so that a stream reached again while its content plays is refused.
    const NestingGuard nesting(context.nesting, &stream, RenderContext::kNestingDepth);
    if (!nesting) return;
    StreamDrawable& drawable = StreamDrawable::Of(stream);
    drawable.LoadContent();
    Page* const content = drawable.GetContent();
    if (!content) return;
    const CPDFDictionary& dictionary = stream.GetDictionary();

    D2D1_MATRIX_3X2_F saved{};
    target.GetTransform(&saved);
    if (applyMatrix) {
        // The stream's matrix applies first: a shift of 10 under a saved scale of 2 moves the
        // origin by 20.
        const D2D1_MATRIX_3X2_F transform = ToD2D(dictionary.GetMatrix() * FromD2D(saved));
        target.SetTransform(&transform);
    }
    // Pushed after the transform is set, because the box is in the stream's own space.
    const bool clipped = dictionary.HasKey("BBox");
    if (clipped) D2DGraphics::PushBoxClip(target, dictionary.GetBBox().Normalized());
    // The clip and the transform are taken back also when the content throws.
    struct Restore {
        ID2D1RenderTarget& target;
        D2D1_MATRIX_3X2_F transform;
        bool clipped;
        ~Restore() {
            if (clipped) target.PopAxisAlignedClip();
            target.SetTransform(&transform);
        }
    } restore{target, saved, clipped};
    // The stream's own resources replace the caller's whole; the two are not merged.
    CPDFDictionary* const own = dictionary.GetDictionary("Resources");
    RenderContentD2D(target, *content, own ? own : resources, options, state, &context);
}

}  // namespace PDF::Content
